// Status 1: a settings file, imported into the handle's settings (set) or
// looked at for its preset name and comment (get).
//
// The struct is 824 bytes: +4 the path (narrow, 260 bytes), +264 the preset
// name (37 bytes), +301 the preset comment (513 bytes).
#include <cstring>

#include "core/model/change-flags.h"
#include "core/model/item.h"
#include "core/model/item-text.h"
#include "core/model/predicates.h"
#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/codepage.h"
#include "query/api/devmode-export.h"
#include "query/api/session.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

constexpr int32_t kStructSize = 824;
constexpr uint32_t kPathAt = 4;
constexpr uint32_t kNameAt = 264;
constexpr uint32_t kNameBytes = 37;
constexpr uint32_t kCommentAt = 301;
constexpr uint32_t kCommentBytes = 513;
constexpr uint32_t kInspectOnly = 0x8000;
// Administrator locks are a feature of this build.
constexpr uint32_t kFeatureAdminLocks = 2;
// Job types whose files the driver keeps itself: stored print, file merge,
// form overlay.
constexpr uint64_t kKeptJobTypes[] = {3, 5, 7};
constexpr int32_t kErrorPath = 10;
constexpr int32_t kErrorMemory = 100;
constexpr int32_t kErrorOtherFile = 1001;
// The user and job values the import hands to the job-information store, in
// this order.
constexpr uint32_t kStoredCredentials[] = {kCredOwner, kCredJobPassword, kCredUserId, kCredDocument,
                                           kCredStoredPassword, kCredAuthUser};

// The caller's path as a wide absolute path of an existing file; last error
// 10 otherwise. The narrow field must end inside its 260 bytes.
bool TakePath(DriverContext* ctx, const void* value, WCHAR* path) {
  const char* text = static_cast<const char*>(value) + kPathAt;
  bool ok = std::memchr(text, 0, kApiPathMax) != nullptr && ApiNarrowToWide(text, path, kApiPathMax + 1) &&
            PathIsAbsolute(path) && FileExists(path);
  if (!ok) ApiSetLastError(ctx, kErrorPath);
  return ok;
}

// 1 when no administrator-locked value would change; 0 refused; -1 without
// memory for the section name.
int LocksAllow(DriverContext* ctx, const WCHAR* path) {
  if (!BuildHasFeature(ctx, kFeatureAdminLocks) || !ItemIsAnyLockSet(ctx)) return 1;
  auto* section = static_cast<WCHAR*>(SysAllocZero((kApiPathMax + 1) * sizeof(WCHAR)));
  if (!section) return -1;
  int allowed = SetFileChooseSection(0, ctx, section, kApiPathMax + 1) &&
                SetFileCheckLockedItems(ctx, path, section, 0);
  SysFree(section);
  return allowed ? 1 : 0;
}

bool IsLeadByte(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0; }

}  // namespace

// Wide text into a narrow field of `bytes`, cut without splitting a
// double-byte character and always terminated.
void ApiPutNarrowField(const WCHAR* text, char* field, uint32_t bytes) {
  char wide[2 * kCommentBytes + 2] = {};
  std::memset(field, 0, bytes);
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, wide, sizeof wide, nullptr, nullptr) <= 0) return;
  if (bytes > 0) std::memcpy(field, wide, AnsiFit(wide, bytes - 1));
}

// Each backslash followed by "n" becomes a line break (CR LF), in place.
void ApiExpandLineBreaks(char* text) {
  for (char* p = text; *p; ++p) {
    if (IsLeadByte(*p) && p[1]) {
      ++p;
    } else if (p[0] == '\\' && p[1] == 'n') {
      p[0] = '\r';
      p[1] = '\n';
      ++p;
    }
  }
}

int32_t ApiSetSettingsFile(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  uint64_t jobType = ItemGetValue(ctx, kItemQdmPrnMethod);
  for (uint64_t kept : kKeptJobTypes)
    if (jobType == kept) return -1;
  WCHAR path[kApiPathMax + 1] = {};
  if (!TakePath(ctx, value, path)) return -1;
  int locks = LocksAllow(ctx, path);
  if (locks < 0) return ApiSetLastError(ctx, kErrorMemory), -1;
  if (locks == 0) return -1;
  // What the file brings must not be overwritten by a later load of the
  // chapter work items.
  ctx->work->chapterLoaded = 1;
  const int imported = SetFileImport(ctx->printer, path, 0, ctx);
  if (ItemGetValue(ctx, kItemQdmFuncSelectMargin) == 0) ApiClearShiftItems(ctx);
  ApiLoadCredentials(ctx, kCredUserCode);
  for (uint32_t bit : kStoredCredentials) ApiStoreCredential(ctx, bit);
  if (CtxGetLastFileStatus(ctx) == kSetFileStatusHeader) return ApiSetLastError(ctx, kErrorOtherFile), -1;
  // A file the import did not take (cut short, unreadable, a locked value)
  // is refused as `voxt import` refuses it, not reported as taken.
  if (SetFileImportRefusal(ctx, imported)) return ApiSetLastError(ctx, kErrorPath), -1;
  StoreSaveDocumentItems(ctx->printer, ctx);
  return 1;
}

int32_t ApiGetSettingsFile(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (!value) return kStructSize;
  WCHAR path[kApiPathMax + 1] = {};
  if (!TakePath(ctx, value, path)) return -1;
  if (!CtxPushDevmodeSnapshot(ctx)) return ApiSetLastError(ctx, kErrorMemory), -1;
  SetFileImport(ctx->printer, path, kInspectOnly, ctx);
  uint32_t status = CtxGetLastFileStatus(ctx);
  CtxPopDevmodeSnapshot(ctx, 1);
  if (status == kSetFileStatusHeader) return ApiSetLastError(ctx, kErrorOtherFile), -1;
  // The inspection reads unfiltered, so its own answer cannot say whether the
  // file is whole: the plain import's check does.
  if (!SetFileHoldsEverySetting(ctx->printer, path, ctx)) return ApiSetLastError(ctx, kErrorPath), -1;

  // The section the import read: the driver's when it holds the header (as
  // this driver's own exports write it), else the printer's.
  const WCHAR* section =
      SetFileDriverSectionHasHeader(ctx, path) ? SysGetDriverName(ctx) : SysGetPrinterName(ctx);
  WCHAR name[kNameBytes] = {};
  WCHAR comment[kCommentBytes] = {};
  IniReadString(section, u"wdmPresetName", u"", name, kNameBytes, path);
  IniReadString(section, u"wdmPresetComment", u"", comment, kCommentBytes, path);
  char* out = static_cast<char*>(value);
  ApiPutNarrowField(name, out + kNameAt, kNameBytes);
  ApiPutNarrowField(comment, out + kCommentAt, kCommentBytes);
  ApiExpandLineBreaks(out + kCommentAt);
  return kStructSize;
}
