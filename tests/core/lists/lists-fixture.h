// A context of the sample model with its settings ini in C:\_voxt, and small
// helpers to fill the user lists and read what files hold.
#pragma once

#include <filesystem>
#include <string>

#include "../merge/default-context-fixture.h"
#include "core/model/change-flags.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "tables/item-ids.h"

namespace voxt::test {

class ListsTest : public DefaultContextTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DefaultContextTest::SetUp());
    ini = IniGetSettingsPath(ctx);
    ASSERT_EQ(ini.substr(0, 9), u"C:\\_voxt\\");
    section = SysGetPrinterName(ctx);
  }
  void BeforeContext() override { std::filesystem::create_directories(Host(u"C:\\_voxt")); }

  uint64_t Get(uint32_t item) { return ItemGetValue(ctx, item); }
  void Put(uint32_t item, uint64_t v) { ItemSetValue(ctx, item, v); }
  void SetIni(const std::u16string& sec, const std::u16string& key, const std::u16string& value) {
    ASSERT_EQ(IniWriteString(sec.c_str(), key.c_str(), value.c_str(), ini.c_str()), 1);
  }
  static std::u16string Key(const std::u16string& file, const std::u16string& sec, const std::u16string& key) {
    WCHAR out[300] = {};
    IniReadString(sec.c_str(), key.c_str(), u"<none>", out, 300, file.c_str());
    return out;
  }
  // The names of the preset list, "|"-separated.
  std::u16string PresetNames() {
    std::u16string all;
    for (int32_t n = 0; n < PresetReadCount(ctx); ++n) {
      WCHAR name[kListPathMax + 1] = {};
      PresetReadEntry(ctx, n, nullptr, name, nullptr);
      all += (n ? u"|" : u"") + std::u16string(name);
    }
    return all;
  }
  // A settings file of the current settings (the given class) at `path`.
  void WriteFile(const std::u16string& path, uint32_t flags) {
    ASSERT_EQ(SetFileExport(printer, path.c_str(), flags, ctx), 1) << CtxGetLastFileStatus(ctx);
  }

  std::u16string ini;
  std::u16string section;
};

}  // namespace voxt::test
