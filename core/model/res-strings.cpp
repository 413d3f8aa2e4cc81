// Resource strings: the language bundle of a context, numbered strings, their
// decorations and the number texts of the labels (res-strings.h).
#include "core/model/res-strings.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "core/model/change-flags.h"
#include "core/model/core-variant.h"
#include "core/model/context-modules.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/language.h"
#include "core/model/module-events.h"
#include "core/model/predicates.h"
#include "core/model/context.h"
#include "core/settings/lists.h"
#include "core/settings/modules-custom-size.h"
#include "core/model/sys-services.h"
#include "core/model/units.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

namespace {

// Dialogs whose custom-size fields the range texts describe.
constexpr int32_t kDialogFreeSize = 1017;
constexpr int32_t kDialogCustomSize = 1041;
constexpr uint32_t kFirstFreeSizeLabel = 109;
constexpr uint32_t kWorkChars = 1025;

constexpr ResDecorationRow Row(uint32_t id, uint16_t item, uint32_t kind) { return {id, item, kind}; }

// The decoration table: 79 rows and the end row.
constexpr ResDecorationRow kRows[kResDecorationRows + 1] = {
    // Post-processing tray names: three groups of wdmPrintPostTray1Name-9Name (1494-1502).
    Row(29, 1494, 1), Row(30, 1495, 1), Row(31, 1496, 1), Row(32, 1497, 1), Row(33, 1498, 1), Row(34, 1499, 1),
    Row(35, 1500, 1), Row(36, 1501, 1), Row(37, 1502, 1),
    Row(813, 1494, 1), Row(814, 1495, 1), Row(815, 1496, 1), Row(816, 1497, 1), Row(817, 1498, 1),
    Row(818, 1499, 1), Row(819, 1500, 1), Row(820, 1501, 1), Row(821, 1502, 1),
    Row(50017, 1494, 1), Row(50018, 1495, 1), Row(50019, 1496, 1), Row(50020, 1497, 1), Row(50021, 1498, 1),
    Row(50022, 1499, 1), Row(50023, 1500, 1), Row(50024, 1501, 1), Row(50025, 1502, 1),
    // Free sizes 0-9 and the two custom sizes.
    Row(109, 0, 2), Row(110, 0, 2), Row(111, 0, 2), Row(112, 0, 2), Row(113, 0, 2), Row(114, 0, 2),
    Row(115, 0, 2), Row(116, 0, 2), Row(117, 0, 2), Row(118, 0, 2),
    Row(752, 0, 2), Row(13379, 0, 2), Row(753, 0, 2), Row(13383, 0, 2),
    // Unit names.
    Row(153, 0, 3), Row(154, 0, 3),
    // Texts of the feature modules.
    Row(565, 0, 4), Row(566, 0, 4), Row(567, 0, 4), Row(568, 0, 4), Row(569, 0, 4), Row(570, 0, 4),
    Row(571, 0, 4), Row(572, 0, 4), Row(573, 0, 4), Row(574, 0, 4), Row(575, 0, 4), Row(576, 0, 4),
    Row(577, 0, 4), Row(578, 0, 4), Row(579, 0, 4), Row(580, 0, 4),
    // Custom paper length and width ranges.
    Row(13273, 0, 5), Row(13274, 0, 5), Row(13275, 0, 5), Row(13276, 0, 5),
    // Custom media names: wdmCustomMedia1Name-16Name (1553-1568).
    Row(13708, 1553, 6), Row(13709, 1554, 6), Row(13710, 1555, 6), Row(13711, 1556, 6), Row(13712, 1557, 6),
    Row(13713, 1558, 6), Row(13714, 1559, 6), Row(13715, 1560, 6), Row(13716, 1561, 6), Row(13717, 1562, 6),
    Row(13718, 1563, 6), Row(13719, 1564, 6), Row(13720, 1565, 6), Row(13721, 1566, 6), Row(13722, 1567, 6),
    Row(13723, 1568, 6),
    Row(0, 0, 0),
};

const ResDecorationRow* FindRow(uint32_t id) {
  for (const ResDecorationRow* r = kRows; r->id != 0; ++r)
    if (r->id == id) return r;
  return nullptr;
}

// Appends as much of `text` as fits; the buffer stays terminated.
void Append(WCHAR* buffer, uint32_t capacity, std::u16string_view text) {
  if (!buffer || capacity == 0) return;
  const size_t len = std::min<size_t>(VxWideLen(buffer), capacity - 1);
  VxWideCopy(buffer + len, capacity - len, text);
}

void Replace(WCHAR* buffer, uint32_t capacity, std::u16string_view text) { VxWideCopy(buffer, capacity, text); }

// The current unit's name, read plain (at most 16 characters).
void UnitName(DriverContext* ctx, WCHAR (&name)[kResUnitNameMax + 1]) {
  name[0] = 0;
  if (HMODULE lib = ResLoadLanguageDll(ctx))
    LoadStringW(lib, UnitIsMetric(ctx) ? kResMetricUnitName : kResInchUnitName, name, std::size(name));
}

// "(w x l" in the display unit, the unit name and ")"; then the decimal comma.
void AppendDimensions(DriverContext* ctx, int32_t width, int32_t length, WCHAR* buffer, uint32_t capacity) {
  WCHAR text[64];
  if (UnitIsMetric(ctx))
    VxFormatW(text, std::size(text), u"(%ld.%01d x %ld.%01d", width / 10, width % 10, length / 10, length % 10);
  else
    VxFormatW(text, std::size(text), u"(%ld.%02d x %ld.%02d", width / 100, width % 100, length / 100, length % 100);
  Append(buffer, capacity, text);
  WCHAR unit[kResUnitNameMax + 1];
  UnitName(ctx, unit);
  Append(buffer, capacity, unit);
  Append(buffer, capacity, u")");
  if (ResUsesDecimalComma(ctx)) ResApplyDecimalComma(buffer);
}

// A value moved into [min, max]: above the maximum it becomes the maximum,
// else below the minimum the minimum.
int32_t Clamp(int32_t v, int32_t min, int32_t max) { return v > max ? max : (v < min ? min : v); }

void DecorateSize(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity) {
  if (id >= kFirstFreeSizeLabel && id < kFirstFreeSizeLabel + 10) {
    // Without its record (the free sizes not read yet) the label stays as loaded.
    if (const FreeSizeRecord* r = FreeSizeGetRecord(ctx, static_cast<int>(id - kFirstFreeSizeLabel)))
      ResFormatFreeSizeLabel(ctx, *r, buffer, capacity);
    return;
  }
  const bool input = id == 752 || id == 13379;
  int32_t width = UnitGetItemInDisplay(ctx, input ? kItemQdmPaperFreeSizeWidth : kItemQdmPrintFreeSizeWidth, 0);
  int32_t length = UnitGetItemInDisplay(ctx, input ? kItemQdmPaperFreeSizeLength : kItemQdmPrintFreeSizeLength, 0);
  AppendDimensions(ctx, width, length, buffer, capacity);
}

void DecorateModuleText(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity) {
  ResModuleTextRequest request{static_cast<int64_t>(id), buffer, capacity};
  CtxBroadcastEvent(ctx, kModEventModuleText, &request);
  if (capacity > 0) buffer[capacity - 1] = 0;  // whatever a module wrote ends inside the buffer
}

// The format filled with two values at its first two "%s"; "%%" gives "%",
// any other "%" stays as it is.
void FillTwoFields(const WCHAR* format, const WCHAR* first, const WCHAR* second, WCHAR* out, uint32_t capacity) {
  Replace(out, capacity, u"");
  int used = 0;
  for (const WCHAR* p = format; *p; ++p) {
    if (p[0] == u'%' && p[1] == u's' && used < 2) {
      Append(out, capacity, used++ == 0 ? first : second);
      ++p;
    } else if (p[0] == u'%' && p[1] == u'%') {
      Append(out, capacity, u"%");
      ++p;
    } else {
      Append(out, capacity, std::u16string_view(p, 1));
    }
  }
}

void DecorateRange(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity) {
  auto* format = static_cast<WCHAR*>(SysAllocZero(kWorkChars * sizeof(WCHAR)));
  auto* low = static_cast<WCHAR*>(SysAllocZero(kWorkChars * sizeof(WCHAR)));
  auto* high = static_cast<WCHAR*>(SysAllocZero(kWorkChars * sizeof(WCHAR)));
  if (format && low && high) {
    VxWideCopy(format, kWorkChars, VxView(buffer));
    int32_t tray = 0, orientation = 0, max = 0, min = 0;
    bool known = true;
    if (ctx->dialogId == kDialogFreeSize) {
      tray = static_cast<int32_t>(ItemGetValue(ctx, kItemWdmFreeSizeTray));
      orientation = static_cast<int32_t>(ItemGetValue(ctx, kItemWdmFreeSizeOrient));
    } else if (ctx->dialogId == kDialogCustomSize) {
      const bool paper = ItemGetValue(ctx, kItemWdmInputFreeSizeType) == 1;
      tray = static_cast<int32_t>(ItemGetValue(ctx, paper ? kItemQdmPaperFreeSizeTray : kItemQdmPrintFreeSizeTray));
      orientation = static_cast<int32_t>(ItemGetValue(ctx, paper ? kItemQdmPaperFreeSizeOrient : kItemQdmPrintFreeSizeOrient));
    } else {
      known = false;
    }
    // No limits for the tray: shown as the empty range, like another dialog.
    const int length = id == 13273 || id == 13274;
    if (known && CustomSizeGetTrayLimits(ctx, tray, orientation, &max, &min, length)) {
      ResFormatRangeValue(ctx, UnitGetItemInDisplay(ctx, 0, min), low, kWorkChars);
      ResFormatRangeValue(ctx, UnitGetItemInDisplay(ctx, 0, max), high, kWorkChars);
    } else {
      const WCHAR* empty = UnitIsMetric(ctx) ? u"0" : u"0.00";
      VxWideCopy(low, kWorkChars, empty);
      VxWideCopy(high, kWorkChars, empty);
    }
    FillTwoFields(format, low, high, buffer, capacity);
  }
  SysFree(format);
  SysFree(low);
  SysFree(high);
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A user-defined medium's name; only with the custom-media build feature.
void DecorateCustomMedia(DriverContext* ctx, const ResDecorationRow& row, WCHAR* buffer, uint32_t capacity) {
  if (!BuildHasFeature(ctx, 5) || !BuildHasFeatureBit(12) || !ModelHasFeature(ctx, 1) || capacity == 0) return;
  WCHAR name[257] = {};
  ItemReadText(ctx, ItemFindById(ctx, row.item), name, std::size(name));
  if (!name[0]) return;
  char narrow[257] = {};
  SysWideToAnsi(narrow, name, 256);
  size_t len = std::char_traits<char>::length(narrow);
  if (len >= capacity) {
    // Cut before capacity - 1 bytes; a double-byte character that would end at
    // or after capacity - 2 goes whole.
    size_t keep = 0;
    while (keep < len && keep < capacity - 1) {
      size_t step = IsLeadByte(static_cast<unsigned char>(narrow[keep])) ? 2 : 1;
      if (step == 2 && keep + 1 >= capacity - 2) break;
      keep += step;
    }
    narrow[std::min<size_t>(keep, 256)] = 0;
  }
  WCHAR wide[257] = {};
  SysAnsiToWide(wide, narrow, static_cast<int>(std::size(wide)));
  Replace(buffer, capacity, wide);
}

}  // namespace

const ResDecorationRow* ResGetDecorationTable() { return kRows; }

// ResLoadLanguageDll: a bundle of strings, dialogs and pictures, so it is loaded
// as a data file and never run.
HMODULE ResLoadLanguageDll(DriverContext* ctx) {
  if (!ctx) return nullptr;
  if (!ctx->languageLibrary) {
    // A context being created asks once per path; a missing bundle is asked
    // for again at every later request. The path is made of the driver folder
    // (asked once while created), the library name and the language code, so
    // the same name and code as the missing bundle's are the same miss.
    WorkArea* w = ctx->work;
    const bool creating = w && w->creating;
    const WCHAR* name = creating ? ResGetLanguageDllName(ctx) : nullptr;
    const WCHAR* code = creating ? ResGetLanguageCode(ctx) : nullptr;
    if (creating && w->creatingMissingBundle[0] && w->creatingMissingName[0] && name && code &&
        VxView(name) == VxView(w->creatingMissingName) && VxView(code) == VxView(w->creatingMissingCode))
      return nullptr;
    WCHAR path[261];
    const WCHAR* p = ResGetLanguageDllPath(ctx);
    if (!p || !VxWideCopy(path, std::size(path), p)) return nullptr;
    if (creating && VxView(path) == VxView(w->creatingMissingBundle)) return nullptr;
    ctx->languageLibrary = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!ctx->languageLibrary && creating) {
      VxWideCopy(w->creatingMissingBundle, std::size(w->creatingMissingBundle), path);
      if (!name || !code || !VxWideCopy(w->creatingMissingName, std::size(w->creatingMissingName), name) ||
          !VxWideCopy(w->creatingMissingCode, std::size(w->creatingMissingCode), code))
        w->creatingMissingName[0] = 0;
    }
  }
  return ctx->languageLibrary;
}

void ResFreeLanguageDlls(DriverContext* ctx) {
  if (!ctx) return;
  if (ctx->languageLibrary) FreeLibrary(ctx->languageLibrary);
  if (ctx->secondLibrary) FreeLibrary(ctx->secondLibrary);
  ctx->languageLibrary = ctx->secondLibrary = nullptr;
}

void ResLoadString(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity, int decorate) {
  CoreGetVariant().resLoadString(ctx, id, buffer, capacity, decorate);
}

void ResLoadStringShared(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity, int decorate) {
  if (!buffer || capacity == 0) return;
  buffer[0] = 0;
  HMODULE lib = ResLoadLanguageDll(ctx);
  if (!lib) return;
  LoadStringW(lib, id, buffer, static_cast<int>(std::min<uint32_t>(capacity, INT_MAX)));
  if (decorate) ResDecorateString(ctx, id, buffer, capacity);
}

void ResDecorateString(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity) {
  const ResDecorationRow* row = FindRow(id);
  if (!ctx || !row || !buffer || capacity == 0) return;
  switch (row->kind) {
    case kResDecorTrayName: {
      WCHAR name[257] = {};
      ItemReadText(ctx, ItemFindById(ctx, row->item), name, std::size(name));
      Append(buffer, capacity, u":");
      Append(buffer, capacity, name);
      break;
    }
    case kResDecorSize: DecorateSize(ctx, id, buffer, capacity); break;
    case kResDecorUnitName: {
      WCHAR unit[kResUnitNameMax + 1];
      UnitName(ctx, unit);
      Replace(buffer, capacity, unit);
      break;
    }
    case kResDecorModuleText: DecorateModuleText(ctx, id, buffer, capacity); break;
    case kResDecorRange: DecorateRange(ctx, id, buffer, capacity); break;
    case kResDecorCustomMedia: DecorateCustomMedia(ctx, *row, buffer, capacity); break;
    default: break;
  }
}

void ResFillStringVariable(DriverContext* ctx, uint32_t id, WCHAR* buffer, uint32_t capacity) {
  ResDecorateString(ctx, id, buffer, capacity);
}

// ResFormatFreeSizeLabel: the dimensions are the record's, clamped into the
// limits of its tray and orientation when there are any.
void ResFormatFreeSizeLabel(DriverContext* ctx, const FreeSizeRecord& record, WCHAR* buffer, uint32_t capacity) {
  int32_t width = record.width, length = record.length, max = 0, min = 0;
  if (CustomSizeGetTrayLimits(ctx, record.tray, record.orientation, &max, &min, 0)) width = Clamp(width, min, max);
  if (CustomSizeGetTrayLimits(ctx, record.tray, record.orientation, &max, &min, 1)) length = Clamp(length, min, max);
  char name[64] = {};
  std::copy_n(record.name, 63, name);  // the record's text may fill its field
  WCHAR wide[64] = {};
  SysAnsiToWide(wide, name, static_cast<int>(std::size(wide)));
  Replace(buffer, capacity, wide);
  AppendDimensions(ctx, UnitGetItemInDisplay(ctx, 0, width), UnitGetItemInDisplay(ctx, 0, length), buffer, capacity);
}

// ResFormatFixedPoint: decimals = times the scale divides by 10 while above 1.
void ResFormatFixedPoint(WCHAR* buffer, uint32_t capacity, uint32_t scale, int32_t value, DriverContext* ctx) {
  if (!buffer || capacity == 0) return;
  int decimals = 0;
  for (uint32_t s = scale; s > 1; s /= 10) ++decimals;
  // The sign is shown for any negative value; a signed-edit item is the usual
  // reason for one.
  const bool minus = value < 0;
  const int64_t magnitude = minus ? -int64_t{value} : int64_t{value};
  WCHAR text[40];
  static const WCHAR* const kFormats[] = {u"%ld.%01u", u"%ld.%02u", u"%ld.%03u", u"%ld.%04u"};
  static const uint32_t kPowers[] = {10, 100, 1000, 10000};
  if (decimals >= 1 && decimals <= 4) {
    const uint32_t p = kPowers[decimals - 1];
    VxFormatW(text + 1, std::size(text) - 1, kFormats[decimals - 1], static_cast<int32_t>(magnitude / p),
              static_cast<uint32_t>(magnitude % p));
  } else {
    VxFormatW(text + 1, std::size(text) - 1, u"%lld", static_cast<long long>(magnitude));
  }
  if (ResUsesDecimalComma(ctx)) ResApplyDecimalComma(text + 1);
  text[0] = u'-';
  Replace(buffer, capacity, minus ? text : text + 1);
}

void ResFormatRangeValue(DriverContext* ctx, int32_t value, WCHAR* buffer, uint32_t capacity) {
  const bool metric = UnitIsMetric(ctx);
  ResFormatFixedPoint(buffer, capacity, metric ? 10 : 100, value, ctx);
  size_t len = VxWideLen(buffer);
  if (metric && len >= 2 && buffer[len - 1] == u'0') buffer[len - 2] = 0;
}

void ResApplyDecimalComma(WCHAR* text) {
  if (!text) return;
  for (size_t i = VxWideLen(text); i-- > 0;) {
    if (text[i] == u'(') break;
    if (text[i] == u'.') text[i] = u',';
  }
}

// SysOpenBitmapFile: the 4 bytes at offset 14 are the size of the info header
// that follows the 14-byte file header.
int SysOpenBitmapFile(const WCHAR* path, HFILE* file) {
  if (!path || !file) return 0;
  // A path cut to fit, or one the code page cannot hold, would name another
  // file: refuse it.
  char narrow[260] = {};
  WCHAR back[261] = {};
  int n = SysWideToAnsi(narrow, path, static_cast<int>(std::size(narrow)));
  if (n <= 0 || narrow[n - 1] != 0 || SysAnsiToWide(back, narrow, static_cast<int>(std::size(back))) <= 0 ||
      VxView(back) != VxView(path)) {
    *file = HFILE_ERROR;
    return 0;
  }
  *file = _lopen(narrow, OF_READ);
  if (*file == HFILE_ERROR) return 0;
  uint32_t size = 0;
  if (_llseek(*file, 14, 0) == 14 && _lread(*file, &size, 4) == 4 && size == 40) return 1;
  _lclose(*file);
  *file = HFILE_ERROR;
  return 0;
}
