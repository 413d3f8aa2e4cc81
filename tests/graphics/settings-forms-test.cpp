// The graphics library's settings forms: what each merge flag word selects,
// that the shared names reach the forms once the library is attached, the
// bidirectional stores, the resource-string and log-file reads, the model
// queries of the command templates, and the defaults and clearing carried
// from the user interface.
#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/res-strings.h"
#include "core/settings/bidi.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/devmode.h"
#include "core/settings/jobinfo.h"
#include "core/settings/setfile.h"
#include "graphics-fixture.h"
#include "graphics/job/forms.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

class Forms : public GraphicsContextTest {
 protected:
  uint64_t Get(uint32_t item) { return ItemGetValue(ctx, item); }
  void Set(uint32_t item, uint64_t v) { ItemSetValue(ctx, item, v); }
  void SetIni(const char16_t* key, const char16_t* value) {
    WCHAR path[260];
    ASSERT_NE(BidiIniPath(ctx, path, 260), nullptr);
    std::string host;
    ASSERT_TRUE(VxMapPath(path, &host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    WritePrivateProfileStringW(SysGetPrinterName(ctx), key, value, path);
  }
  void SetIniFlag(const char16_t* value) { SetIni(u"BidiFlag", value); }
  void SetDataFlag(DWORD v) {
    ASSERT_EQ(SetPrinterDataW(printer, u"BidiFlag", REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), 0u);
  }
};

// Item 1039 and the image-form reset per flag word of this library.
TEST_F(Forms, MergeFlagWords) {
  struct Case {
    uint32_t flags;
    uint64_t prompt;
    bool imageForm;
  } cases[] = {{kGrMergeEnable, 0, false}, {kGrMergeDocument, 0, true}, {kGrMergeSettingsFile, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Set(kItemWdmCtrlWorkPrompt, 1);
    Set(kItemWdmImageFormJob, 1);
    Set(kItemQdmFuncSelectScale, 1);
    Set(kItemQdmOutPaperSize, 9);
    Set(kItemQdmExtOutput2A4Fit, 1);
    ASSERT_EQ(GrDmMergeIntoContext(ctx, nullptr, 0, c.flags), 1);
    EXPECT_EQ(Get(kItemWdmCtrlWorkPrompt), c.prompt);
    EXPECT_EQ(ctx->work->mergeFlags, c.flags);
    if (c.imageForm) {
      EXPECT_EQ(Get(kItemQdmFuncSelectScale), 0u);
      EXPECT_EQ(Get(kItemQdmExtOutput2A4Fit), 0u);
    } else {
      EXPECT_EQ(Get(kItemQdmFuncSelectScale), 1u);
      EXPECT_EQ(Get(kItemQdmExtOutput2A4Fit), 1u);
    }
  }
}

// The shared names reach this library's forms: the companion flags keep their
// value in the graphics merge and follow the registry in the shared one.
TEST_F(Forms, SharedNamesCallTheForms) {
  Set(kItemQdmBQInstalled, 1);
  ASSERT_EQ(DmMergeIntoContext(ctx, nullptr, 0, kGrMergeEnable), 1);
  EXPECT_EQ(Get(kItemQdmBQInstalled), 1u);
  ASSERT_EQ(DmMergeIntoContextShared(ctx, nullptr, 0, kGrMergeEnable), 1);
  EXPECT_EQ(Get(kItemQdmBQInstalled), 0u);
  EXPECT_EQ(CoreGetVariant().mergeIntoContext, &GrDmMergeIntoContext);
  EXPECT_EQ(CoreGetVariant().setFileImport, &GrSetFileImport);
  EXPECT_EQ(CoreGetVariant().resLoadString, &GrResLoadString);

  // The chapters module's event 10 leaves the default trays alone here.
  for (uint32_t item : {kItemQdmChapterDefTray1, kItemQdmChapterDefTray2, kItemQdmChapterDefTray3}) Set(item, 7);
  CtxBroadcastEvent(ctx, kModEventTrayReset, nullptr);
  for (uint32_t item : {kItemQdmChapterDefTray1, kItemQdmChapterDefTray2, kItemQdmChapterDefTray3})
    EXPECT_EQ(Get(item), 7u) << item;
}

// An application DEVMODE merged at enable keeps its own locked print method;
// the document-start merge puts the session's back.
TEST_F(Forms, LockedPrintMethodPerFlagWord) {
  Set(kItemQdmLock000InfoBitPrintType, 1);
  Set(kItemQdmFunc2SelectPreviewFlag, 0);
  Set(kItemQdmLockPrnMethod, 3);
  std::vector<BYTE> app(ctx->devmode->bytes, ctx->devmode->bytes + DmGetExternalSize());
  ItemRecord* r = ItemFindById(ctx, kItemQdmLockPrnMethod);
  ASSERT_NE(r, nullptr);
  app[r->offset] = 5;
  ASSERT_EQ(GrDmMergeIntoContext(ctx, app.data(), app.size(), kGrMergeEnable), 1);
  EXPECT_EQ(Get(kItemQdmLockPrnMethod), 5u);
  Set(kItemQdmLockPrnMethod, 3);
  ASSERT_EQ(GrDmMergeIntoContext(ctx, app.data(), app.size(), kGrMergeDocument), 1);
  EXPECT_EQ(Get(kItemQdmLockPrnMethod), 3u);
}

// A settings import through the shared name keeps item 128 at 1.
TEST_F(Forms, ImportKeepsAdjustMode) {
  Set(kItemQdmAdjustMode, 1);
  const std::u16string file = u"C:\\forms-import.vxs";
  ASSERT_TRUE(SetFileExport(printer, file.c_str(), 0, ctx));
  ASSERT_TRUE(SetFileImport(printer, file.c_str(), 0, ctx));
  EXPECT_EQ(Get(kItemQdmAdjustMode), 1u);
}

// Device information counts as kept by the ini when it names a flag, else by
// printer data; a server connection always asks printer data.
TEST_F(Forms, BidiAvailability) {
  struct Case {
    uint64_t serverClient;
    const char16_t* ini;  // null: no key
    DWORD data;
    uint64_t on;
  } cases[] = {{0, nullptr, 1, 1}, {0, nullptr, 0, 0}, {0, u"1", 0, 1}, {0, u"0", 1, 0},
               {1, u"1", 0, 0},    {1, u"0", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.serverClient << " " << (c.ini ? "ini" : "none") << " " << c.data);
    Set(kItemQdmServerClientMode, c.serverClient);
    SetIniFlag(c.ini);
    SetDataFlag(c.data);
    Set(kItemQdmBiDirect, 1 - c.on);
    GrBidiCheckAvailable(ctx);
    EXPECT_EQ(Get(kItemQdmBiDirect), c.on);
  }
}

// A new graphics context with the ini's BidiFlag set takes the ini's device
// items; printer data is not written and the section stays.
TEST_F(Forms, CreationImportsTheBidiIni) {
  const uint64_t before = Get(kItemQdmBidiFunc);
  SetIni(u"BidiFunc", u"5");
  SetIniFlag(u"1");
  DWORD type = 0, needed = 0;
  BYTE data[8];
  ASSERT_NE(GetPrinterDataW(printer, u"BidiFlag", &type, data, sizeof data, &needed), 0u);
  ItemSetValue(ctx, kItemQdmServerClientMode, 0);
  EXPECT_EQ(GrStoreLoadOnCreate(ctx), 1);
  EXPECT_EQ(Get(kItemQdmBidiFunc), 5u) << before;
  EXPECT_NE(GetPrinterDataW(printer, u"BidiFlag", &type, data, sizeof data, &needed), 0u);
  EXPECT_TRUE(BidiIniFlagOn(ctx));
  // A server connection leaves the ini alone.
  Set(kItemQdmBidiFunc, 0);
  Set(kItemQdmServerClientMode, 1);
  EXPECT_EQ(GrStoreLoadOnCreate(ctx), 1);
  EXPECT_EQ(Get(kItemQdmBidiFunc), 0u);
}

// A string the bundle lacks leaves an empty text, also over an old one.
TEST_F(Forms, MissingStringEmptiesTheBuffer) {
  WCHAR text[16] = u"old text";
  GrResLoadString(ctx, 0xFFF0, text, 16, 1);
  EXPECT_EQ(text[0], 0);
}

// The log-file name is terminated inside the buffer, however long the value.
TEST_F(Forms, LogFileName) {
  const std::u16string name = u"C:\\logs\\job.log";
  ASSERT_EQ(SetPrinterDataW(printer, u"LogFileName", REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                            static_cast<DWORD>(name.size() * 2)),
            0u);  // stored without its terminator
  WCHAR buf[40];
  std::memset(buf, 0xAA, sizeof buf);
  ASSERT_EQ(GrGetLogFileName(buf, sizeof buf, ctx), 1);
  EXPECT_EQ(std::u16string(buf), name);
  WCHAR small[8];
  EXPECT_EQ(GrGetLogFileName(small, sizeof small, ctx), 0);  // does not fit
  EXPECT_EQ(small[0], 0);
  EXPECT_EQ(GrGetLogFileName(nullptr, 40, ctx), 0);
  EXPECT_EQ(GrGetLogFileName(buf, 0, ctx), 0);
}

TEST_F(Forms, ModelQueries) {
  EXPECT_EQ(GrModelGetBaseKind(kItemDmPaperSize, ctx), 1u);  // a list
  EXPECT_EQ(GrModelGetBaseKind(0x10000, ctx), 0u);
  const ModelNode n = ModelReadNode(ModelGetPrimaryNode(kItemDmPaperSize, ctx));
  ModelNode* found = GrModelFindNode(n.symbol, n.variant, ctx);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(ModelReadNode(found).item, kItemDmPaperSize);
  if (!(n.kind & 0x1000)) {
    EXPECT_EQ(GrModelFindNode(n.symbol, 0x7FFF, ctx), nullptr);
  }
  EXPECT_EQ(GrModelFindNode(-1, 0, ctx), nullptr);
}

// The user interface's defaults write locked items too.
TEST_F(Forms, UiDefaultsSpareNoLockedItem) {
  const uint64_t def = ModelGetDefault(kItemDmDefaultSource, ctx);
  for (int ui = 0; ui < 2; ++ui) {
    Set(kItemQdmLock000InfoBitTray, 1);
    Set(kItemDmDefaultSource, def + 1);
    ui ? UiDmSetAllDefaults(ctx) : DmSetAllDefaults(ctx);
    EXPECT_EQ(Get(kItemDmDefaultSource), ui ? def : def + 1) << ui;
  }
}

TEST_F(Forms, ClearJobInfoItem) {
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmAuthenticationUserName), u"name");
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmAuthenticationPassword), u"secret");
  const bool auth = BuildHasFeature(ctx, 0) != 0;
  EXPECT_EQ(JobInfoClearItem(ctx, 9), 0u);
  WCHAR text[200];
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmAuthenticationUserName), text, 200);
  EXPECT_EQ(std::u16string(text), auth ? u"" : u"name");
  ItemReadText(ctx, ItemFindById(ctx, kItemWdmAuthenticationPassword), text, 200);
  EXPECT_EQ(std::u16string(text), u"secret");
  Set(kItemQdmTelLine, 3);
  EXPECT_EQ(JobInfoClearItem(ctx, 7), 0u);
  EXPECT_EQ(Get(kItemQdmTelLine), 0u);
  EXPECT_EQ(JobInfoClearItem(ctx, 256), kJobInfoTooSmall);
  EXPECT_EQ(JobInfoClearItem(ctx, 12), kJobInfoTooSmall);
}

}  // namespace
}  // namespace voxt::test
