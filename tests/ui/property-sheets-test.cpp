// The property sheets' bodies: the path without a sheet, the pages each sheet
// offers, the reasons of the host's callback and the results a sheet reports.
// A small host of the test's own records what a sheet asks of it; the window
// model's common property-sheet host runs the sheets end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <filesystem>
#include <vector>

#include "../core/compiled/compiled-fixture.h"
#include "core/model/devmode-private.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/settings/helpers.h"
#include "core/settings/jobinfo.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "platform/sheet-test.h"
#include "tables/item-ids.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/property-sheets.h"
#include "ui/host/ui-paths.h"
#include "ui/host/ui-resources.h"
#include "ui/host/sheet-setup.h"
#include "ui/setup/driver-setup.h"
#include "ui/host/sheet-state.h"
#include "ui/jobinfo/job-info.h"

namespace voxt::test {
namespace {

constexpr uint32_t kVersionAt = 357;  // the private settings version of a DEVMODE

// What the common property-sheet host would be for one sheet: it takes (or
// refuses) pages and records the results it is told.
struct FakeHost {
  explicit FakeHost(PFNPROPSHEETUI callback, LPARAM header) : callback(callback) {
    info.cbSize = sizeof info;
    info.Version = PROPSHEETUI_INFO_VERSION;
    info.hComPropSheet = reinterpret_cast<HANDLE>(this);
    info.pfnComPropSheet = &Service;
    info.lParamInit = header;
  }
  ~FakeHost() {
    for (HPROPSHEETPAGE p : pages) DestroyPropertySheetPage(p);
  }
  static LONG_PTR CALLBACK Service(HANDLE self, UINT function, LPARAM a, LPARAM b) {
    auto* host = reinterpret_cast<FakeHost*>(self);
    if (function == CPSFUNC_ADD_HPROPSHEETPAGE) {
      if (host->offered++ == host->refuse) return 0;
      host->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(a));
      return 1;
    }
    if (function == CPSFUNC_SET_RESULT) host->setResults.push_back(b);
    return 1;
  }
  LONG Call(WORD reason, LPARAM lParam = 0) {
    info.Reason = reason;
    return callback(&info, lParam);
  }
  DriverContext* Context() const { return reinterpret_cast<DriverContext*>(info.UserData); }
  SheetState* State() const { return UiGetSheetState(Context()); }

  PFNPROPSHEETUI callback;
  PROPSHEETUI_INFO info{};
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<LPARAM> setResults;
  int offered = 0;
  int refuse = -1;  // the offer the host refuses
};

class PropertySheetTest : public CompiledTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CompiledTest::SetUp());
    CoreVariant v = CoreVariantDefaults(kFlavourUserInterface);
    UiInstallDevmodeSteps(&v);
    CoreSetVariant(&v);
    VxWinReset();
    document.cbSize = sizeof document;
    document.hPrinter = printer;
    document.pszPrinterName = name.data();
    device.cbSize = sizeof device;
    device.hPrinter = printer;
    device.pszPrinterName = name.data();
  }
  void TearDown() override {
    VxWinReset();
    SysResetVersionCachesForTests();
    CompiledTest::TearDown();
  }

  // Puts the common property-sheet library where the system keeps it.
  void InstallSheetLibrary() {
    const std::string system = Host(u"C:\\Windows\\System32");
    std::filesystem::create_directories(system);
    std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/compstui.so", system + "/compstui.so",
                               std::filesystem::copy_options::overwrite_existing);
  }

  static std::vector<uint16_t> Offered(DriverContext* ctx, uint16_t mask) {
    std::vector<uint16_t> ids;
    int cursor = 0;
    while (const DialogRecord* d = PageNextShown(ctx, mask, &cursor)) ids.push_back(d->dialogId);
    return ids;
  }

  // A DEVMODE as a context of this printer builds it (external size), with
  // the copies and the sort setting changed.
  std::vector<BYTE> CallerDevmode(short copies, uint64_t sort) {
    DriverContext* c = CtxCreate(printer, printer, nullptr, kKindUi);
    EXPECT_NE(c, nullptr);
    std::vector<BYTE> dm(kDmExternalSize);
    if (!c) return dm;
    ItemSetValue(c, kItemQdmFuncSelectSort, sort);
    std::memcpy(dm.data(), c->devmode->bytes, dm.size());
    CtxDestroy(c, kCtxFreeNow);
    std::memcpy(dm.data() + offsetof(DEVMODEW, dmCopies), &copies, sizeof copies);
    return dm;
  }

  std::u16string name = u"P1";
  DOCUMENTPROPERTYHEADER document{};
  DEVICEPROPERTYHEADER device{};
};

// ---- the path without a sheet and the older entries

TEST_F(PropertySheetTest, WithoutASheetTheSizeOrTheFilledDevmode) {
  std::vector<BYTE> out(kDmExternalSize, 0xAB);
  auto* pdm = reinterpret_cast<DEVMODEW*>(out.data());
  const LONG size = static_cast<LONG>(kDmExternalSize);

  // Nothing to fill: the size, and the header learns it.
  document.fMode = 0;
  document.pdmOut = pdm;
  EXPECT_EQ(UiDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&document)), size);
  EXPECT_EQ(document.cbOut, kDmExternalSize);
  document.fMode = kDmCopy;
  document.pdmOut = nullptr;
  EXPECT_EQ(UiDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&document)), size);
  EXPECT_EQ(UiDocumentPropertySheets(nullptr, 0), -1);  // no header at all

  EXPECT_EQ(UiDocumentProperties(nullptr, printer, name.data(), pdm, nullptr, 0), size);
  EXPECT_EQ(UiDocumentProperties(nullptr, printer, name.data(), nullptr, nullptr, kDmCopy), size);
  EXPECT_EQ(UiAdvancedDocumentProperties(nullptr, printer, name.data(), nullptr, nullptr), size);
  EXPECT_EQ(out[0], 0xAB);

  // DM_COPY alone fills the output without showing a sheet.
  EXPECT_EQ(UiDocumentProperties(nullptr, printer, name.data(), pdm, nullptr, kDmCopy), IDOK);
  EXPECT_TRUE(VxSheetLog().empty());
  EXPECT_EQ(pdm->dmSize + pdm->dmDriverExtra, kDmExternalSize);

  // No printer: no context, an error.
  EXPECT_EQ(UiDocumentProperties(nullptr, nullptr, name.data(), pdm, nullptr, kDmCopy), -1);
}

TEST_F(PropertySheetTest, InputDevmodesOfBadSizesAreNoFault) {
  std::vector<BYTE> out(kDmExternalSize);
  std::vector<BYTE> in = CallerDevmode(3, 1);
  DEVMODEW head;
  for (auto [size, extra] : {std::pair<WORD, WORD>{0, 0}, {10, 0}, {kDmPublicSize, 0}, {kDmPublicSize, 100}}) {
    std::memcpy(&head, in.data(), sizeof head);
    head.dmSize = size;
    head.dmDriverExtra = extra;
    std::memcpy(in.data(), &head, sizeof head);
    EXPECT_EQ(UiDocumentProperties(nullptr, printer, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                   reinterpret_cast<DEVMODEW*>(in.data()), kDmCopy | kDmModify),
              IDOK)
        << size << " " << extra;
  }
}

// ---- pages

TEST_F(PropertySheetTest, EachSheetOffersItsPagesInTableOrder) {
  document.fMode = kDmPrompt | kDmCopy;
  FakeHost doc(UiDocumentPropertySheets, reinterpret_cast<LPARAM>(&document));
  ASSERT_EQ(doc.Call(PROPSHEETUI_REASON_INIT), 1);
  ASSERT_NE(doc.Context(), nullptr);
  EXPECT_EQ(Offered(doc.Context(), kDlgKindDocumentPage),
            (std::vector<uint16_t>{1001, 1002, 1003, 1004, 1042, 1005, 1006, 1010, 4023}));
  EXPECT_EQ(doc.pages.size(), 9u);
  const SheetState* s = doc.State();
  EXPECT_EQ(s->call.sheetKind, kUiSheetDocument);
  EXPECT_EQ(s->call.headerFlags, kDmPrompt | kDmCopy);
  EXPECT_EQ(s->call.hComPropSheet, doc.info.hComPropSheet);
  EXPECT_EQ(s->okFlag, 0);
  EXPECT_EQ(CtxGetDmPropertyType(doc.Context()), 0u);
  EXPECT_EQ(doc.Call(PROPSHEETUI_REASON_DESTROY, 1), 1);
  EXPECT_EQ(doc.info.UserData, 0u);

  // The device sheet; without the right to change the printer it says so.
  for (WORD flags : {WORD{0}, DPS_NOPERMISSION}) {
    device.Flags = flags;
    FakeHost dev(UiDevicePropertySheets, reinterpret_cast<LPARAM>(&device));
    ASSERT_EQ(dev.Call(PROPSHEETUI_REASON_INIT), 1);
    EXPECT_EQ(Offered(dev.Context(), kDlgKindDevicePage), (std::vector<uint16_t>{1011, 1008, 4019}));
    EXPECT_EQ(dev.pages.size(), 3u);
    EXPECT_EQ(dev.State()->call.sheetKind, kUiSheetDevice);
    EXPECT_EQ(dev.State()->mayChange, flags ? 0 : 1);
    EXPECT_EQ(CtxGetDmNoPermission(dev.Context()), flags ? 1u : 0u);
    EXPECT_EQ(CtxGetDmPropertyType(dev.Context()), 1u);
    EXPECT_EQ(CtxGetDmCallSrc(dev.Context()), 1u);
    EXPECT_EQ(dev.Call(PROPSHEETUI_REASON_DESTROY, 1), 1);
  }
}

// A page whose rule hides it is not offered (the sample model hides the
// duplex choice while the printer has no duplex unit); a sheet whose pages are
// all hidden opens with none; a page the host refuses is not counted.
TEST_F(PropertySheetTest, HiddenAndRefusedPagesAreNotCounted) {
  FakeHost host(UiDocumentPropertySheets, reinterpret_cast<LPARAM>(&document));
  document.fMode = kDmPrompt;
  ASSERT_EQ(host.Call(PROPSHEETUI_REASON_INIT), 1);
  DriverContext* ctx = host.Context();
  const SymbolEntry* duplex = ItemFindSymbolByName("QPD_IDC_EDIT_CHOICE_DUPLEX");
  ASSERT_NE(duplex, nullptr);
  const auto hidden = static_cast<uint16_t>(duplex->symbol);
  for (uint64_t v = 0; v < 4 && !RuleIsSymbolHidden(ctx, static_cast<int16_t>(hidden)); ++v)
    ItemSetValue(ctx, kItemQdmSourceOptionTypeDuplex, v);
  ASSERT_EQ(RuleIsSymbolHidden(ctx, static_cast<int16_t>(hidden)), 1);

  const TableHeader<DialogRecord> own = ctx->dialogs;
  std::vector<DialogRecord> rows = {{1001, 0, kDlgKindDocumentPage},
                                    {1002, hidden, kDlgKindDocumentPage},
                                    {1011, 0, kDlgKindDevicePage},
                                    {1003, 0, kDlgKindDocumentPage | kDlgKindModal}};
  ctx->dialogs = TableHeader<DialogRecord>{int16_t(rows.size()), rows.data()};
  EXPECT_EQ(Offered(ctx, kDlgKindDocumentPage), (std::vector<uint16_t>{1001, 1003}));
  const size_t before = host.pages.size();
  host.State()->okFlag = 1;
  EXPECT_EQ(PageAddAll(ctx, kDlgKindDocumentPage), 2);
  EXPECT_EQ(host.State()->okFlag, 0);
  host.refuse = host.offered;
  EXPECT_EQ(PageAddAll(ctx, kDlgKindDocumentPage), 1);
  EXPECT_EQ(host.pages.size(), before + 3);

  for (DialogRecord& d : rows) d.symbol = hidden;
  const int offers = host.offered;
  EXPECT_EQ(PageAddAll(ctx, kDlgKindDocumentPage | kDlgKindDevicePage), 0);
  EXPECT_EQ(host.offered, offers);

  // Without the host's service nothing is offered.
  host.State()->call.pfnComPropSheet = nullptr;
  rows[0].symbol = 0;
  EXPECT_EQ(PageAddAll(ctx, kDlgKindDocumentPage), 0);
  EXPECT_EQ(PageAddAll(nullptr, kDlgKindDocumentPage), 0);
  ctx->dialogs = own;
  host.State()->call.pfnComPropSheet = reinterpret_cast<UiComPropSheetFn>(&FakeHost::Service);
  EXPECT_EQ(host.Call(PROPSHEETUI_REASON_DESTROY, 1), 1);
}

// ---- reasons

TEST_F(PropertySheetTest, HeaderIconResultAndReasonsWithoutAContext) {
  struct Sheet {
    PFNPROPSHEETUI callback;
    LPARAM header;
  } const sheets[] = {{UiDocumentPropertySheets, reinterpret_cast<LPARAM>(&document)},
                      {UiDevicePropertySheets, reinterpret_cast<LPARAM>(&device)}};
  for (const Sheet& sheet : sheets) {
    FakeHost host(sheet.callback, sheet.header);
    // Before INIT every other reason fails.
    for (WORD reason : {1, 2, 3, 4, 7}) EXPECT_EQ(host.Call(reason), -1) << reason;
    ASSERT_EQ(host.Call(PROPSHEETUI_REASON_INIT), 1);

    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof header;
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)), 1);
    EXPECT_EQ(header.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
    EXPECT_EQ(header.pTitle, name.data());
    EXPECT_EQ(header.IconID, 64082u);
    EXPECT_EQ(header.hInst, nullptr);
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_GET_INFO_HEADER), -1);  // no header to fill

    SETRESULT_INFO result{sizeof result, 0, nullptr, 7};
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result)), 1);
    EXPECT_EQ(host.info.Result, 7u);
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_GET_ICON), -1);
    EXPECT_EQ(host.Call(7), 1);
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_DESTROY, 1), 1);
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_DESTROY, 1), -1);  // the context is gone
  }
  FakeHost none(UiDevicePropertySheets, 0);
  EXPECT_EQ(none.Call(PROPSHEETUI_REASON_INIT), -1);
  EXPECT_EQ(UiDevicePropertySheets(nullptr, 0), -1);
}

// ---- results

// OK reports a change; Cancel after an Apply does so for the document sheet
// only; a plain Cancel never.
TEST_F(PropertySheetTest, ResultsOfOkCancelAndCancelAfterApply) {
  struct Case {
    bool deviceSheet;
    bool applied;
    int32_t ok;
    ULONG_PTR result;
  } const cases[] = {
      {false, false, 1, 1}, {false, true, 0, 1}, {false, false, 0, 0},
      {true, false, 1, 1},  {true, true, 0, 0},  {true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deviceSheet << c.applied << c.ok);
    document.fMode = kDmPrompt | kDmCopy;
    FakeHost host(c.deviceSheet ? UiDevicePropertySheets : UiDocumentPropertySheets,
                  c.deviceSheet ? reinterpret_cast<LPARAM>(&device) : reinterpret_cast<LPARAM>(&document));
    ASSERT_EQ(host.Call(PROPSHEETUI_REASON_INIT), 1);
    SheetState* s = host.State();
    if (c.applied) UiApplyOnOk(host.Context(), &s->call);  // what the page does at an apply
    host.setResults.clear();
    s->okFlag = c.ok;
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_DESTROY, 1), 1);
    EXPECT_EQ(host.info.Result, c.result);
    EXPECT_EQ(host.setResults, c.result ? std::vector<LPARAM>{1} : std::vector<LPARAM>{});
  }
}

// An OK after an apply stores the settings once: those the apply gave the
// caller are not written again when the sheet ends.
TEST_F(PropertySheetTest, OkAfterApplyDoesNotStoreAgain) {
  std::vector<BYTE> out(kDmExternalSize);
  document.fMode = kDmPrompt | kDmCopy;
  document.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  for (bool applied : {true, false}) {
    FakeHost host(UiDocumentPropertySheets, reinterpret_cast<LPARAM>(&document));
    ASSERT_EQ(host.Call(PROPSHEETUI_REASON_INIT), 1);
    SheetState* s = host.State();
    if (applied) UiApplyOnOk(host.Context(), &s->call);
    std::fill(out.begin(), out.end(), 0xAB);
    s->okFlag = 1;
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_DESTROY, 1), 1);
    EXPECT_EQ(host.info.Result, 1u);
    // Without an apply, the OK itself gives the caller the settings.
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xAB) == static_cast<long>(out.size()), applied) << applied;
  }
}

// Every OK, also one that an apply committed first, takes an authentication
// user name and password that are not filled (all of them while
// authentication is off) out of the job-information store; filled ones stay
// as the apply put them.
TEST_F(PropertySheetTest, OkTakesAuthenticationValuesThatAreNotFilledOutOfTheStore) {
  const std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(VOXT_OUT_DIR) + "/TAVZV64.so", dir + "/TAVZV64.so",
                             std::filesystem::copy_options::overwrite_existing);
  // What the store holds for an item's code, read into a context of its own
  // ("(none)": nothing).
  const auto stored = [&](uint32_t item, uint32_t mask) {
    DriverContext* c = CtxCreate(printer, printer, nullptr, kKindUi);
    EXPECT_NE(c, nullptr);
    if (!c) return std::u16string();
    ItemWriteText(c, ItemFindById(c, item), u"(none)");
    JobInfoTryGetValues(c, mask);
    WCHAR v[200] = {};
    ItemReadText(c, ItemFindById(c, item), v, 200);
    CtxDestroy(c, kCtxFreeNow);
    return std::u16string(v);
  };
  struct Case {
    bool applied;
    uint64_t authentication;
    bool kept;
  } const cases[] = {{true, 0, false}, {false, 0, false}, {true, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.applied << c.authentication);
    document.fMode = kDmPrompt | kDmCopy;
    FakeHost host(UiDocumentPropertySheets, reinterpret_cast<LPARAM>(&document));
    ASSERT_EQ(host.Call(PROPSHEETUI_REASON_INIT), 1);
    DriverContext* ctx = host.Context();
    ItemSetValue(ctx, kItemQdmPrnFuncAuthenticationMode, c.authentication);
    ASSERT_NE(ItemWriteText(ctx, ItemFindById(ctx, kItemWdmAuthenticationUserName), u"card"), nullptr);
    ASSERT_NE(ItemWriteText(ctx, ItemFindById(ctx, kItemWdmAuthenticationPassword), u"authpw"), nullptr);
    ASSERT_EQ(JobInfoTryPutValues(ctx, kJobInfoMaskAuthUser | kJobInfoMaskAuthPassword), 0u);
    SheetState* s = host.State();
    if (c.applied) UiApplyOnOk(ctx, &s->call);
    s->okFlag = 1;
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_DESTROY, 1), 1);
    EXPECT_EQ(stored(kItemWdmAuthenticationUserName, kJobInfoMaskAuthUser), c.kept ? u"card" : u"(none)");
    // The password is compared without printing it.
    const std::u16string password = stored(kItemWdmAuthenticationPassword, kJobInfoMaskAuthPassword);
    EXPECT_TRUE(c.kept ? password == u"authpw" : password == u"(none)" || password.empty());
  }
}

// ---- the shared opening steps

TEST_F(PropertySheetTest, InputDevmodeOfAnotherModelOrVersionGivesOnlyItsPublicPart) {
  DriverContext* probe = CtxCreate(printer, printer, nullptr, kKindUi);
  ASSERT_NE(probe, nullptr);
  const uint64_t sortDefault = ItemGetValue(probe, kItemQdmFuncSelectSort);
  CtxDestroy(probe, kCtxFreeNow);
  const uint64_t sort = sortDefault ? 0 : 1;

  enum Change { kNone, kModel, kVersion };
  for (Change change : {kNone, kModel, kVersion}) {
    SCOPED_TRACE(change);
    std::vector<BYTE> in = CallerDevmode(7, sort);
    if (change == kModel) in[368] ^= 0x5A;  // the machine
    if (change == kVersion) {
      uint32_t v;
      std::memcpy(&v, in.data() + kVersionAt, 4);
      v -= 100;
      std::memcpy(in.data() + kVersionAt, &v, 4);
    }
    document.fMode = kDmPrompt | kDmModify;
    document.pdmIn = reinterpret_cast<DEVMODEW*>(in.data());
    FakeHost host(UiDocumentPropertySheets, reinterpret_cast<LPARAM>(&document));
    ASSERT_EQ(host.Call(PROPSHEETUI_REASON_INIT), 1);
    EXPECT_EQ(ItemGetValue(host.Context(), kItemDmCopies), 7u);
    EXPECT_EQ(ItemGetValue(host.Context(), kItemQdmFuncSelectSort), change == kNone ? sort : sortDefault);
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_DESTROY, 1), 1);
  }
}

TEST_F(PropertySheetTest, StoredSettingsOfTheWrongSizeBecomeDefaults) {
  DriverContext* ctx = CtxCreate(printer, printer, nullptr, kKindUi);
  ASSERT_NE(ctx, nullptr);
  const uint64_t sortDefault = ItemGetValue(ctx, kItemQdmFuncSelectSort);
  ItemSetValue(ctx, kItemQdmFuncSelectSort, sortDefault ? 0 : 1);
  DEVMODEW head;
  std::memcpy(&head, ctx->devmode->bytes, sizeof head);
  head.dmDriverExtra = 12;
  std::memcpy(ctx->devmode->bytes, &head, sizeof head);
  UiCheckStoredSettings(ctx);
  std::memcpy(&head, ctx->devmode->bytes, sizeof head);
  EXPECT_EQ(head.dmSize + head.dmDriverExtra, kDmExternalSize);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectSort), sortDefault);

  // This driver's own settings are kept.
  ItemSetValue(ctx, kItemQdmFuncSelectSort, sortDefault ? 0 : 1);
  UiCheckStoredSettings(ctx);
  EXPECT_NE(ItemGetValue(ctx, kItemQdmFuncSelectSort), sortDefault);
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(PropertySheetTest, InterfaceLanguageFromTheInstallDefaults) {
  DriverContext* ctx = CtxCreate(printer, printer, nullptr, kKindUi);
  ASSERT_NE(ctx, nullptr);
  WCHAR path[260] = {};
  ASSERT_NE(PathJoinSharedDir(path, 260, u"QD00C170.ini", ctx), nullptr);
  std::filesystem::create_directories(std::filesystem::path(Host(path)).parent_path());
  const uint64_t stored = ItemGetValue(ctx, kItemQdmLanguageID);
  // Answers still waiting are taken by the install defaults, where the help
  // file's language wins over the answer's.
  const uint64_t help = static_cast<uint16_t>(ResGetDriverHelpLanguageIndex(ctx));
  struct Case {
    const char16_t* done;  // null: no key
    const char16_t* language;
    uint64_t expected;
  } const cases[] = {{nullptr, u"5", stored}, {u"1", u"5", 5}, {u"1", u"261", 5}, {u"0", u"6", help},
                     {u"2", u"6", stored}};
  UiApplyInstallLanguage(ctx);  // no file yet
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmLanguageID), stored);
  for (const Case& c : cases) {
    ItemSetValue(ctx, kItemQdmLanguageID, stored);
    ASSERT_EQ(IniWriteString(u"P1", u"VoxtInstDone", c.done, path), 1);
    ASSERT_EQ(IniWriteString(u"P1", u"DispLang", c.language, path), 1);
    UiApplyInstallLanguage(ctx);
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmLanguageID), c.expected) << (c.done ? "set" : "none");
  }
  CtxDestroy(ctx, kCtxFreeNow);
}

TEST_F(PropertySheetTest, CallSourceFollowsTheSystemAndTheCallersMode) {
  DriverContext* ctx = CtxCreate(printer, printer, nullptr, kKindUi);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    const char* version;
    const char* servicePack;
    uint32_t fMode;
    uint32_t callSource;
  } const cases[] = {
      {"10.0.19045", "0", kDmUserDefault, 1}, {"10.0.19045", "0", kDmCopy, 0},
      {"5.0.2195", "3", kDmCopy, 1},          {"5.0.2195", "4", kDmUserDefault, 0},  // not the shell
      {"5.0.2195", "4", kDmCopy, 0},          {"5.1.2600", "4", kDmUserDefault, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(VxSettingSet("os-version", c.version, false));
    ASSERT_TRUE(VxSettingSet("os-service-pack", c.servicePack, false));
    SysResetVersionCachesForTests();
    CtxSetDmCallSrc(ctx, 7);
    UiSetCallSourceFlags(ctx, c.fMode);
    EXPECT_EQ(CtxGetDmCallSrc(ctx), c.callSource) << c.version << " sp" << c.servicePack << " " << c.fMode;
    EXPECT_EQ(CtxGetDmOSKind(ctx), 2u);
  }
  CtxDestroy(ctx, kCtxFreeNow);
}

// COM is started for the HTML Help viewer only before Vista, and stopped once;
// this build's help is WinHelp, so it is never started.
TEST_F(PropertySheetTest, ComForHelpBeforeVistaOnly) {
  for (const char* version : {"5.1.2600", "10.0.19045"}) {
    ASSERT_TRUE(VxSettingSet("os-version", version, false));
    SysResetVersionCachesForTests();
    FakeHost host(UiDocumentPropertySheets, reinterpret_cast<LPARAM>(&document));
    ASSERT_EQ(host.Call(PROPSHEETUI_REASON_INIT), 1);
    // Only HTML Help needs COM (this build's help is not HTML).
    const bool old = version[0] == '5' && UiHelpIsHtml(host.Context());
    EXPECT_EQ(host.State()->comInitialized, old ? 1 : 0) << version;
    EXPECT_EQ(VxComInitCount(), old ? 1 : 0) << version;
    UiCoUninitializeForHelp(host.Context());
    UiCoUninitializeForHelp(host.Context());
    EXPECT_EQ(VxComInitCount(), 0);
    EXPECT_EQ(host.Call(PROPSHEETUI_REASON_DESTROY, 1), 1);
    EXPECT_EQ(VxComInitCount(), 0);
  }
}

// ---- through the common property-sheet library

TEST_F(PropertySheetTest, WithoutTheSheetLibraryNothingReportsSuccess) {
  std::vector<BYTE> out(kDmExternalSize);
  auto* pdm = reinterpret_cast<DEVMODEW*>(out.data());
  EXPECT_EQ(UiPrinterProperties(nullptr, printer), FALSE);
  EXPECT_LT(UiDocumentProperties(nullptr, printer, name.data(), pdm, nullptr, kDmPrompt | kDmCopy), 0);
  EXPECT_EQ(UiAdvancedDocumentProperties(nullptr, printer, name.data(), pdm, nullptr), 0);
}

// The library runs each sheet end to end: INIT adds the pages, the header is
// asked for, and a sheet closed without OK (the page's OK is the page
// procedure's to report) reports no change.
TEST_F(PropertySheetTest, SheetsRunThroughTheLibrary) {
  InstallSheetLibrary();
  std::vector<BYTE> out(kDmExternalSize);
  auto* pdm = reinterpret_cast<DEVMODEW*>(out.data());
  VxSheetOnShow({{VxSheetStep::kCancel}});
  EXPECT_EQ(UiDocumentProperties(nullptr, printer, name.data(), pdm, nullptr, kDmPrompt | kDmCopy), IDCANCEL);
  const std::vector<std::string> log = VxSheetLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "host INIT -> 1"), 1);
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.rfind("host ADD_HPROPSHEETPAGE", 0) == 0; }),
            9);
  EXPECT_EQ(std::count(log.begin(), log.end(), "host sheet flags 6 icon 64082"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "host DESTROY -> 1"), 1);

  VxSheetOnShow({{VxSheetStep::kCancel}});
  EXPECT_EQ(UiAdvancedDocumentProperties(nullptr, printer, name.data(), pdm, nullptr), 0);
  VxSheetOnShow({{VxSheetStep::kCancel}});
  EXPECT_EQ(UiPrinterProperties(nullptr, printer), FALSE);
}

}  // namespace
}  // namespace voxt::test
