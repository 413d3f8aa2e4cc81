// The import at document-sheet open: after a pull, the user's settings ini
// takes the server's lists (free sizes, stamps, presets, qualities), the preset
// and quality files are re-created from the pulled copies, and the pulled
// fallback ini is taken over.
//
// The re-created files go beside the user's settings ini (the user's settings
// folder), where the preset and quality saves may write; the lists name them
// there. Their names come from the server: each must be a plain file name
// (SyncIsAcceptedFileName), checked for every entry before anything is written.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "core/model/snapshot.h"
#include "core/model/sys-services.h"
#include "core/settings/bidi-state.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/section-loan.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/format.h"
#include "ui/pages/preset-list.h"
#include "ui/pages/user-qualities.h"
#include "ui/setup/ini-upkeep.h"
#include "ui/setup/readiness.h"
#include "ui/setup/server-sync.h"
#include "ui/setup/ui-setfile.h"

namespace {

constexpr uint32_t kChars = kPathMax;
// Import flags of the re-created files: presets unfiltered, qualities as such.
constexpr uint32_t kPresetImportFlags = kSetFileUnfiltered | kSetFilePreset;
constexpr uint32_t kQualityImportFlags = kSetFileQuality;

// One of the two file lists of the printer section, with the most entries it
// holds.
struct FileList {
  const WCHAR* countKey;
  bool qualities;
  int32_t most;
};
constexpr FileList kLists[] = {{u"Count", false, kPresetMax}, {u"QualityCount", true, kQualitySlotCount}};

bool EntryKey(const FileList& list, int32_t n, uint32_t type, WCHAR* out, uint32_t capacity) {
  if (!list.qualities) return PresetFormatKey(out, capacity, n, type) != 0;
  if (!QualityFormatKey(out, capacity, n)) return false;
  if (type != 1) return true;
  const size_t length = VxView(out).size();
  return VxWideCopy(out + length, capacity - length, u"Name");
}

// A list's count as the pulled ini gives it, within what the list holds: a
// server's count past it names no more entries than the user's list can take.
int32_t ListCount(const FileList& list, const WCHAR* section, const WCHAR* ini) {
  const int32_t n = IniReadInt(section, list.countKey, 0, ini);
  return n < 0 ? 0 : std::min(n, list.most);
}

// The file name of a pulled list value (behind its last backslash); null for
// a value without one (an empty path, which the pull does not fetch).
const WCHAR* ValueFileName(const WCHAR* value) {
  return VxView(value).find(u'\\') == std::u16string_view::npos ? nullptr : PathFindFileName(value);
}

// Every file name the pulled lists give is one the synchronisation may write.
bool PulledNamesAccepted(DriverContext* ctx, const WCHAR* section, const WCHAR* pulled) {
  for (const FileList& list : kLists) {
    const int32_t count = ListCount(list, section, pulled);
    for (int32_t i = 0; i < count; ++i) {
      WCHAR key[64] = {}, value[kChars + 1] = {};
      if (!EntryKey(list, i, 0, key, std::size(key))) return false;
      IniReadString(section, key, u"", value, kChars + 1, pulled);
      const WCHAR* name = ValueFileName(value);
      if (name && !SyncIsAcceptedFileName(name, ctx)) return false;
    }
  }
  return true;
}

// The count, each path (rewritten into the user's folder), each name and, for
// presets, each comment of one list, from the pulled ini's section V into the
// user's printer section.
void CopyList(const FileList& list, const WCHAR* serverSection, const WCHAR* pulled, const WCHAR* section,
              const WCHAR* target, const WCHAR* userDir) {
  const int32_t count = ListCount(list, serverSection, pulled);
  WCHAR text[16];
  VxFormatW(text, std::size(text), u"%d", count);
  IniWriteString(section, list.countKey, text, target);
  for (int32_t i = 0; i < count; ++i) {
    WCHAR key[64] = {}, value[kChars + 1] = {}, path[kChars + 1] = {};
    if (!EntryKey(list, i, 0, key, std::size(key))) continue;
    IniReadString(serverSection, key, u"", value, kChars + 1, pulled);
    // A value without a folder names no pulled file: the entry keeps no path.
    const WCHAR* name = ValueFileName(value);
    if (!name || VxFormatW(path, kChars + 1, u"%s\\%s", userDir, name) > 0)
      IniWriteString(section, key, name ? path : u"", target);
    for (uint32_t type = 1; type <= (list.qualities ? 1u : 2u); ++type) {
      WCHAR extra[64] = {}, entry[kChars + 1] = {};
      if (!EntryKey(list, i, type, extra, std::size(extra))) continue;
      IniReadString(serverSection, extra, u"", entry, kChars + 1, pulled);
      IniWriteString(section, extra, entry, target);
    }
  }
}

// Re-creates the files of one list: each pulled copy is read as the server's
// printer, then written into the entry's own file.
void RecreateFiles(DriverContext* ctx, const FileList& list, const WCHAR* folder, const WCHAR* serverPrinter) {
  const int32_t count = list.qualities ? QualityReadCount(ctx) : PresetReadCount(ctx);
  for (int32_t i = 0; i < count && i < list.most; ++i) {
    WCHAR path[kChars + 1] = {}, pulled[kChars + 1] = {};
    if (list.qualities ? !QualityReadEntry(ctx, i, path, nullptr) : !PresetReadEntry(ctx, i, path, nullptr, nullptr))
      continue;
    const WCHAR* name = ValueFileName(path);
    if (!name || !SyncIsAcceptedFileName(name, ctx) || VxFormatW(pulled, kChars + 1, u"%s\\%s", folder, name) <= 0) continue;
    {
      PrinterNameLoan loan(ctx, serverPrinter);
      UiSetFileImport(ctx->printer, pulled, list.qualities ? kQualityImportFlags : kPresetImportFlags, ctx);
    }
    if (list.qualities) {
      // The quality save writes only an existing file of the user's folder.
      if (!FileExists(path)) SyncCreateEmptyLocalFile(path);
      UiQualitySaveToFileByIndex(ctx, i);
    } else {
      UiPresetSaveFileByIndex(ctx, i);
    }
  }
}

}  // namespace

// SyncImportServerSettings: only for a user whose settings are ready, after a
// pull that has not been imported yet.
int SyncImportServerSettings(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  uint16_t state = kStampCurrent;
  if (!SetupClassifyInstallForPrinter(ctx->printer, &state)) return 0;
  if (state != kStampCurrent && !(state == kStampMissing && SetupCheckUser(ctx->printer, 0, nullptr) == 1)) return 0;
  if (BidiGetWexcomConnection(ctx) != kSyncPulled || SyncReadWexcomIni(ctx) != 1) return 0;
  SyncSession* s = SyncSessionLoad(ctx);
  if (!s) return 0;
  SyncOpenExchange(s, ctx);
  int result = 0;
  {
    SettingsMutexHold hold(nullptr);
    if (SyncReadWexcomFlg(ctx) == 1 && SyncCopyServerLists(s, ctx)) {
      SyncImportFetchedSharedIni(s, ctx);
      SyncWriteWexcomIni(ctx, 2);
      SyncWriteWexcomFlg(ctx, u"2");
      result = 1;
    }
  }
  SyncSessionUnload(s);
  return result;
}

// SyncCopyServerLists: the shared settings ini is every user's; only a
// per-user one takes a server's lists.
int SyncCopyServerLists(SyncSession* s, DriverContext* ctx) {
  if (!s || !ctx || !ctx->work || !ctx->devmode) return 0;
  WCHAR target[kChars + 1] = {}, shared[kChars + 1] = {}, folder[kChars + 1] = {}, pulled[kChars + 1] = {};
  WCHAR userDir[kChars + 1] = {}, serverPrinter[std::size(SyncSession{}.serverPrinter)] = {};
  const WCHAR* settings = IniGetSettingsPath(ctx);
  if (!settings || !settings[0] || !VxWideCopy(target, kChars + 1, VxView(settings))) return 0;
  const WCHAR* settingsName = PathFindFileName(target);
  PathJoinSharedDir(shared, kChars + 1, settingsName, ctx);
  if (!shared[0] || VxWideCompareI(VxView(target), VxView(shared)) == 0) return 0;
  if (!SyncGetPrinterFolder(folder, kChars + 1, ctx) ||
      VxFormatW(pulled, kChars + 1, u"%s\\%s", folder, settingsName) <= 0 || !FileExists(pulled))
    return 0;
  if (!PathGetUserDir(userDir, kChars + 1, ctx)) return 0;
  std::memcpy(serverPrinter, s->serverPrinter, sizeof serverPrinter - sizeof(WCHAR));
  if (!serverPrinter[0] || !PulledNamesAccepted(ctx, serverPrinter, pulled)) return 0;

  SettingsMutexHold hold(nullptr);
  SetupCopyListSections(target, pulled, ctx);
  WCHAR section[std::size(WorkArea{}.printerName)] = {};
  VxWideCopy(section, std::size(section), VxView(SysGetPrinterName(ctx)));
  for (const FileList& list : kLists) CopyList(list, serverPrinter, pulled, section, target, userDir);

  if (!CtxPushDevmodeSnapshot(ctx)) return 0;
  for (const FileList& list : kLists) RecreateFiles(ctx, list, folder, serverPrinter);
  CtxPopDevmodeSnapshot(ctx, 1);
  return 1;
}

// SyncImportFetchedSharedIni: the table's pulled files, each through its row's
// callback.
int SyncImportFetchedSharedIni(SyncSession* s, DriverContext* ctx) {
  if (!s || !ctx) return 0;
  const SyncFileRow* rows = SyncGetFileTable();
  WCHAR local[kChars + 1] = {}, path[kChars + 1] = {};
  for (int i = 0; i < kSyncFileRows; ++i) {
    if (!SyncFormatLocalPath(local, kChars + 1, rows[i].fileName, ctx) ||
        !SyncExpandSystemDrive(local, path, kChars + 1) || !rows[i].callback(path, s, ctx))
      return 0;
  }
  return 1;
}
