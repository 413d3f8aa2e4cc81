// "P1" with the stand-in bidirectional library in its driver folder: the
// printer it describes ("Key=Value" lines in qd4man64.ini of the system
// folder), the model list of the model check and the support keys.
#pragma once

#include <filesystem>
#include <string>

#include "core/context/context-fixture.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace voxt::test {

class StandInDeviceTest : public SharedDirContextTest {
 protected:
  void SetUp() override {
    SharedDirContextTest::SetUp();
    if (HasFatalFailure()) return;
    driverDir = PathGetDriverDir(ctx);
    std::string host;
    ASSERT_TRUE(VxMapPath(driverDir, &host));
    std::filesystem::create_directories(host);
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/qd4man64.so", host + "/qd4man64.so",
                               std::filesystem::copy_options::overwrite_existing);
    WCHAR sys[261] = {};
    GetSystemDirectoryW(sys, 261);
    ASSERT_TRUE(VxMapPath(sys, &host));
    std::filesystem::create_directories(host);
    description = std::u16string(sys) + u"\\qd4man64.ini";
    SetModels(u"Dev", u"", u"");
  }

  // The model list: the alias under "Models", keys under "Models1" and "Models2".
  void SetModels(const char16_t* alias, const char16_t* first, const char16_t* second) {
    const std::u16string ini = driverDir + u"QD41E172.ini";
    WritePrivateProfileStringW(u"Models", u"DrvA", *alias ? alias : nullptr, ini.c_str());
    WritePrivateProfileStringW(u"Models1", u"DrvA", *first ? first : nullptr, ini.c_str());
    WritePrivateProfileStringW(u"Models2", u"DrvA", *second ? second : nullptr, ini.c_str());
  }
  // The stand-in device's answers: "Key=Value" lines separated by '\n'.
  void Describe(const std::u16string& lines) {
    std::u16string entries = lines;
    for (auto& c : entries)
      if (c == u'\n') c = 0;
    entries.push_back(0);
    entries.push_back(0);
    ASSERT_TRUE(WritePrivateProfileSectionW(u"P1", entries.c_str(), description.c_str()));
  }
  void SetSupportKey(const char16_t* key, const char16_t* value) {
    IniWriteString(IniSetLanguageSectionFromItem(ctx), key, value, IniGetSettingsPath(ctx));
  }

  std::u16string driverDir, description;
};

}  // namespace voxt::test
