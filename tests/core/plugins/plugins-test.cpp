// Plug-ins listed from the registry and the plug-in ini, the printer's selected
// plug-ins, and the library paths they are allowed to name.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/settings/plugins.h"
#include "core/settings/settings-fixture.h"
#include "platform/base.h"

namespace voxt::test {
namespace {

// Runs the plug-in functions against a registry, an ini file and printer data that each test fills
// itself, and compares what comes back. The fixture creates a context and asks it for the driver
// folder, which then anchors the ini file and the accepted library paths. Reg and Ini write the
// two plug-in sources, and List turns the result into Shown rows so that a whole list compares at
// once. SelectIds feeds the printer's own selection, a separate source. Settings written in one
// loop pass last into the next, so the loops delete them.
struct Shown {
  std::string id, name, path;
  uint32_t forceRaw, perPrinter;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "{" << s.id << ", " << s.name << ", " << s.path << ", " << s.forceRaw << ", " << s.perPrinter << "}";
}

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

class PluginsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ctx = Create();
    ASSERT_NE(ctx, nullptr);
    ASSERT_TRUE(PluginGetBaseDir(ctx, base, sizeof base));
    wideBase = VxUtf8ToWide(base);
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT in SetUp, when ctx may still be null.
    if (ctx) CtxDestroy(ctx, 0);
    SettingsTest::TearDown();
  }

  // A registry plug-in; a null name or path leaves the value out.
  static void Reg(const char* category, const char* id, const char* name, const std::string& path,
                  DWORD forceRaw = 0) {
    std::u16string key = u"Software\\TAVRO\\VoxtPlugins\\" + VxUtf8ToWide(category) + u"\\" + VxUtf8ToWide(id);
    HKEY k = nullptr;
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on without this
    // plug-in.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              0);
    auto text = [&](const char16_t* value, const std::string& s) {
      std::u16string w = VxUtf8ToWide(s);
      // The size is in bytes and counts the terminator: "first" has 5 units, so (5 + 1) * 2 = 12.
      RegSetValueExW(k, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                     static_cast<DWORD>((w.size() + 1) * 2));
    };
    if (name) text(u"Name", name);
    // The path is a std::string, so an empty one, not a null one, leaves the value out.
    if (!path.empty()) text(u"InstallPath", path);
    // Zero is not written, so an expected forceRaw of 0 for a registry plug-in shows the default
    // for a missing value.
    if (forceRaw) RegSetValueExW(k, u"ForceRAW", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&forceRaw), 4);
    RegCloseKey(k);
  }
  void Ini(const std::string& text) { Put(wideBase + u"\\VOXTPLUG.ini", text); }

  std::vector<Shown> List(const char* category) {
    PluginList* list = PluginEnumCategory(category, base);
    std::vector<Shown> out;
    // A category without plug-ins gives a null list, which the condition takes as no rows.
    for (uint32_t i = 0; list && i < list->count; ++i) {
      const PluginEntry* e = list->entries[i];
      // Null becomes "<null>" so that a missing text stays distinct from an empty one. The strings
      // are copied here because the list is freed before the return.
      out.push_back({e->id, e->name ? e->name : "<null>", e->installPath ? e->installPath : "<null>", e->forceRaw,
                     e->perPrinter});
    }
    PluginFreeList(list);
    return out;
  }

  // The count is stored apart from the ids, so a test can claim more or fewer entries than it
  // writes.
  void SelectIds(const std::vector<std::u16string>& ids, DWORD count) {
    SysSetPrinterDataTyped(printer, &count, 4, REG_DWORD, u"PluginIDCount");
    for (size_t i = 0; i < ids.size(); ++i) {
      std::u16string name = u"PluginID" + VxUtf8ToWide(std::to_string(i));
      SysSetPrinterDataTyped(printer, ids[i].c_str(), static_cast<DWORD>((ids[i].size() + 1) * 2), REG_SZ,
                             name.c_str());
    }
  }

  DriverContext* ctx = nullptr;
  char base[kPathMax] = {};
  std::u16string wideBase;
};

TEST_F(PluginsTest, RegistryFirstThenIniWithoutDuplicates) {
  std::string b = base;
  Reg("UIControl", "Alpha", "Alpha from registry", b + "\\alpha.dll", 1);
  Reg("UIControl", "Beta", nullptr, "");
  // Of the four ini ids only Gamma is new: ALPHA matches the registry's Alpha whatever the case,
  // PluginID2 is empty and is skipped without ending the walk, and gamma repeats Gamma. The
  // relative g.dll is joined to the driver folder.
  Ini("[UIControl]\r\nCount=4\r\nPluginID0=ALPHA\r\nPluginID1=Gamma\r\nPluginID2=\r\nPluginID3=gamma\r\n"
      "[ALPHA]\r\nName=Alpha from ini\r\nInstallPath=other.dll\r\n"
      "[Gamma]\r\nName=\r\nInstallPath=g.dll\r\nForceRAW=1\r\nPerPrinter=7\r\n");
  std::vector<Shown> want = {
      {"Alpha", "Alpha from registry", b + "\\alpha.dll", 1, 0},
      {"Beta", "<null>", "<null>", 0, 0},
      {"Gamma", "", b + "\\g.dll", 1, 7},
  };
  EXPECT_EQ(List("UIControl"), want);
  EXPECT_TRUE(List("TessuUI").empty());
  // List gives an empty vector for a null list and for one with no entries; this pins down null.
  EXPECT_EQ(PluginEnumCategory("TessuUI", base), nullptr);
}

TEST_F(PluginsTest, OverLongTextsAreLeftOut) {
  // The limit is 250 characters: an id of 250 is kept and one of 251 drops the entry. A name or
  // path of 251 drops only that text.
  std::string longId(251, 'i'), longName(251, 'n'), okId(250, 'k');
  Reg("UIControl", longId.c_str(), "x", "");
  Reg("UIControl", "R", longName.c_str(), "");
  Ini("[UIControl]\r\nCount=3\r\nPluginID0=" + longId + "\r\nPluginID1=" + okId + "\r\nPluginID2=S\r\n[S]\r\nName=" +
      longName + "\r\nInstallPath=" + std::string(251, 'p') + "\r\n");
  // The id without an ini section gets an empty name, while a name that is too long reads as null.
  std::vector<Shown> want = {
      {"R", "<null>", "<null>", 0, 0},
      {okId, "", "<null>", 0, 0},
      {"S", "<null>", "<null>", 0, 0},
  };
  EXPECT_EQ(List("UIControl"), want);
}

TEST_F(PluginsTest, HugeIniCountIsBounded) {
  // B at index 5000 must not show up, so the walk has to stop before it whatever Count says.
  Ini("[UIControl]\r\nCount=2000000000\r\nPluginID0=A\r\nPluginID5000=B\r\n");
  std::vector<Shown> want = {{"A", "", "<null>", 0, 0}};
  EXPECT_EQ(List("UIControl"), want);
}

// Library paths from outside are kept only inside the driver folder.
TEST_F(PluginsTest, InstallPathsStayInTheDriverFolder) {
  std::string b = base;
  // Accepted ini values are relative and get joined to the folder, while registry values are full
  // paths kept as written. The folder matches in any case but only up to a separator, so base +
  // "x\p.dll" is refused. "sub\..\..\p.dll" goes down one level and up two, ending outside.
  struct Case {
    const char* what;
    bool registry;
    std::string value;
    std::string want;  // "" = refused
  } cases[] = {
      {"ini bare name", false, "p.dll", b + "\\p.dll"},
      {"ini subfolder", false, "sub\\p.dll", b + "\\sub\\p.dll"},
      {"ini climb", false, "..\\p.dll", ""},
      {"ini climb inside", false, "sub\\..\\..\\p.dll", ""},
      {"ini dotted climb", false, "sub\\. .\\p.dll", ""},
      {"ini other drive", false, "D:\\p.dll", ""},
      {"ini stream suffix", false, "p.dll:evil", ""},
      {"ini rooted", false, "\\p.dll", ""},
      {"ini empty", false, "", ""},
      {"registry in folder", true, b + "\\p.dll", b + "\\p.dll"},
      {"registry other case", true, Upper(b) + "\\P.DLL", Upper(b) + "\\P.DLL"},
      {"registry elsewhere", true, "C:\\Other\\p.dll", ""},
      {"registry prefix only", true, b + "x\\p.dll", ""},
      {"registry climb", true, b + "\\..\\p.dll", ""},
      {"registry server", true, "\\\\srv\\share\\p.dll", ""},
      {"registry stream", true, b + "\\p.dll:s", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh id for each case keeps the lookup below from picking up another case's entry.
    std::string id = "id" + std::to_string(n++);
    if (c.registry)
      Reg("Filters", id.c_str(), "n", c.value);
    else
      Ini("[Filters]\r\nCount=1\r\nPluginID0=" + id + "\r\n[" + id + "]\r\nInstallPath=" + c.value + "\r\n");
    std::vector<Shown> got = List("Filters");
    std::string path;
    for (const Shown& s : got)
      if (s.id == id) path = s.path == "<null>" ? "" : s.path;
    EXPECT_EQ(path, c.want) << c.what;
    // The path check is also called directly. A refused ini value is joined to the folder first,
    // so the empty one tests the bare folder with a trailing backslash, which must fail too.
    EXPECT_EQ(PluginPathIsConfined(c.want.empty() ? (c.registry ? c.value : b + "\\" + c.value).c_str()
                                                  : c.want.c_str(),
                                   base),
              c.want.empty() ? 0 : 1)
        << c.what;
    std::u16string key = u"Software\\TAVRO\\VoxtPlugins\\Filters\\" + VxUtf8ToWide(id);
    // Ini cases have no such key, so the result is not looked at.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
  }
}

TEST_F(PluginsTest, SelectedBackgroundPatternPlugin) {
  std::u16string id = VxUtf8ToWide(kPluginTessuUiId), upper = id;
  for (auto& c : upper) c = static_cast<char16_t>(toupper(c));
  // Unlike the plug-in list, the selection compares ids with their case. In the unreadable row
  // only PluginID0 exists, so the walk ends at the missing PluginID1 although the count says 3.
  struct Case {
    const char* what;
    std::vector<std::u16string> ids;
    DWORD count;
    int want;
  } cases[] = {
      {"second of two", {u"other", id}, 2, 1},
      {"beyond the count", {u"other", id}, 1, 0},
      {"other case", {upper}, 1, 0},
      {"unreadable value ends the walk", {u"other"}, 3, 0},
      {"none selected", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SelectIds(c.ids, c.count);
    EXPECT_EQ(PluginIsTessuUiRegistered(ctx), c.want) << c.what;
    // Three indices cover the largest count used. Without this, the id left in PluginID1 by the
    // first two rows would be found in the unreadable row and turn its 0 into 1.
    for (int i = 0; i < 3; ++i) {
      std::u16string name = u"PluginID" + VxUtf8ToWide(std::to_string(i));
      DeletePrinterDataW(printer, name.c_str());
    }
  }
}

TEST_F(PluginsTest, FindBackgroundPatternPluginInSecondEntry) {
  std::string b = base;
  char path[kPathMax];
  EXPECT_EQ(PluginFindTessuUi(ctx, path), 0);
  Reg("TessuUI", "aaa.first", "first", b + "\\first.dll");
  // The upper-case id must still be found here, since this search ignores case.
  std::string upper = kPluginTessuUiId;
  for (auto& c : upper) c = static_cast<char>(toupper(c));
  Reg("TessuUI", upper.c_str(), "pattern", b + "\\tessu.dll");
  // The filler leaves no terminator in the buffer, so the string comparison also proves that one
  // was written.
  std::memset(path, 'x', sizeof path);
  EXPECT_EQ(PluginFindTessuUi(ctx, path), 1);
  EXPECT_STREQ(path, (b + "\\tessu.dll").c_str());
  // A null buffer asks only whether the plug-in is there.
  EXPECT_EQ(PluginFindTessuUi(ctx, nullptr), 1);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, (u"Software\\TAVRO\\VoxtPlugins\\TessuUI\\" + VxUtf8ToWide(upper)).c_str());
  Reg("TessuUI", upper.c_str(), "pattern", "C:\\Elsewhere\\tessu.dll");
  EXPECT_EQ(PluginFindTessuUi(ctx, path), 0);  // a path outside the driver folder is not offered
}

// A library outside the driver folder never runs; one inside that lacks the
// entry points is loaded and gives no answer.
TEST_F(PluginsTest, UiControlQueryLoadsOnlyFromTheDriverFolder) {
  namespace fs = std::filesystem;
  std::string outside = Host(u"C:\\Elsewhere");
  fs::create_directories(outside);
  // The plug-ins below name VxProbe.dll while the file is VxProbe.so; the load from inside the
  // folder relies on the platform layer matching the two.
  fs::copy_file(VOXT_OUT_DIR "/VxProbe.so", outside + "/VxProbe.so", fs::copy_options::overwrite_existing);
  // Both items start at 1 so that the last checks can tell whether a query without an answer
  // changed them.
  ItemSetValue(ctx, 79, 1);
  ItemSetValue(ctx, 60, 1);
  // The variable belongs to the whole process, so a value left from before would fail the first
  // check.
  unsetenv("VOXT_PROBE_RAN");
  // Two ways out of the folder are tried at once: a full path from the registry and a climbing one
  // from the ini.
  Reg("UIControl", "outside", "o", "C:\\Elsewhere\\VxProbe.dll");
  Ini("[UIControl]\r\nCount=1\r\nPluginID0=climb\r\n[climb]\r\nInstallPath=..\\..\\Elsewhere\\VxProbe.dll\r\n");
  PluginQueryUiControls(ctx);
  EXPECT_EQ(getenv("VOXT_PROBE_RAN"), nullptr);

  std::string inside = Host(wideBase);
  fs::create_directories(inside);
  fs::copy_file(VOXT_OUT_DIR "/VxProbe.so", inside + "/VxProbe.so", fs::copy_options::overwrite_existing);
  Reg("UIControl", "inside", "i", std::string(base) + "\\VxProbe.dll");
  PluginQueryUiControls(ctx);
  // This also gives the earlier null its meaning: the probe does leave its mark once it is loaded.
  EXPECT_NE(getenv("VOXT_PROBE_RAN"), nullptr);
  EXPECT_EQ(ItemGetValue(ctx, 541), 0u);
  EXPECT_EQ(ItemGetValue(ctx, 542), 0u);
  EXPECT_EQ(ItemGetValue(ctx, 79), 1u);
  EXPECT_EQ(ItemGetValue(ctx, 60), 1u);
}

}  // namespace
}  // namespace voxt::test
