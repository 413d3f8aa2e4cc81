// Module 8: administrator locks carried into the preset and user-quality files,
// the lock-information work values, lock defaults by command and the locked
// header/footer font name; and LockSetAdmin, the administrator's way to set or
// lift a lock.
//
// Invariant: a marker key "<name>Lock" stands in a file only while its lock is
// on, and holds the value the file had before the lock.
#include "core/settings/modules-locks.h"

#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/model/value-list.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/memini.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/format.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kText = 260;  // characters of a 520-byte block
constexpr uint32_t kKeyMax = 80;

constexpr LockSetting kTray[] = {{kItemDmDefaultSource, 0}};
constexpr LockSetting kMedia[] = {{kItemQdmMediaType, 0}};
constexpr LockSetting kNup[] = {{kItemQdmFuncSelectNup, 0}, {kItemQdmNUPPOSTKind, 0}, {kItemQdmNUPType, 0}};
constexpr LockSetting kDuplex[] = {{kItemQdmFuncSelectDuplex, 0}, {kItemQdmDuplexType, 0}};
constexpr LockSetting kPrintType[] = {{kItemQdmPrnMethod, 0}};
constexpr LockSetting kResolution[] = {{kItemQdmDstResolutionBoth, 0}};
constexpr LockSetting kColor[] = {{kItemDmColor, 0}};
constexpr LockSetting kHeaderFooter[] = {
    {kItemQdmFuncSelectMargin, 0}, {kItemQdmHFFuncSelectDate, 0}, {kItemQdmHFDatePosi, 0},
    {kItemQdmHFDateForm, 0},       {kItemQdmHFFuncSelectPage, 0}, {kItemQdmHFPageForm, 0},
    {kItemQdmHFFuncSelectString, 0}, {kItemQdmHFStrPosi, 0},     {kItemQdmHFStrForm, 0},
    {kItemQdmHFString, 1},         {kItemWdmHFFont, 0},           {kItemQdmHFFontName, 2},
    {kItemQdmHFFontPoint, 0}};

constexpr LockRow kRows[] = {
    {kItemQdmLock000InfoBitTray, "tray", kTray, 1},
    {kItemQdmLock000InfoBitMedia, "media", kMedia, 1},
    {kItemQdmLock000InfoBitNupKind, "nup", kNup, 3},
    {kItemQdmLock000InfoBitDuplex, "duplex", kDuplex, 2},
    {kItemQdmLock000InfoBitPrintType, "print-method", kPrintType, 1},
    {kItemQdmLock000InfoBitResolution, "resolution", kResolution, 1},
    {kItemQdmLock001InfoBitColor, "color", kColor, 1},
    {kItemQdmLock001InfoBitHeaderFooter, "header-footer", kHeaderFooter, 13},
};

// Lock-information work items and the settings they copy (command 312).
constexpr uint16_t kCapture[][2] = {{1233, kItemDmDefaultSource}, {1234, kItemQdmMediaType},
                                    {1235, kItemQdmNUPPOSTKind},  {1238, kItemQdmPrnMethod},
                                    {1239, kItemQdmLockDstResolutionBoth}, {1240, kItemDmColor}};

// The decimal text of an item's value as the settings files hold it.
void NumberText(DriverContext* ctx, uint32_t item, WCHAR* out, uint32_t capacity) {
  ItemRecord* r = nullptr;
  const uint32_t v = static_cast<uint32_t>(ItemGetValue(ctx, item, &r));
  const uint32_t t = r ? ItemGetType(r) : kItemU32;
  const bool isSigned = t == kItemS8 || t == kItemS16 || t == kItemU32 || ItemTypeIsBit(t);
  VxFormatW(out, capacity, isSigned ? u"%d" : u"%u", v);
}

// A key's value; true when it is a non-empty text.
bool Read(const WCHAR* file, const WCHAR* section, const WCHAR* key, WCHAR* out) {
  out[0] = 0;
  IniReadString(section, key, u"", out, kText, file);
  return out[0] != 0;
}

// True when the key stands in the section, even with an empty value.
bool Exists(const WCHAR* file, const WCHAR* section, const WCHAR* key, WCHAR* out) {
  IniReadString(section, key, u"\x01", out, kText, file);
  if (out[0] == 0x01 && out[1] == 0) {
    out[0] = 0;
    return false;
  }
  return true;
}

bool MarkerName(const WCHAR* name, WCHAR* out) { return name && VxFormatW(out, kKeyMax, u"%sLock", name) >= 0; }

// The five 520-byte blocks of a walk; `ok` false when one is missing.
struct Blocks {
  WCHAR* b[5] = {};
  bool ok = true;
  Blocks() {
    for (WCHAR*& p : b)
      if (!(p = static_cast<WCHAR*>(SysAllocZero(kText * sizeof(WCHAR))))) ok = false;
  }
  ~Blocks() {
    for (WCHAR* p : b) SysFree(p);
  }
  Blocks(const Blocks&) = delete;
  Blocks& operator=(const Blocks&) = delete;
};

// Calls visit(file) for each of the first n files listed under keyFormat in
// the printer section; visit returns false to stop. False when the walk was
// stopped. A file a list may not write (empty, missing, or outside the list
// folders) is visited as null: it reads as a file without keys and is never
// written. A count past what the list holds (`most`) names no further files:
// the ini's count is anyone's to write, so the entries past the list are one
// null visit, as each of them would read.
template <typename Visit>
bool WalkFiles(DriverContext* ctx, const char16_t* keyFormat, int32_t n, int32_t most, WCHAR* file, Visit visit) {
  const WCHAR* ini = IniGetSettingsPath(ctx);
  if (!ini || !ini[0]) return true;
  WCHAR key[kKeyMax];
  for (int32_t i = 0; i < n && i < most; ++i) {
    file[0] = 0;
    if (VxFormatW(key, kKeyMax, keyFormat, i) >= 0) IniReadString(SysGetPrinterName(ctx), key, u"", file, kText, ini);
    if (!visit(ListFileIsWritable(ctx, file) ? file : nullptr)) return false;
  }
  return n <= most || visit(nullptr);
}

// Item 152's companions in a quality file: W and H written from the record of
// the resolution code, or put back from their markers.
void WriteResolutionPair(DriverContext* ctx, const WCHAR* file, const WCHAR* section, const WCHAR* code) {
  int32_t value = 0;
  for (const WCHAR* p = code; *p >= u'0' && *p <= u'9' && value < 100000; ++p) value = value * 10 + (*p - u'0');
  const ResolutionRow* row = CapFindResolution(static_cast<uint16_t>(value));
  if (!row) return;
  WCHAR text[16];
  VxFormatW(text, 16, u"%u", row->dpiX);
  IniWriteString(section, ItemGetName(ctx, kItemQdmDstResolutionW), text, file);
  VxFormatW(text, 16, u"%u", row->dpiY);
  IniWriteString(section, ItemGetName(ctx, kItemQdmDstResolutionH), text, file);
}

void KeepResolutionPair(DriverContext* ctx, const WCHAR* file, const WCHAR* section, WCHAR* value) {
  for (uint32_t item : {kItemQdmDstResolutionW, kItemQdmDstResolutionH}) {
    WCHAR marker[kKeyMax];
    const WCHAR* name = ItemGetName(ctx, item);
    if (MarkerName(name, marker) && Read(file, section, name, value)) IniWriteString(section, marker, value, file);
  }
}

// The markers of W and H go in any case: a marker stands only while the lock does.
void PutBackResolutionPair(DriverContext* ctx, const WCHAR* file, const WCHAR* section, WCHAR* value, bool restore) {
  for (uint32_t item : {kItemQdmDstResolutionW, kItemQdmDstResolutionH}) {
    WCHAR marker[kKeyMax];
    const WCHAR* name = ItemGetName(ctx, item);
    if (!MarkerName(name, marker) || !Read(file, section, marker, value)) continue;
    if (restore) IniWriteString(section, name, value, file);
    IniWriteString(section, marker, nullptr, file);
  }
}

}  // namespace

const LockRow* LockGetRows(int* count) {
  if (count) *count = static_cast<int>(std::size(kRows));
  return kRows;
}

const LockRow* LockFindRow(uint16_t bit) {
  for (const LockRow& row : kRows)
    if (row.bit == bit) return &row;
  return nullptr;
}

const LockRow* LockFindRowByName(const char* name) {
  if (!name) return nullptr;
  for (const LockRow& row : kRows)
    if (lstrcmpiA(row.name, name) == 0) return &row;
  return nullptr;
}

// LockSetAdmin: the right is checked against the caller's own token, never
// skipped (not even for a context made without the administrator test).
int LockSetAdmin(DriverContext* ctx, uint16_t bit, int on) {
  if (!ctx || !ctx->devmode || !LockFindRow(bit)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!SysIsAdministrator()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  if (on && bit == kItemQdmLock000InfoBitResolution)
    ItemSetValue(ctx, kItemQdmLockDstResolutionBoth, ItemGetValue(ctx, kItemQdmDstResolutionBoth));
  if (on && !LockSaveAdminValues(ctx->printer, ctx, bit)) return 0;
  const uint64_t was = ItemGetValue(ctx, bit);
  ItemSetValue(ctx, bit, on ? 1 : 0);
  if (!StoreSaveArea(ctx->printer, ctx, 2, kStoreSaveAll)) {
    const DWORD error = GetLastError();
    ItemSetValue(ctx, bit, was);
    SetLastError(error ? error : ERROR_ACCESS_DENIED);
    return 0;
  }
  CtxBroadcastEvent(ctx, kModEventLockPresets, nullptr);
  CtxBroadcastEvent(ctx, kModEventLockQualities, nullptr);
  return 1;
}

int LockRunCommand(DriverContext* ctx, int16_t command) {
  const uint16_t c = static_cast<uint16_t>(command);
  if (c == 312) {
    LockCaptureValues(ctx);
    return 1;
  }
  if (c == 328) return ItemIsHeaderFooterLocked(ctx) ? (LockLoadHFFontName(ctx), 1) : 0;
  if (c >= 10000 && c <= 11993 && ItemIsLockDefaultOn(ctx)) return LockRestoreItemDefault(ctx, c);
  return 0;
}

void LockRunEvent(DriverContext* ctx, uint32_t event) {
  if (event == kModEventLockPresets) LockWriteToPresets(ctx);
  if (event == kModEventLockQualities) LockWriteToQualities(ctx);
}

void LockCaptureValues(DriverContext* ctx) {
  for (const auto& pair : kCapture) ItemSetValue(ctx, pair[0], ItemGetValue(ctx, pair[1]));
}

// LockRestoreItemDefault: without a lock-default copy there is nothing to put
// back, and the setting is left alone rather than cleared.
int LockRestoreItemDefault(DriverContext* ctx, uint16_t command) {
  const LockCommandRow* row = LockFindCommand(command);
  ItemRecord* r = row && ctx ? ItemFindById(ctx, row->item) : nullptr;
  if (!r || !ctx->lockDefaultDevmode) return 0;
  const uint32_t type = ItemGetType(r);
  if (ItemTypeIsNumber(type) || ItemTypeIsBit(type)) {
    ItemWriteValue(ctx, r, ItemReadLockDefaultValue(ctx, r));
  } else if (const BYTE* field = ItemGetLockDefaultFieldPtr(ctx, r)) {
    ItemWriteBytes(ctx, r, field);
  }
  return 1;
}

// LockLoadHFFontName: the item's own size bounds the copy (the narrow text of
// up to 33 bytes does not fit its 32-byte field).
int LockLoadHFFontName(DriverContext* ctx) {
  if (!ctx || !ItemIsHeaderFooterLocked(ctx)) return 0;
  WCHAR name[kText + 1] = {};
  if (!SysGetPrinterData(ctx->printer, name, kText * sizeof(WCHAR), u"LockHFChoiceFontDataName")) return 0;
  name[kText] = 0;
  char narrow[34] = {};
  SysWideToAnsi(narrow, name, 33);
  narrow[33] = 0;
  WCHAR wide[34] = {};
  SysAnsiToWide(wide, narrow, 34);
  if (ItemRecord* r = ItemFindById(ctx, kItemQdmHFFontName)) ItemWriteText(ctx, r, wide);
  return 1;
}

int LockWriteToPresets(DriverContext* ctx) {
  if (!ctx) return 0;
  const int32_t n = PresetReadCount(ctx);
  for (const LockRow& row : kRows) {
    if (row.bit == kItemQdmLock000InfoBitResolution) continue;  // quality files only
    const uint64_t locked = ItemGetValue(ctx, row.bit);
    for (int k = 0; k < row.count; ++k) {
      const LockSetting& s = row.settings[k];
      if (s.text) LockWritePresetText(ctx, s.item, locked, s.text == 2);
      else LockWritePresetItem(ctx, s.item, locked, n);
    }
  }
  return 1;
}

int LockWritePresetItem(DriverContext* ctx, uint32_t item, uint64_t locked, int32_t n) {
  Blocks m;
  const WCHAR* name = ctx ? ItemGetName(ctx, item) : nullptr;
  WCHAR marker[kKeyMax];
  if (!m.ok || !MarkerName(name, marker)) return 1;
  WCHAR *file = m.b[0], *value = m.b[1], *saved = m.b[2], *current = m.b[3];
  NumberText(ctx, item, current, kText);
  WalkFiles(ctx, u"PresetList%d", n, kPresetMax, file, [&](const WCHAR* path) {
    if (!path) return true;
    const WCHAR* section = SysGetPrinterName(ctx);
    const bool hasValue = Read(path, section, name, value);
    const bool hasMarker = Read(path, section, marker, saved);
    if (locked) {
      if (!hasValue) return true;
      if (!hasMarker) IniWriteString(section, marker, value, path);
      if (VxView(value) != VxView(current)) IniWriteString(section, name, current, path);
    } else if (hasMarker) {
      if (VxView(saved) != VxView(current)) IniWriteString(section, name, saved, path);
      IniWriteString(section, marker, nullptr, path);
    }
    return true;
  });
  return 1;
}

// LockWritePresetText: a text marker counts as present when its key stands,
// even empty, so an empty saved text is neither taken over on a second lock
// nor left behind on unlock.
int LockWritePresetText(DriverContext* ctx, uint32_t item, uint64_t locked, bool restoreOnUnlock) {
  Blocks m;
  const WCHAR* name = ctx ? ItemGetName(ctx, item) : nullptr;
  WCHAR marker[kKeyMax];
  ItemRecord* r = ctx ? ItemFindById(ctx, item) : nullptr;
  if (!m.ok || !r || !MarkerName(name, marker)) return 1;
  WCHAR *file = m.b[0], *value = m.b[1], *saved = m.b[2], *current = m.b[3];
  ItemReadText(ctx, r, current, kText);
  WalkFiles(ctx, u"PresetList%d", PresetReadCount(ctx), kPresetMax, file, [&](const WCHAR* path) {
    if (!path) return true;
    const WCHAR* section = SysGetPrinterName(ctx);
    const bool hasMarker = Exists(path, section, marker, saved);
    if (locked) {
      if (!hasMarker) {
        Read(path, section, name, value);
        IniWriteString(section, marker, value, path);
      }
      IniWriteString(section, name, current, path);
    } else if (hasMarker) {
      if (restoreOnUnlock) IniWriteString(section, name, saved, path);
      IniWriteString(section, marker, nullptr, path);
    }
    return true;
  });
  return 1;
}

int LockWriteToQualities(DriverContext* ctx) {
  if (!ctx) return 0;
  const int32_t n = QualityReadCount(ctx);
  const uint64_t locked = ItemGetValue(ctx, kItemQdmLock000InfoBitResolution);
  if (LockWriteQualityItem(ctx, kItemQdmDstResolutionBoth, locked, n)) return 1;
  LockWriteQualityItem(ctx, kItemQdmDstResolutionW, locked, n);
  LockWriteQualityItem(ctx, kItemQdmDstResolutionH, locked, n);
  return 1;
}

int LockWriteQualityItem(DriverContext* ctx, uint32_t item, uint64_t locked, int32_t n) {
  Blocks m;
  const WCHAR* name = ctx ? ItemGetName(ctx, item) : nullptr;
  WCHAR marker[kKeyMax];
  if (!m.ok || !MarkerName(name, marker)) return 1;
  WCHAR *file = m.b[0], *value = m.b[1], *saved = m.b[2], *current = m.b[3], *other = m.b[4];
  const bool both = item == kItemQdmDstResolutionBoth;
  NumberText(ctx, item, current, kText);
  // For item 152 the first file without a value (one that reads nothing
  // included) ends the walk, and the caller goes on with W and H.
  const bool whole = WalkFiles(ctx, u"QualityList%d", n, kQualityMax, file, [&](const WCHAR* path) {
    if (!path) return !both;
    const WCHAR* section = SysGetPrinterName(ctx);
    const bool hasValue = Read(path, section, name, value);
    if (both && !hasValue) return false;
    const bool hasMarker = Read(path, section, marker, saved);
    if (locked) {
      if (!hasValue) return true;
      if (!hasMarker) {
        IniWriteString(section, marker, value, path);
        if (both) KeepResolutionPair(ctx, path, section, other);
      }
      if (VxView(value) != VxView(current)) {
        IniWriteString(section, name, current, path);
        if (both) WriteResolutionPair(ctx, path, section, current);
      }
    } else if (hasMarker) {
      const bool differs = VxView(saved) != VxView(current);
      if (differs) IniWriteString(section, name, saved, path);
      if (both) PutBackResolutionPair(ctx, path, section, other, differs);
      IniWriteString(section, marker, nullptr, path);
    }
    return true;
  });
  return whole ? 1 : 0;
}
