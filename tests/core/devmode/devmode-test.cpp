// The default DEVMODE: header bytes, run-time flags, the printer's stored
// default, the header checks on DEVMODEs from elsewhere, and the library
// variants of the creation step.
#include <cstring>
#include <vector>

#include "../compiled/compiled-fixture.h"
#include "core/model/rule-engine.h"
#include "core/model/devmode-private.h"
#include "core/model/item-buffer.h"
#include "core/model/item-text.h"
#include "core/settings/devmode.h"
#include "support/other-defaults-model.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

class DevmodeTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    // The sample model with a driver type, as this build's driver-type rule asks.
    InstallDataFile(ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT") +
                    "\n*OpenUI *QPD_DriverType: Boolean\n*DefaultQPD_DriverType: True\n"
                    "*QPD_DriverType True: \"\"\n*QPD_DriverType False: \"\"\n*CloseUI: *QPD_DriverType\n");
    CoreSetVariant(nullptr);  // the shared steps: the real default DEVMODE
  }
  void TearDown() override {
    CtxDestroy(ctx, kCtxFreeNow);
    CompiledTest::TearDown();
  }
  // A full context (mode in the low byte of flags).
  DriverContext* Open(uint32_t flags = 0) {
    CtxDestroy(ctx, kCtxFreeNow);
    ctx = Create(flags);
    EXPECT_NE(ctx, nullptr);
    return ctx;
  }
  // Area 1 of a fresh default DEVMODE: what the system would store.
  std::vector<BYTE> Area1() {
    DriverContext* c = Create(0);
    std::vector<BYTE> v(c->devmode->bytes, c->devmode->bytes + kDmExternalSize);
    CtxDestroy(c, kCtxFreeNow);
    return v;
  }
  void StorePrinterDefault(std::vector<BYTE> dm) {
    PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(dm.data())};
    ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
  }
  const BYTE* Bytes() const { return ctx->devmode->bytes; }

  DriverContext* ctx = nullptr;
};

std::vector<BYTE> Slice(const BYTE* p, size_t at, size_t n) { return {p + at, p + at + n}; }

// A model from outside with a list node on a text item: the node is refused
// when the file is read and the context is made from the rest of the model.
TEST_F(DevmodeTest, ListNodeOnATextItemLeavesTheRestOfTheModel) {
  InstallDataFile(ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT") +
                  "*OpenUI *QPD_IDC_PRINTTYPE_EDIT_USERID: PickOne\n"
                  "*DefaultQPD_IDC_PRINTTYPE_EDIT_USERID: IDS_PRESET_KEY1\n"
                  "*QPD_IDC_PRINTTYPE_EDIT_USERID IDS_PRESET_KEY1: \"x\"\n"
                  "*CloseUI: *QPD_IDC_PRINTTYPE_EDIT_USERID\n");
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(ctx->model, nullptr);
  EXPECT_EQ(ModelFindNode(202, ctx), nullptr);
  EXPECT_NE(ModelFindNode(8, ctx), nullptr);
  for (int i = 597; i < 606; ++i) EXPECT_EQ(Bytes()[i], 0) << i;
}

TEST_F(DevmodeTest, DefaultHeaderIsByteExact) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(ctx->devmode, nullptr);
  const BYTE* dm = Bytes();
  EXPECT_EQ(Slice(dm, 220, 8), (std::vector<BYTE>{'V', 'O', 'X', 'T', 0, 0, 0, 0}));
  EXPECT_EQ(Slice(dm, 349, 18), (std::vector<BYTE>{0x70, 0x72, 0x69, 0x76, 0xF8, 0x03, 0, 0, 0x4A, 0x01, 0, 0, 0,
                                                   0, 0xD4, 0x04, 0x64, 0x19}));
  EXPECT_EQ(dm[368], 115);
  const char ini[16] = "QD41E170.ini";
  EXPECT_EQ(std::memcmp(dm + 228, ini, 16), 0);
  const char ver[16] = "01.00";
  EXPECT_EQ(std::memcmp(dm + 244, ver, 16), 0);
  EXPECT_EQ(std::memcmp(dm + 260, ver, 16), 0);
  for (size_t i = 276; i < 349; ++i) EXPECT_EQ(dm[i], 0) << i;  // Qcom fields empty outside the UI
  // Public sizes and versions.
  EXPECT_EQ(DmRead16(dm, 64), 0x401);
  EXPECT_EQ(DmRead16(dm, 66), 0x400);
  EXPECT_EQ(DmRead16(dm, 68), 220);
  EXPECT_EQ(DmRead16(dm, 70), 1016);
  EXPECT_EQ(CtxGetArea2(ctx), ctx->devmode->bytes + 1236);
  EXPECT_EQ(CtxGetArea3(ctx), ctx->devmode->bytes + 6500);
  WCHAR text[8] = {};
  ItemReadText(ctx, ItemFindById(ctx, 1291), text, 8);
  EXPECT_EQ(std::u16string(text), u"7.68");
  // Our own DEVMODE passes every check, whole and as the system sees it.
  EXPECT_EQ(DmValidateHeader(ctx->devmode) + DmValidateModel(ctx->devmode) + DmValidateLayout(ctx->devmode), 3);
  EXPECT_EQ(DmValidateHeader(dm, kDmExternalSize), 1);
  // The default copy matches, with font lists of its own: the same entries
  // under other buffer ids.
  std::vector<BYTE> own(dm, dm + sizeof(DriverDevmode));
  std::vector<BYTE> def(ctx->defaultDevmode->bytes, ctx->defaultDevmode->bytes + sizeof(DriverDevmode));
  for (uint32_t item : {kItemQdmFontTable, kItemQdmDeviceFont, kItemQdmOptionFont}) {
    uint32_t a = 0, b = 0;
    const void* mine = ItemBufferGet(ctx, static_cast<uint32_t>(ItemGetValue(ctx, item)), &a);
    const void* copy = ItemBufferGet(ctx, static_cast<uint32_t>(ItemGetDefaultValue(ctx, item)), &b);
    ASSERT_EQ(a, b) << item;
    if (a) {
      EXPECT_EQ(std::memcmp(mine, copy, a), 0) << item;
    }
    const size_t at = ItemGetFieldPtr(ctx, ItemFindById(ctx, item)) - dm;
    std::memset(own.data() + at, 0, 4);
    std::memset(def.data() + at, 0, 4);
  }
  EXPECT_EQ(own, def);
}

TEST_F(DevmodeTest, RuntimeFlagsDescribeTheSituation) {
  ASSERT_NE(Open(), nullptr);
  const BYTE* dm = Bytes();
  EXPECT_EQ(dm[1219], 1);  // call source
  EXPECT_EQ(dm[1220], 2);  // NT 5 or later
  EXPECT_EQ(dm[1221], 1);  // batch install
  EXPECT_EQ(dm[1226], 0);  // no bidi attribute
  EXPECT_EQ(dm[1227], 0);  // local
  EXPECT_EQ(dm[1234], 1);  // administrator
  ctx->devmode->bytes[1235] = 7;
  ctx->devmode->bytes[1223] = 1;
  ItemSetValue(ctx, 36, 1);
  DmSetPrivateFlagDefaults(ctx);
  EXPECT_EQ(dm[1235], 7);  // bidi functions are not the defaults' business
  EXPECT_EQ(dm[1223], 0);
  EXPECT_EQ(dm[1225], 1);  // follows item 36
  CtxSetDmOSKindWin98(ctx);
  CtxSetDmBiDirectOn(ctx);
  EXPECT_EQ(dm[1220], 3);
  EXPECT_EQ(dm[1223], 1);
}

TEST_F(DevmodeTest, CreateDefaultHandsOutANewBlock) {
  ASSERT_NE(Open(), nullptr);
  DriverDevmode* own = ctx->devmode;
  DriverDevmode* fresh = DmCreateDefault(ctx, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, own);
  EXPECT_EQ(ctx->devmode, own);
  EXPECT_EQ(DmValidateHeader(fresh), 1);
  SysFree(fresh);
  EXPECT_EQ(DmCreateDefault(nullptr, 0), nullptr);
}

// DEVMODEs from elsewhere, as (bytes, buffer length): Header, Model, Layout.
TEST_F(DevmodeTest, ForeignDevmodesAreClassified) {
  const std::vector<BYTE> good = Area1();
  struct Case {
    const char* name;
    void (*edit)(std::vector<BYTE>&);
    size_t length;  // 0: the vector's size
    int header, model, layout;
  };
  const Case cases[] = {
      {"this driver", [](std::vector<BYTE>&) {}, 0, 1, 1, 1},
      {"other driver", [](std::vector<BYTE>& d) { DmWrite32(d.data(), 349, 0x12345678); }, 0, 0, 0, 0},
      {"other model", [](std::vector<BYTE>& d) { d[368] = 116; }, 0, 0, 0, 0},
      {"driver type 0", [](std::vector<BYTE>& d) { d[811] = 0; }, 0, 0, 0, 0},
      {"old version", [](std::vector<BYTE>& d) { DmWrite32(d.data(), 357, 320); }, 0, 0, 1, 1},
      {"other private size", [](std::vector<BYTE>& d) { DmWrite32(d.data(), 353, 1024); }, 0, 0, 1, 0},
      {"area offset outside", [](std::vector<BYTE>& d) { DmWrite16(d.data(), 363, 60000); }, 0, 0, 1, 0},
      {"truncated buffer", [](std::vector<BYTE>&) {}, 800, 0, 0, 0},
      {"stated sizes beyond buffer", [](std::vector<BYTE>& d) { DmWrite16(d.data(), 70, 5000); }, 0, 0, 0, 0},
      {"stated sizes short of the header", [](std::vector<BYTE>& d) { DmWrite16(d.data(), 70, 100); }, 0, 0, 0, 0},
      {"too short for sizes", [](std::vector<BYTE>&) {}, 70, 0, 0, 0},
      // The stated extent must reach the driver type at byte 811: 812 bytes do.
      {"stated extent 812", [](std::vector<BYTE>& d) { DmWrite16(d.data(), 70, 812 - 220); }, 0, 1, 1, 1},
      {"stated extent 811", [](std::vector<BYTE>& d) { DmWrite16(d.data(), 70, 811 - 220); }, 0, 0, 0, 0},
      {"buffer of 812 bytes", [](std::vector<BYTE>& d) { DmWrite16(d.data(), 70, 812 - 220); }, 812, 1, 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> d = good;
    c.edit(d);
    const size_t n = c.length ? c.length : d.size();
    EXPECT_EQ(DmValidateHeader(d.data(), n), c.header) << c.name;
    EXPECT_EQ(DmValidateModel(d.data(), n), c.model) << c.name;
    EXPECT_EQ(DmValidateLayout(d.data(), n), c.layout) << c.name;
  }
  EXPECT_EQ(DmValidateHeader(static_cast<const BYTE*>(nullptr), 1236), 0);
  EXPECT_EQ(DmValidateModel(static_cast<const DriverDevmode*>(nullptr)), 0);
}

// The printer's stored default: adopted in mode 0 when ours and current; laid
// over the defaults in mode 3; never when old or with a wrong area offset.
TEST_F(DevmodeTest, PrinterDefaultIsTakenOnlyWhenCurrent) {
  std::vector<BYTE> stored = Area1();
  DmWrite16(stored.data(), 86, 5);  // dmCopies
  stored[1219] = 0;                 // a run-time flag of the storing side
  StorePrinterDefault(stored);
  ASSERT_NE(Open(0), nullptr);
  EXPECT_EQ(ItemGetValue(ctx, 12), 5u);
  EXPECT_EQ(Bytes()[1219], 0);  // adopted as it stands
  ASSERT_NE(Open(3), nullptr);
  EXPECT_EQ(ItemGetValue(ctx, 12), 5u);  // defaults, then the overlay

  struct Bad {
    const char* name;
    void (*edit)(std::vector<BYTE>&);
  };
  const Bad bads[] = {
      {"old version", [](std::vector<BYTE>& d) { DmWrite32(d.data(), 357, 320); }},
      {"area offset outside", [](std::vector<BYTE>& d) { DmWrite16(d.data(), 365, 65000); }},
      {"other model", [](std::vector<BYTE>& d) { d[368] = 116; }},
  };
  for (const Bad& b : bads) {
    std::vector<BYTE> d = stored;
    b.edit(d);
    StorePrinterDefault(d);
    for (uint32_t mode : {0u, 3u}) {
      ASSERT_NE(Open(mode), nullptr);
      EXPECT_EQ(ItemGetValue(ctx, 12), 1u) << b.name << " mode " << mode;
      EXPECT_EQ(Bytes()[1219], 1) << b.name;
      EXPECT_EQ(DmValidateHeader(ctx->devmode), 1) << b.name;
      EXPECT_EQ(CtxGetArea3(ctx), ctx->devmode->bytes + 6500) << b.name;
    }
  }
}

// The overlay of mode 3 takes a printer default only of the context's own
// driver version; mode 0 adopts it by its sizes and layout alone.
TEST_F(DevmodeTest, PrinterDefaultOfAnotherDriverVersionIsRefusedInMode3) {
  std::vector<BYTE> stored = Area1();
  DmWrite16(stored.data(), 86, 5);  // dmCopies
  DmWrite16(stored.data(), 66, static_cast<uint16_t>(DmRead16(stored.data(), 66) + 1));  // dmDriverVersion
  StorePrinterDefault(stored);
  ASSERT_NE(Open(3), nullptr);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 1u);
  EXPECT_EQ(DmLoadPrinterDefault(ctx), 0);
  ASSERT_NE(Open(0), nullptr);
  EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), 5u);
}

// A model whose defaults are not the item template's, in every kind of node:
// the default DEVMODE, its public fields and the rules' verdicts follow the
// model, also when the printer's stored default was made from another model.
TEST_F(DevmodeTest, ModelDefaultsOfEveryNodeKindMakeTheDefault) {
  const std::string model = OtherDefaultsModel();
  ASSERT_FALSE(model.empty());

  auto expectModelDefaults = [&](const char* road) {
    SCOPED_TRACE(road);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ItemGetValue(ctx, kItemDmOrientation), static_cast<uint64_t>(OtherDefaults::kOrientation));
    EXPECT_EQ(ItemGetValue(ctx, kItemDmPaperSize), static_cast<uint64_t>(OtherDefaults::kPaperSize));
    EXPECT_EQ(ItemGetValue(ctx, kItemDmDefaultSource), static_cast<uint64_t>(OtherDefaults::kDefaultSource));
    EXPECT_EQ(ItemGetValue(ctx, kItemDmCopies), static_cast<uint64_t>(OtherDefaults::kCopies));
    EXPECT_EQ(ItemGetValue(ctx, kItemQdmFuncSelectTonerSave), static_cast<uint64_t>(OtherDefaults::kTonerSave));
    // The public fields themselves, as a program reading the DEVMODE sees them.
    const DEVMODEW* pub = reinterpret_cast<const DEVMODEW*>(Bytes());
    EXPECT_EQ(pub->dmOrientation, OtherDefaults::kOrientation);
    EXPECT_EQ(pub->dmPaperSize, OtherDefaults::kPaperSize);
    EXPECT_EQ(pub->dmDefaultSource, OtherDefaults::kDefaultSource);
    EXPECT_EQ(pub->dmCopies, OtherDefaults::kCopies);
    EXPECT_NE(RuleIsOptionHidden(ModelFindNode(kItemDmDefaultSource, ctx), OtherDefaults::kLctSourceOption, ctx), 0);
  };
  InstallDataFile(model);
  expectModelDefaults("a printer without a stored default");

  // The printer's default was stored while its driver read the sample model;
  // recording the driver with the new model drops it.
  InstallDataFile(ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT"));
  StorePrinterDefault(Area1());
  auto stored = [this] {
    DWORD need = 0;
    GetPrinterW(printer, 8, nullptr, 0, &need);
    std::vector<BYTE> info(need ? need : 1);
    PRINTER_INFO_8W p8{};
    if (GetPrinterW(printer, 8, info.data(), need, &need)) std::memcpy(&p8, info.data(), sizeof p8);
    return p8.pDevMode != nullptr;
  };
  ASSERT_TRUE(stored());
  ASSERT_TRUE(AddTestDriver(u"DrvM", u"QD41VXD1.DAT")) << GetLastError();
  EXPECT_TRUE(stored());  // the same model recorded again keeps it
  WriteAll(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\OTHERDEF.DAT"), model);
  ASSERT_TRUE(AddTestDriver(u"DrvM", u"OTHERDEF.DAT")) << GetLastError();
  EXPECT_FALSE(stored());
  expectModelDefaults("a printer whose driver changed its model");
}

TEST_F(DevmodeTest, LockedItemKeepsItsValue) {
  ASSERT_NE(Open(), nullptr);
  DmSetItemDefaults(ctx);
  const uint64_t model = ItemGetValue(ctx, 13);
  const uint64_t other = model == 3 ? 4 : 3;
  ItemSetValue(ctx, 13, other);
  ItemSetValue(ctx, 10419, 1);  // tray lock (the pass reaches item 13 first)
  DmSetItemDefaults(ctx);
  EXPECT_EQ(ItemGetValue(ctx, 13), other);
  ItemSetValue(ctx, 10419, 0);
  DmSetItemDefaults(ctx);
  EXPECT_EQ(ItemGetValue(ctx, 13), model);
}

// Header texts: a 16-character name fills its field without a terminator, and a
// dmSize that would put the texts outside area 1 is not followed.
TEST_F(DevmodeTest, HeaderTextsStayInTheirFields) {
  ASSERT_NE(Open(), nullptr);
  auto* k = const_cast<DriverConstants*>(ctx->constants);
  k->settingsIniName = u"ABCDEFGHIJKL.ini";
  k->cdcVersionText = u"0123456789abcdefXYZ";  // longer than its field
  DmWrite16(ctx->devmode->bytes, kDmSizeAt, 60000);
  DmSetHeaderTexts(ctx);
  const BYTE* dm = Bytes();
  EXPECT_EQ(std::memcmp(dm + 228, "ABCDEFGHIJKL.ini", 16), 0);
  EXPECT_EQ(std::memcmp(dm + 244, "0123456789abcdef", 16), 0);
  EXPECT_EQ(std::memcmp(dm + 260, "01.00\0", 6), 0);
}

// Each library's flavour: the user interface writes its Qcom marks; a library
// whose creation step answers null leaves the context without a DEVMODE.
DriverDevmode* NoDevmode(DriverContext*, uint32_t) { return nullptr; }

TEST_F(DevmodeTest, LibraryVariants) {
  CoreVariant ui = CoreVariantDefaults(kFlavourUserInterface);
  CoreSetVariant(&ui);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(std::memcmp(Bytes() + 276, "QCOMMON", 8), 0);
  EXPECT_EQ(Bytes()[284], 5);

  CoreVariant gr = CoreVariantDefaults(kFlavourGraphics);
  CoreSetVariant(&gr);
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(ctx->devmode, nullptr);
  EXPECT_EQ(Bytes()[276], 0);
  gr.createDefaultDevmode = NoDevmode;
  CoreSetVariant(&gr);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(ctx->devmode, nullptr);
  EXPECT_EQ(ItemGetValue(ctx, 35), 0u);
}

// The preset list's default counts its presets from the first: a model whose
// preset node defaults to the third preset makes preset number 2 the default.
TEST_F(DevmodeTest, PresetDefaultCountsFromTheFirstPreset) {
  InstallDataFile(ReadAll(std::string(VOXT_FIXTURES) + "/QD41VXD1.DAT") +
                  "\n*OpenUI *QPD_IDC_PRESET_ICONLIST: PickOne\n*DefaultQPD_IDC_PRESET_ICONLIST: IDS_PRESET_KEY3\n"
                  "*QPD_IDC_PRESET_ICONLIST IDS_PRESET_KEY1: \"\"\n*QPD_IDC_PRESET_ICONLIST IDS_PRESET_KEY2: \"\"\n"
                  "*QPD_IDC_PRESET_ICONLIST IDS_PRESET_KEY3: \"\"\n*CloseUI: *QPD_IDC_PRESET_ICONLIST\n");
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(ModelFindNode(kItemQdmPresetNo, ctx), nullptr);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPresetNo), 2u);
}

// A model without a preset node makes the first preset the default.
TEST_F(DevmodeTest, PresetDefaultWithoutAPresetNodeIsTheFirst) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(ModelFindNode(kItemQdmPresetNo, ctx), nullptr);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPresetNo), 0u);
}

}  // namespace
}  // namespace voxt::test
