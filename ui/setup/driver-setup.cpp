// The driver's set-up by type, the rename of a local printer, and the help flag.
#include "ui/setup/driver-setup.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/model/context-modules.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/settings/admin-defaults.h"
#include "core/settings/bidi-state.h"
#include "core/settings/devmode.h"
#include "core/settings/helpers.h"
#include "core/settings/ini.h"
#include "core/settings/jobinfo.h"
#include "core/settings/memini.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/heap.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tables/build-switches.h"
#include "tables/devmode-layout.h"
#include "tables/driver-constants.h"
#include "tables/item-ids.h"
#include "core/model/context.h"
#include "platform/window.h"
#include "platform/types.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/readiness.h"
#include "ui/jobinfo/job-info.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/server-sync.h"
#include "ui/host/control-state.h"
#include "ui/setup/install-defaults.h"
#include "ui/setup/device-info.h"
#include "ui/jobinfo/user-code-provider.h"
#include "ui/host/ui-paths.h"
#include "ui/jobinfo/pattern-page.h"
#include "ui/setup/setup-common.h"
#include "ui/setup/font-tables.h"
#include "ui/setup/ini-upkeep.h"
#include "ui/setup/printer-data.h"
#include "ui/setup/shared-dir.h"

namespace voxt_setup {

// Runs the set-up that makes a printer's stored settings ready for use, and carries a local
// printer's rename into its stores. SetupRunDriverSetup turns the type into a TypeRule, opens one
// context and passes both through the steps; the treated type in the rule decides which steps a
// connection skips. The order matters: the shared folder and the model's defaults come before
// InstallSettings, and the device state is saved after it. The rename path reuses some of the same
// ini steps and writes the new name last.
const WCHAR* DriverVersionText() { return kDriverConstants.dataFileVersion; }

}  // namespace voxt_setup

namespace {

// Job-information masks of the set-up.
constexpr uint32_t kJobInfoSetupValues = 0x700;       // codes 256, 257, 258
constexpr uint32_t kJobInfoConnectionClear = 158;     // codes 2, 3, 4, 5, 8
// The 158 above with bits 11 to 13 added (158 + 14336); taken for connections when the build lacks
// feature 0.
constexpr uint32_t kJobInfoConnectionClearAll = 14494;
constexpr uint32_t kJobInfoSetupClearItems = 14495;
// Module events of the set-up.
constexpr uint32_t kStoreSaveCustom = 4;
constexpr uint32_t kRenameSectionChars = 30720;
constexpr uint32_t kRenameModelListFlags = 16;

// The treated type (0, 1 or 2) and the context mode of a set-up type.
struct TypeRule {
  uint32_t treated;
  uint32_t mode;
  // Non-zero for type 5 alone, and OR-ed into the context flags.
  uint32_t extraFlags;
  // Set for the user rebuild (type 6) alone, not for type 5 despite that type's name.
  bool batch;
  bool firstUse;
};

// An unknown type answers false and leaves the rule unwritten, so the caller must return before
// reading it. Type 6, for example, gives treated 1, mode 3 and batch: it runs as an
// initialisation, but without the feature 7 sync.
bool RuleOf(uint32_t type, TypeRule* rule) {
  switch (type) {
    case kSetupDefaultDevmode: *rule = {0, 1, 0, false, false}; return true;
    case kSetupInitialize: *rule = {1, 3, 0, false, false}; return true;
    case kSetupConnection: *rule = {2, 1, 0, false, false}; return true;
    case kSetupBatchDevmode: *rule = {0, 1, kCtxLoadStored, false, false}; return true;
    case kSetupUserRebuild: *rule = {1, 3, 0, true, false}; return true;
    case kSetupFirstUse: *rule = {2, 1, 0, false, true}; return true;
    default: return false;
  }
}

const WCHAR* PrinterName(DriverContext* ctx) { return ctx->work ? ctx->work->printerName : u""; }

// Step 5: a custom shared folder is configured (for a connection the server's
// client folder, else the machine's registry value).
bool HasCustomSharedDir(DriverContext* ctx, uint32_t treated) {
  if (treated == 2) {
    WCHAR folder[kPathMax + 1] = {};
    return SysGetPrinterDataFolder(ctx->printer, u"_VOXTDirectoryClient", folder, kPathMax + 1) == 1;
  }
  if (treated != 0) return false;
  WCHAR reg[1025] = {};
  // This size is in bytes (1025 characters of 2 bytes are 2050), whereas the folder call above is
  // given characters.
  return SysReadDriverRegValue(u"_VOXTDirectory", reg, 2050) != 0;
}

void SetDword(HANDLE printer, const WCHAR* name, DWORD value) {
  SysSetPrinterDataTyped(printer, &value, sizeof value, REG_BINARY, name);
}

// Step 24: the device area, font lists, locked defaults, driver files, bidi flags.
void SaveDeviceState(DriverContext* ctx, const TypeRule& rule) {
  HANDLE printer = ctx->printer;
  if (BuildHasFeature(ctx, 1)) NotifyLoadSettings(ctx, 0);
  JobInfoTryClearItems(ctx, kJobInfoSetupClearItems);
  if (PluginTessuUiIsBuilt(ctx)) PdWriteQCapability(printer, 1, ctx);
  const bool fontsOnly =
      BuildHasFeatureBit(7) && ((rule.treated == 1 && rule.batch) || BidiGetWexcomConnection(ctx) == 1);
  if (fontsOnly) {
    StoreSaveFontListsFromModel(printer, ctx);
  } else {
    StoreSaveDeviceAreaAndModelFonts(printer, ctx);
  }
  // Both buffers must exist, since a whole DriverDevmode is copied: the DEVMODE as set up becomes
  // the lock default before that is written.
  if (BuildHasFeature(ctx, 2) && LockIsDriverLocked(ctx) && ItemIsLockDefaultOn(ctx) && ctx->devmode &&
      ctx->lockDefaultDevmode) {
    std::memcpy(ctx->lockDefaultDevmode, ctx->devmode, sizeof(DriverDevmode));
    StoreWriteLockDefaultData(printer, ctx);
  }
  PdWriteDriverFileNames(printer, ctx);
  // The two flags are stored as 4 bytes each and BidiFunc as a single byte, the widths their
  // readers in device-info.h take.
  SetDword(printer, u"BidiFlag", 0);
  SetDword(printer, u"BidiExFlag", 0);
  const BYTE func = 0;
  SysSetPrinterData(printer, &func, 1, u"BidiFunc");
}

// Step 29: the administrator's lock bits of a server printer.
void LoadServerLocks(DriverContext* ctx) {
  HANDLE printer = ctx->printer;
  int count = 0;
  const PackedItemGroup* groups = StorePackedGroups(&count);
  for (int i = 0; i < count; ++i) {
    const PackedItemGroup& g = groups[i];
    // Of the packed groups only the two lock groups are loaded; the rest keep the values the
    // context already has.
    if (g.first != kItemQdmLock000InfoBitDefault && g.first != kItemQdmLock001InfoBitColor) continue;
    StoreLoadPackedGroup(printer, ctx, ItemFindById(ctx, g.first), g.where, g.type, g.key, g.first, g.last);
  }
  if (ItemRecord* r = ItemFindById(ctx, kItemQdmLockDstResolutionBoth))
    StoreReadItemPrinterData(printer, ctx, r, 0, nullptr);
  LockLoadAdminValues(printer, ctx);
  // The modules are told last, when the lock bits and the administrator's values are already in
  // the context.
  CtxBroadcastEvent(ctx, kModEventLockQualities, nullptr);
  CtxBroadcastEvent(ctx, kModEventLockPresets, nullptr);
}

// Steps 15 to 21, skipped when the user defaults could not be set.
void InstallSettings(DriverContext* ctx, const TypeRule& rule, bool* packageMark) {
  if (BuildHasJobInfo()) JobInfoRun(ctx, kJobInfoOpClearFlags, 0);
  JobInfoTryPutValues(ctx, kJobInfoSetupValues);
  if (rule.treated == 2) {
    JobInfoTryBegin(ctx);
    JobInfoTryClearInSession(ctx, BuildHasFeature(ctx, 0) ? kJobInfoConnectionClear : kJobInfoConnectionClearAll);
    JobInfoTryEnd(ctx);
  }
  // With no pending control ini no session is begun. JobInfoTryEnd below runs only if this call
  // answered 0, so the two stay paired.
  const bool storeOpen = SetupHasPendingControlIniForCtx(ctx) && JobInfoTryBegin(ctx) == 0;
  // The default list is tried only after the control ini was applied. If either fails, the model's
  // list takes its place and the package mark is dropped, so PackInstallDone is not written below.
  if (!SetupApplyControlIni(ctx) || !SetupApplyDefaultQst(ctx, rule.batch)) {
    SetupApplyModelDefaultList(ctx, 0, rule.treated);
    *packageMark = false;
  }
  SetupCopySettingsIniKeys(ctx, 0);
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (*packageMark && ini && ini[0]) IniWriteString(PrinterName(ctx), u"PackInstallDone", u"1", ini);
  if (rule.treated == 2 && ini && ini[0])
    IniWriteString(PrinterName(ctx), u"DrvInstVersion", voxt_setup::DriverVersionText(), ini);
  if (rule.treated != 2) {
    SetupWriteTavdbIni(ctx);
  } else {
    struct {
      uint64_t type;
      // Starts at 0, so a connection writes tavdb.ini only if a module sets the answer to 1.
      uint64_t answer;
    } ask{rule.treated, 0};
    CtxBroadcastEvent(ctx, kModEventTavdbAsk, &ask);
    if (ask.answer == 1) SetupWriteTavdbIni(ctx);
  }
  if (storeOpen) JobInfoTryEnd(ctx);
}

}  // namespace

int SetupRunDriverSetup(HANDLE printer, BYTE* devmodeOut, uint32_t type) {
  TypeRule rule;
  if (!RuleOf(type, &rule)) return 0;
  const uint32_t flags = rule.mode | kCtxNoMutex | kCtxNoAdminCheck | rule.extraFlags;
  voxt_setup::ContextHold hold(printer, flags);
  if (!hold) return 0;
  DriverContext* ctx = hold.get();
  const bool nt5 = SysIsNt5OrLater() != 0;

  SetupApplyDirectoryRequests(ctx);
  if (nt5) SetupCreateSharedDir(printer);
  // The item is put back to the model's default and stored before it is tested below, so the test
  // sees the model's value and not one left from an earlier set-up.
  ItemSetValue(ctx, kItemWdmCustomFunc1, ModelGetDefault(kItemWdmCustomFunc1, ctx));
  StoreSaveArea(printer, ctx, 2, kStoreSaveCustom);
  // The default folder made above goes again when a custom one is configured. For treated type 1
  // HasCustomSharedDir is false, so there it stays.
  if (nt5 && (ItemGetValue(ctx, kItemWdmCustomFunc1) || ItemGetValue(ctx, kItemQdmHidden2Func7)) &&
      HasCustomSharedDir(ctx, rule.treated))
    SetupRemoveDefaultSharedDir(printer);
  bool packageMark = SetupHasPendingControlIni(PrinterName(ctx)) != 0;
  SetupRunExpandFilePrograms(ctx);
  ItemSetValue(ctx, kItemQdmOSKind, nt5 ? 2 : 1);
  if (rule.treated != 2) PdWriteHelpFileName(ctx);
  SetupApplyInstallDefaults(PrinterName(ctx), ctx);
  SetupCopyModelIniDefaults(printer, 0, 0, ctx);
  if (rule.treated != 2) {
    PdWritePrinterName(printer);
    PdWriteDriverName(printer);
    StoreEnsureDefaultFontTable(printer, ctx);
  }
  BidiDeleteIniSection(ctx);
  // Resetting the user defaults reports no failure yet: the install steps always run.
  SetupInstallUserDefaults(ctx, 0);
  InstallSettings(ctx, rule, &packageMark);
  SetupRepairUserLists(ctx);
  CtxBroadcastEvent(ctx, kModEventSetupDone, nullptr);
  if (rule.treated != 2) SaveDeviceState(ctx, rule);
  PdWriteLogFileName(rule.treated != 2, ctx);
  // Only types 0 and 5 hand a DEVMODE back. The caller's buffer must hold DmGetExternalSize()
  // bytes, and the private flags are set first so that the copy includes them.
  if (rule.treated == 0 && devmodeOut && ctx->devmode) {
    DmSetPrivateFlagDefaults(ctx);
    std::memcpy(devmodeOut, ctx->devmode->bytes, DmGetExternalSize());
  }
  SetupSecureSharedDir(ctx);
  if (BuildHasFeatureBit(7)) {
    // Type 1 syncs but type 6 does not; type 2 clears the server information but type 7 does not.
    if (rule.treated == 1 && !rule.batch) SyncRunForFeature(ctx, 7);
    if (rule.treated == 2 && !rule.firstUse && BidiGetWexcomConnection(ctx) == 1) SyncClearServerInformation(ctx);
  }
  if (rule.treated == 2 && BuildHasFeature(ctx, 2) && CtxIsRemotePrinter(ctx)) LoadServerLocks(ctx);
  return 1;
}

int SetupIsClientMarked(DriverContext* ctx) {
  if (!ctx) return 0;
  WCHAR name[261] = {};
  // 520 bytes are 260 characters, one fewer than the buffer holds, so the zeroed last character
  // always ends the name.
  return SysGetPrinterData(ctx->printer, name, 520, u"ClientName") && name[0] ? 1 : 0;
}

int SetupHandlePrinterRename(DriverContext* ctx) {
  if (!ctx || !ctx->work || CtxIsRemotePrinter(ctx) || SetupIsClientMarked(ctx)) return 0;
  HANDLE printer = ctx->printer;
  const WCHAR* current = PrinterName(ctx);
  WCHAR stored[kPdPrinterNameChars] = {};
  const bool known = PdReadPrinterName(printer, stored, ctx) != 0;
  // Names that differ only in case are no rename. A printer with no stored name goes on as if
  // renamed, but has no old section to copy.
  if (known && VxWideCompareI(std::u16string_view(stored), std::u16string_view(current)) == 0) return 0;
  const uint32_t kind = ctx->work->kind;
  // The installing bit stands only while the steps below run. The saved kind is put back before
  // the next return; a return added in between must restore it too.
  ctx->work->kind = kind | kKindInstalling;
  SetupCopySettingsIniKeys(ctx, 0);
  if (known && stored[0]) {
    // The old name's section of the fallback device ini, copied under the new name.
    WCHAR ini[kPathMax + 1] = {};
    std::unique_ptr<WCHAR, decltype(&SysFree)> section(
        static_cast<WCHAR*>(SysAllocZero(kRenameSectionChars * sizeof(WCHAR))), &SysFree);
    // The section arrives as "key=value" strings, each ended by a null and the list by a second
    // one, which is the form the write call takes. The old name's section stays in the ini.
    if (section && PathJoinSharedDir(ini, kPathMax + 1, u"QD00C171.ini", ctx) && ini[0] &&
        GetPrivateProfileSectionW(stored, section.get(), kRenameSectionChars, ini) > 0)
      WritePrivateProfileSectionW(current, section.get(), ini);
  }
  SetupApplyModelDefaultList(ctx, kRenameModelListFlags, -1);
  SetupRepairUserLists(ctx);
  SetupRestampInstallDefaults(ctx);
  ctx->work->kind = kind;
  // The names are written only after the stamp. If the stamp fails, the old name is still stored
  // and the next call handles the rename again.
  if (!SetupWriteInstallStamp(printer, kInstallTypeSetup, kStampShared)) return 0;
  PdWritePrinterName(printer);
  PdWriteDriverName(printer);
  return 1;
}
