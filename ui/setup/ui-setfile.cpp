// Settings files in the user interface: the core's section walk and import
// with this library's steps (checks that tell the user why a file is refused,
// the stamp class as the items carry it, the job-information exchange of a
// plain import), and the device set-up and settings text files.
#include "ui/setup/ui-setfile.h"

#include "core/model/context.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/presets-default.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/sheet.h"
#include "tables/item-ids.h"
#include "platform/types.h"
#include "ui/setup/batch-install.h"
#include "ui/setup/default-lists.h"
#include "ui/setup/driver-setup.h"
#include "ui/setup/readiness.h"
#include "ui/setup/shared-dir.h"
#include "ui/jobinfo/job-info.h"
#include "ui/setup/scenario-export.h"
#include "ui/setup/server-sync.h"
#include "ui/host/control-state.h"
#include "ui/host/message-box.h"

namespace {

constexpr uint32_t kPathChars = 261;
constexpr const WCHAR* kSettingsTextFile = u"QD00C172.txt";
// The job values an import takes from the job-information library, and those
// it hands over.
constexpr uint32_t kJobInfoGetMask = 0x1;
constexpr uint32_t kJobInfoPutMask = 0x389E;
// The header keys a read checks in full (the list classes check the version
// only, or nothing).
constexpr uint32_t kHeaderVersionOnly = kSetFileStamp | kSetFileFreeSize | kSetFileSourceFreeSize |
                                        kSetFileDeviceDefaults;

int HeaderStep(const WCHAR* path, const WCHAR* section, uint32_t flags, DriverContext* ctx, const char* body,
               IniSectionBuffer* buffer, uint32_t* offset) {
  return UiSetFileCheckHeader(path, section, flags, !(flags & kSetFileUnfiltered), ctx, body, buffer, offset, true);
}

bool LockStep(DriverContext* ctx, const WCHAR* path, const WCHAR* section, uint32_t flags) {
  return UiSetFileCheckLockedItems(ctx, path, section, flags) != 0;
}

constexpr SetFileForm kUiForm{HeaderStep, LockStep, false};

void ExchangeJobInfo(DriverContext* ctx) {
  if (JobInfoTryBegin(ctx) != 0) return;
  JobInfoTryGetInSession(ctx, kJobInfoGetMask);
  JobInfoTryPutInSession(ctx, kJobInfoPutMask);
  JobInfoTryEnd(ctx);
}

constexpr SetFileImportForm kUiImportForm{UiSetFileReadWrite, ExchangeJobInfo, true};

// The default settings list named in the settings ini: a drive path, or a
// name below the printer driver's folder; either must lie in the settings or
// driver folders, since the settings ini may be written by any user.
bool DeviceSetupPath(DriverContext* ctx, WCHAR* path) {
  WCHAR named[kPathChars] = {};
  if (!PresetGetDefaultQstPath(named, ctx)) return false;
  if (named[1] == u':') {
    VxWideCopy(path, kPathChars, VxView(named));
  } else {
    if (named[0] == u'\\' || named[0] == u'/' || !PathStaysBelow(named)) return false;
    path[0] = 0;
    PathJoinPrinterDriverDir(path, kPathChars, named, ctx->printer);
  }
  return path[0] && ListPathIsConfined(ctx, path, true);
}

}  // namespace

void UiInstallSetFileSteps(CoreVariant* variant) {
  if (!variant) return;
  variant->setFileImport = UiSetFileImport;
  variant->setFileReadWrite = UiSetFileReadWrite;
}

// UiSetFileReadWrite
int UiSetFileReadWrite(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  return SetFileReadWriteAs(printer, path, flags, ctx, kUiForm);
}

// UiSetFileImport
int UiSetFileImport(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  return SetFileImportWith(printer, path, flags, ctx, kUiImportForm);
}

namespace {

// A warning naming the file it is about, below the message.
void WarnWithPath(DriverContext* ctx, uint16_t textId, const WCHAR* path) {
  MessageBoxDescriptor box;
  box.textId = textId;
  box.iconFlags = MB_ICONWARNING;
  box.buttonFlags = MB_OK;
  box.suffix = path;
  UiMessageBox(ctx, &box, nullptr);
}

}  // namespace

// UiSetFileCheckHeader: the refusal of a whole header is told, except for a
// quality file, which the import then rebuilds from the driver's copy.
int UiSetFileCheckHeader(const WCHAR* path, const WCHAR* section, uint32_t flags, bool showMessage,
                         DriverContext* ctx, const char* body, IniSectionBuffer* buffer, uint32_t* offset,
                         bool sameMajorOnly) {
  const int accepted = SetFileCheckHeader(path, section, flags, nullptr, ctx, body, buffer, offset, sameMajorOnly);
  const bool wholeRead = !(flags & (kSetFileWrite | kSetFileConversion | kHeaderVersionOnly));
  if (!accepted && wholeRead && showMessage && !(flags & kSetFileQuality))
    WarnWithPath(ctx, kUiMsgSetFileHeader, path);
  return accepted;
}

// UiSetFileCheckLockedItems
int UiSetFileCheckLockedItems(DriverContext* ctx, const WCHAR* path, const WCHAR* section, uint32_t flags) {
  if (SetFileCheckLockedItems(ctx, path, section, flags)) return 1;
  WarnWithPath(ctx, kUiMsgSetFileLocked, path);
  return 0;
}

// UiSetFileSaveDeviceSetup: the header keys and the device settings go into
// the list's language section beside the list's own keys.
int UiSetFileSaveDeviceSetup(DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->devmode) return 0;
  WCHAR named[kPathChars] = {};
  if (!PresetGetDefaultQstPath(named, ctx)) return 1;
  WCHAR path[kPathChars] = {};
  WCHAR section[kPathChars] = {};
  const WCHAR* language = IniGetLanguageSection(ctx);
  if (!DeviceSetupPath(ctx, path) || !language || !VxWideCopy(section, kPathChars, VxView(language))) return 0;
  IniSectionBuffer header{};
  if (!IniSectionBufferInit(&header)) return 0;
  uint32_t length = 0;
  int ok = SetFileWriteHeader(path, &header, ctx, section, &length, false) &&
           SetFileMergeIntoSection(path, section, &header, length);
  IniSectionBufferFree(&header);
  if (!ok) return 0;
  const uint32_t flags = kSetFileWrite | kSetFileDeviceDefaults;
  SetFileRwItemRange(path, flags, ctx, section, kItemQdmServerLogCode, kItemQdmLockDstResolutionBoth);
  SetFileRwItemRange(path, flags, ctx, section, kItemWdmPrintPostTray1Name, kItemWdmMedia16NameCharSet);
  return 1;
}

// UiSetFileSaveSettingsText: a plain call writes the driver-named section, as
// a plain export does.
int UiSetFileSaveSettingsText(HANDLE printer, const WCHAR*, uint32_t flags, DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  WCHAR path[kPathChars] = {};
  if (!PathJoinSharedDir(path, kPathChars, kSettingsTextFile, ctx) || !path[0]) return 0;
  PrinterNameLoan name(ctx);
  if (!(flags & ~(kSetFileWrite | kSetFileUnfiltered))) name.Lend(SysGetDriverName(ctx));
  return UiSetFileReadWrite(printer, path, flags | kSetFileWrite | kSetFileCompanion, ctx);
}
