// The preset list: entries of the settings ini's printer section, loading a
// preset into the context, and the per-preset snapshots the user interface
// compares and restores.
#include <cstring>

#include "core/model/change-flags.h"
#include "core/model/item-option.h"
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kKeyMax = 40;
constexpr uint64_t kSnapshotClasses = 0xCC;  // stored with a preset or a quality

bool InSnapshot(const ItemRecord* r) { return (r->flags & kSnapshotClasses) != 0; }

const WCHAR* Ini(DriverContext* ctx) {
  const WCHAR* ini = IniGetSettingsPath(ctx);
  return ini && ini[0] ? ini : nullptr;
}

int WriteInt(const WCHAR* section, const WCHAR* key, int32_t value, const WCHAR* ini) {
  WCHAR text[16];
  VxFormatW(text, 16, u"%d", value);
  return IniWriteString(section, key, text, ini);
}

// The slot of a preset key, or -1.
int SnapshotSlot(const WCHAR* key) {
  if (!key) return -1;
  WCHAR probe[kKeyMax];
  for (int n = 0; n < kPresetSnapshotSlots; ++n)
    if (PresetFormatKey(probe, kKeyMax, n, 0) && VxView(probe) == VxView(key)) return n;
  return -1;
}

size_t SnapshotSize(DriverContext* ctx) {
  size_t size = 0;
  for (int16_t i = 0; i < ctx->items.count; ++i)
    if (InSnapshot(&ctx->items.rows[i])) size += ItemGetSize(&ctx->items.rows[i]);
  return size;
}

// Copies the flagged fields into the block (store) or back (restore); a
// single-bit item puts back only its own bit.
void CopySnapshot(DriverContext* ctx, BYTE* block, bool restore) {
  size_t at = 0;
  for (int16_t i = 0; i < ctx->items.count; ++i) {
    const ItemRecord* r = &ctx->items.rows[i];
    if (!InSnapshot(r)) continue;
    const uint32_t size = ItemGetSize(r);
    BYTE* field = ItemGetFieldPtr(ctx, r);
    if (field) {
      const uint32_t type = ItemGetType(r);
      if (!restore) {
        std::memcpy(block + at, field, size);
      } else if (ItemTypeIsBit(type)) {
        const uint32_t byte = (type - kItemBitFirst) / 8, bit = 1u << ((type - kItemBitFirst) % 8);
        if (byte < size) field[byte] = static_cast<BYTE>((field[byte] & ~bit) | (block[at + byte] & bit));
      } else {
        std::memcpy(field, block + at, size);
      }
    }
    at += size;
  }
}

// The values the keys of an entry held before an append wrote them (keys
// past the count may still stand from an earlier list), to put back when the
// append fails; a key that was not there is deleted again.
class PriorKeys {
 public:
  void Keep(const WCHAR* section, const WCHAR* key, const WCHAR* ini, uint32_t type) {
    IniReadString(section, key, kAbsent, values_[type], kValueChars, ini);
    kept_[type] = true;
  }
  void PutBack(const WCHAR* section, const WCHAR* key, const WCHAR* ini, uint32_t type) const {
    if (!kept_[type]) return;
    const bool absent = VxView(values_[type]) == VxView(kAbsent);
    IniWriteString(section, key, absent ? nullptr : values_[type], ini);
  }

 private:
  static constexpr uint32_t kValueChars = 1025;
  static constexpr const WCHAR* kAbsent = u"\x01";
  WCHAR values_[3][kValueChars] = {};
  bool kept_[3] = {};
};

}  // namespace

// PresetSyncStamp: the stamp the preset names is loaded while it exists,
// otherwise the stamp function is turned off.
void PresetSyncStamp(DriverContext* ctx) {
  const int32_t s = static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmWmID));
  const bool on = ItemGetOptionId(ctx, kItemQdmFuncSelectWaterMark) != 0;
  if (on && s < StampReadCount(ctx)) {
    const uint64_t kind = ItemGetOptionId(ctx, kItemQdmWmKind);
    if (kind >= 1 && kind <= 3) {
      StampLoadByIndex(ctx, s);
      ItemSetOptionId(ctx, kItemQdmWmID, static_cast<uint64_t>(s));
    }
    return;
  }
  ItemSetOptionId(ctx, kItemQdmFuncSelectWaterMark, 0);
  ItemSetOptionId(ctx, kItemQdmWmID, 0);
}

int32_t PresetReadCount(DriverContext* ctx) {
  const WCHAR* ini = ctx ? Ini(ctx) : nullptr;
  return ini ? IniReadInt(SysGetPrinterName(ctx), u"Count", 0, ini) : 0;
}

int PresetFormatKey(WCHAR* buffer, uint32_t capacity, int32_t n, uint32_t type) {
  if (!buffer) return 0;
  const WCHAR* suffix = type == 1 ? u"Name" : type == 2 ? u"Comment" : u"";
  return VxFormatW(buffer, capacity, u"PresetList%d%s", n, suffix) >= 0 ? 1 : 0;
}

// PresetAppendEntry: the three keys first, so a reader that sees the new count
// finds the entry whole. A key the ini refuses (a name with a line break)
// stops the append, and the keys already written are put back as they were:
// a failed append leaves no half entry behind.
int PresetAppendEntry(DriverContext* ctx, const WCHAR* path, const WCHAR* name, const WCHAR* comment) {
  const WCHAR* ini = ctx ? Ini(ctx) : nullptr;
  const WCHAR* section = ini ? SysGetPrinterName(ctx) : nullptr;
  if (!section || !path) return 0;
  const int32_t n = PresetReadCount(ctx);
  if (n < 0 || n >= kPresetMax) return 0;
  WCHAR key[3][kKeyMax];
  const WCHAR* values[3] = {path, name ? name : u"", comment ? comment : u""};
  PriorKeys prior;
  uint32_t written = 0;
  for (; written < 3; ++written) {
    if (!PresetFormatKey(key[written], kKeyMax, n, written)) break;
    prior.Keep(section, key[written], ini, written);
    if (!IniWriteString(section, key[written], values[written], ini)) break;
  }
  const bool ok = written == 3 && WriteInt(section, u"Count", n + 1, ini);
  if (!ok)
    for (uint32_t type = 0; type <= written && type < 3; ++type) prior.PutBack(section, key[type], ini, type);
  PresetSnapshot(ctx, nullptr, kSnapshotFree);
  return ok ? 1 : 0;
}

int PresetClearList(DriverContext* ctx) {
  const WCHAR* ini = ctx ? Ini(ctx) : nullptr;
  if (!ini) return 0;
  const int ok = WriteInt(SysGetPrinterName(ctx), u"Count", 0, ini);
  PresetSnapshot(ctx, nullptr, kSnapshotFree);
  return ok ? 1 : 0;
}

int PresetReadEntry(DriverContext* ctx, int32_t n, WCHAR* path, WCHAR* name, WCHAR* comment) {
  const WCHAR* ini = ctx ? Ini(ctx) : nullptr;
  if (!ini || n < 0 || n >= PresetReadCount(ctx)) return 0;
  WCHAR* out[3] = {path, name, comment};
  WCHAR key[kKeyMax];
  for (uint32_t type = 0; type < 3; ++type)
    if (out[type] && PresetFormatKey(key, kKeyMax, n, type))
      IniReadString(SysGetPrinterName(ctx), key, u"", out[type], kListPathMax + 1, ini);
  return 1;
}

void PresetLoadByIndex(DriverContext* ctx, int32_t n) {
  if (n < 0 || n >= kPresetMax) return;
  WCHAR key[kKeyMax];
  if (PresetFormatKey(key, kKeyMax, n, 0)) PresetLoadByKey(ctx, key);
}

// PresetLoadByKey: an entry without a path falls back to entry 0.
void PresetLoadByKey(DriverContext* ctx, const WCHAR* key) {
  if (!ctx || !ctx->work || !key) return;
  const WCHAR* ini = Ini(ctx);
  auto* path = static_cast<WCHAR*>(SysAllocZero(2050));
  if (path && ini) {
    const WCHAR* section = SysGetPrinterName(ctx);
    IniReadString(section, key, u"", path, kListPathMax + 1, ini);
    CtxSetLastFileStatus(ctx, kSetFileStatusDone);
    if (!path[0]) IniReadString(section, u"PresetList0", u"", path, kListPathMax + 1, ini);
    SetFileImport(ctx->printer, path, kSetFileUnfiltered | kSetFilePreset, ctx);
  }
  SysFree(path);
  PresetSyncStamp(ctx);
  PresetSnapshot(ctx, key, kSnapshotStore);
  ModRaiseChapterRecheck(ctx);
}

int PresetSnapshot(DriverContext* ctx, const WCHAR* key, uint32_t type) {
  if (!ctx || !ctx->work) return 0;
  void** slots = ctx->work->presetSnapshots;
  if (type == kSnapshotForget || type == kSnapshotFree) {
    for (int n = 0; n < kPresetSnapshotSlots; ++n) {
      if (type == kSnapshotFree) SysFree(slots[n]);
      slots[n] = nullptr;
    }
    return 0;
  }
  const int n = SnapshotSlot(key);
  if (n < 0 || !ctx->devmode) return 0;
  if (type == kSnapshotStore) {
    if (!slots[n] && !(slots[n] = SysAllocZero(SnapshotSize(ctx) + 1))) return 0;
    CopySnapshot(ctx, static_cast<BYTE*>(slots[n]), false);
    return 0;
  }
  if (type != kSnapshotRestore || !slots[n]) return 0;
  CopySnapshot(ctx, static_cast<BYTE*>(slots[n]), true);
  return 1;
}
