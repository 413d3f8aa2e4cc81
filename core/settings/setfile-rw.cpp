// SetFileReadWrite: one settings-file section read into the context from the
// file's text held in memory, or built in a buffer and written with one
// rewrite of the file.
#include <utility>
#include <vector>

#include "core/model/change-flags.h"
#include "core/model/context-modules.h"
#include "core/model/core-variant.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/settings/modules.h"
#include "core/settings/setfile-key.h"
#include "core/settings/setfile-values.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/profile.h"
#include "tables/item-ids.h"

namespace {

constexpr int kWalkItems = 1290;  // the walk stops here unless device items are asked for
constexpr uint64_t kPresetClass = 0x0C;
constexpr uint64_t kQualityClass = 0x30;
constexpr uint64_t kStampClass = 0xC0;
constexpr uint64_t kStampClassSet = 0x40;

bool In(uint32_t n, uint32_t first, uint32_t last) { return n >= first && n <= last; }

// One operation's state: what it reads from or writes into.
struct Walk {
  DriverContext* ctx;
  HANDLE printer;
  const WCHAR* path;
  const WCHAR* section;
  uint32_t flags;
  bool write;
  const IniText* text;
  const char* body;
  uint32_t cursor;
  IniSectionBuffer* buffer;
  uint32_t offset;
  int result;
  const SetFileForm* form;
  // A plain import: the values taken, for the model's check once all are in.
  std::vector<SetFileTakenValue>* taken;
  // Only look whether the section holds every key; nothing is read.
  bool probe;
};

// Steps 1-4 of the walk: the class filters on the walked row.
bool PassesClassFilters(Walk& w, ItemRecord* r) {
  const uint32_t f = w.flags, n = static_cast<uint32_t>(r->item);
  const bool presetFilter = (f & kSetFilePreset) && ((!w.write || (f & kSetFileDriverSection)) || (f & kSetFileConversion));
  if (presetFilter && !(r->flags & kPresetClass)) return false;
  if ((f & kSetFileQuality) && !(r->flags & kQualityClass)) return false;
  if (f & kSetFileStamp) {
    if (w.form->stampPatternItems && In(n, kItemWdmWmLinePitch, kItemWdmWmSecretPattern)) r->flags |= kStampClassSet;
    if (!(r->flags & kStampClass)) return false;
  } else if (In(n, kItemWdmWmLinePitch, kItemWdmWmSecretPattern)) {
    return false;  // only stamp files hold them: a read would find them missing
  }
  if ((f & kSetFileDeviceDefaults) && !SetFileIsNotHeaderItem(r)) return false;
  return true;
}

// Steps 6-12: the module veto and the item filters.
bool PassesItemFilters(Walk& w, ItemRecord* r) {
  const uint32_t f = w.flags, n = static_cast<uint32_t>(r->item);
  ModuleSlot record[2] = {reinterpret_cast<ModuleSlot>(r), 0};
  CtxBroadcastEvent(w.ctx, kModEventSetFileItem, record);
  if (record[1]) return false;
  if ((f & kSetFileWorkArea) && ItemGetArea(r) != kAreaWork) return false;
  if ((f & kSetFileDeviceItems) && !SetFileIsPrinterOptionItem(r) && !SetFileIsCustomMediaItem(w.ctx, r)) return false;
  // A plain import also leaves out what a plain export never writes, so a
  // file of this driver reads whole.
  if (f == kSetFileRead && (!SetFileIsImportItem(r) || !SetFileIsNotNotifySupportItem(r) || !SetFileIsExportItem(r)))
    return false;
  if ((f & kSetFileCompanion) && !(r->flags & kPresetClass)) return false;
  if (!SetFileIsNotAuthItem(r) || !SetFileIsNotLockInfoItem(n) || !SetFileIsNotSecretItem(r)) return false;
  if ((f & kSetFileDeviceDefaults) && !SetFileIsNotNotifyItem(r)) return false;
  if (f == kSetFileWrite && !SetFileIsExportItem(r)) return false;
  return r->info && r->info->name && r->info->name[0];
}

// True when the section holds the key (an empty value counts as held).
bool SectionHasKey(const Walk& w, const WCHAR* key) {
  if (!w.body) return false;
  WCHAR probe[2] = {};
  uint32_t cursor = 0;
  IniTextGetString(key, u"\x01", probe, 2, w.body, &cursor);
  return probe[0] != 0x01;
}

// Steps 13-17 for one item.
void Transfer(Walk& w, ItemRecord* r) {
  const ItemKeyScope scope(r, w.section, r->info->name);
  if (w.write) {
    if (!StoreWriteItemIni(w.printer, w.ctx, r, w.path, w.buffer, &w.offset)) w.result = 0;
    return;
  }
  if (w.probe) {
    if (!SectionHasKey(w, r->info->name)) w.result = 0;
    return;
  }
  // A plain import judges each value it takes as a value set by hand.
  SetFileTakenValue kept;
  if (w.taken && !SetFileKeepValue(w.ctx, r, &kept)) {
    w.result = 0;
    return;
  }
  const uint32_t at = w.cursor;
  // A present key with an empty text keeps the item's value; only an absent
  // key means the file does not hold the whole section.
  if (!StoreReadItemIni(w.ctx, r, w.path, w.text, &w.cursor) && !SectionHasKey(w, r->info->name)) w.result = 0;
  if (w.taken && !SetFileJudgeRead(w.ctx, std::move(kept), w.body, at, w.taken)) w.result = 0;
}

void WalkItems(Walk& w) {
  const bool freeSize = w.flags & (kSetFileFreeSize | kSetFileSourceFreeSize);
  if (freeSize) {
    // The five free-size items stand in for the first five rows of the walk.
    const uint32_t first = (w.flags & kSetFileSourceFreeSize) ? kItemWdmSrcFreeSizeName : kItemWdmFreeSizeName;
    for (uint32_t n = first; n < first + 5; ++n) {
      ItemRecord* r = ItemFindById(w.ctx, n);
      if (r && PassesClassFilters(w, r) && PassesItemFilters(w, r)) Transfer(w, r);
    }
    return;
  }
  const int16_t count = w.ctx->items.count;
  const int end = (w.flags & kSetFileDeviceItems) ? count : (count < kWalkItems + 1 ? count : kWalkItems + 1);
  for (int i = 1; i < end; ++i) {
    ItemRecord* r = &w.ctx->items.rows[i];
    const uint32_t n = static_cast<uint32_t>(r->item);
    if (In(n, 717, 934)) continue;
    if (!PassesClassFilters(w, r) || !PassesItemFilters(w, r)) continue;
    Transfer(w, r);
  }
}

int SharedCheckHeader(const WCHAR* path, const WCHAR* section, uint32_t flags, DriverContext* ctx, const char* body,
                      IniSectionBuffer* buffer, uint32_t* offset) {
  return SetFileCheckHeader(path, section, flags, nullptr, ctx, body, buffer, offset, true);
}

constexpr SetFileForm kSharedForm{SharedCheckHeader, SetFileCheckLockedItems, true};

}  // namespace

// SetFileReadWrite: the installed library's form, else the shared one.
int SetFileReadWrite(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  const auto form = CoreGetVariant().setFileReadWrite;
  return form ? form(printer, path, flags, ctx) : SetFileReadWriteAs(printer, path, flags, ctx, kSharedForm);
}

int SetFileReadWriteShared(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  return SetFileReadWriteAs(printer, path, flags, ctx, kSharedForm);
}

int SetFileReadWriteAs(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx, const SetFileForm& form) {
  if (!ctx || !ctx->work) return 0;
  CtxSetLastFileStatus(ctx, kSetFileStatusDone);
  if (!ctx->devmode || !StoreIniPathUsable(path)) return 0;
  WCHAR section[261];
  if (!SetFileChooseSection(flags, ctx, section, 261)) return 0;
  std::vector<SetFileTakenValue> taken;
  Walk w{ctx,    printer, path, section, flags, (flags & kSetFileWrite) != 0, nullptr, nullptr, 0, nullptr, 0, 1,
         &form, flags == kSetFileRead ? &taken : nullptr, false};
  IniText* text = nullptr;
  IniSectionBuffer buffer{};
  int result = 0;
  if (!w.write) {
    text = IniLoadFileText(path, 0);
    if (!text) {
      CtxSetLastFileStatus(ctx, kSetFileStatusUnreadable);
      return 0;
    }
    w.text = text;
    w.body = IniTextFindSection(section, text);
  } else {
    if (!IniSectionBufferInit(&buffer) || !IniTextAppendSection(&w.offset, section, &buffer)) {
      IniSectionBufferFree(&buffer);
      return 0;
    }
    w.buffer = &buffer;
  }
  if (!form.checkHeader(path, section, flags, ctx, w.body, w.buffer, &w.offset)) {
    // Writing, the header fails only for want of memory: no status then.
    if (!w.write) CtxSetLastFileStatus(ctx, kSetFileStatusHeader);
    result = w.write ? 0 : 1;
  } else if (flags == kSetFileRead && ItemIsAnyLockSet(ctx) && !form.checkLocks(ctx, path, section, flags)) {
    CtxSetLastFileStatus(ctx, kSetFileStatusLocked);
  } else {
    WalkItems(w);
    if (w.taken && !SetFileCheckTakenValues(ctx, taken)) w.result = 0;
    if (flags == kSetFileRead) ItemSetValue(ctx, kItemQdmPresetNo, 255);
    if (flags == kSetFileWrite) SetFileSavePrinterOptions(path, kSetFileDeviceDefaults, ctx);
    result = w.result;
    if (w.write) {
      // A section with a key that could not be built is not written at all,
      // so the file never holds half a section.
      WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
      if (result) result = IniWriteSectionText(ctx, path, section, buffer.data, w.offset);
    }
    ModuleSlot event[2] = {flags, reinterpret_cast<ModuleSlot>(path)};
    CtxBroadcastEvent(ctx, kModEventSetFileDone, event);
  }
  IniFreeFileText(text);
  IniSectionBufferFree(&buffer);
  return result;
}

// SetFileSectionIsWhole: the walk of the section read with nothing taken.
bool SetFileSectionIsWhole(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  if (!ctx || !ctx->work || !ctx->devmode || !StoreIniPathUsable(path)) return false;
  WCHAR section[261];
  flags |= kSetFileRead;
  if (!SetFileChooseSection(flags, ctx, section, 261)) return false;
  IniText* text = IniLoadFileText(path, 0);
  if (!text) return false;
  Walk w{ctx,   printer, path, section, flags,  false, text, IniTextFindSection(section, text), 0, nullptr, 0, 1,
         &kSharedForm, nullptr, true};
  if (w.body) WalkItems(w);
  IniFreeFileText(text);
  return w.body && w.result;
}
