// The watermark statuses (16, 17).
//
// Status 16's struct, by byte offset (narrow texts with their terminator):
//   +4 kind, +8 position, +12 opaque, +16 page choice, +20 font style,
//   +24 frame effect, +28 colour, +32 density, +36 size (font points, or an
//   image's scale), +40 angle, +44 text[33], +77 font name[32], +109 file of
//   an image or overlay, or a pattern's name[260];
//   version 2: +372 line pitch, +376 text pattern, +380 tile pattern, +384
//   tile colour, +388 tile density, +392 tile mask, +396 bit 0 rotate tiles,
//   +400 pattern number, +404 and +408 unused;
//   version 3: +412 print in two planes, +416 order choice.
// A text watermark is kind 1, or kind 128 with a text; the pattern fields
// apply to kind 128 with a text only.
#include "query/api/status-watermark.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/no-throw.h"
#include "core/model/snapshot.h"
#include "core/model/value-list.h"
#include "core/settings/lists.h"
#include "query/api/caps-dispatch.h"
#include "query/api/caps-ids.h"
#include "query/api/session.h"
#include "query/api/shared-tables.h"
#include "query/api/status-handlers.h"
#include "query/api/value-checks.h"
#include "query/api/versions.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kKindAt = 4, kPositionAt = 8, kOpaqueAt = 12, kPageAt = 16, kStyleAt = 20, kEffectAt = 24,
                   kColourAt = 28, kDensityAt = 32, kSizeAt = 36, kAngleAt = 40;
constexpr uint32_t kLinePitchAt = 372, kTextPatternAt = 376, kTilePatternAt = 380, kTileColourAt = 384,
                   kTileDensityAt = 388, kTileMaskAt = 392, kRotateAt = 396, kPatternNumberAt = 400,
                   kUnusedAt = 404, kUnused2At = 408;
constexpr uint32_t kTwoPlaneAt = 412, kOrderAt = 416;

// The narrow text fields.
struct TextField {
  uint32_t at, bytes;
};
constexpr TextField kTextField{44, 33}, kFontField{77, 32}, kFileField{109, 260};
constexpr uint32_t kUnusedBytesAt = 369, kUnusedBytes = 3;
// A pattern's name holds at most this many bytes.
constexpr size_t kPatternNameMax = 32;

// Value ranges the handlers test themselves.
constexpr uint32_t kPercentMax = 100, kAngleMax = 359, kPitchMax = 999, kSizeMax = 999;
constexpr uint32_t kFontPointsMin = 6, kImageScaleMin = 30;
// Positions a turned text may take: the centre, and the centre tiled.
constexpr uint32_t kPositionCentre = 0, kPositionCentreTile = 64;
// Background pattern colours: black, cyan, magenta.
constexpr uint32_t kPatternColours[] = {0, 4, 5};
// wdmWmTileRotate of turned tiles.
constexpr uint32_t kTilesTurned = 2;

// Kind 128 needs this interface version, struct version 2 and the driver
// ini's optional function bit 0.
constexpr int32_t kPatternVersion = 3;
// The two-plane kinds (capability 77: 1 text, 2 image) and the order choice
// (capability 78) come with struct version 3.
constexpr uint32_t kCapsTwoPlaneKinds = 77, kCapsOrderChoice = 78;
constexpr uint32_t kCapsWatermarkIds = 32;
constexpr uint32_t kSwitchAt = 28;
constexpr int32_t kChoiceSize = 32;

// Last errors of status 16.
constexpr int32_t kErrorStructVersion = 6;
constexpr int32_t kErrorFont = 8;
constexpr int32_t kErrorNoApiWatermark = 9;
constexpr int32_t kErrorFile = 10;
constexpr int32_t kErrorCharacters = 11;
constexpr int32_t kErrorGeneral = 100;

uint32_t Word(const void* value, uint32_t at) { return ApiValueWord(value, at); }
bool AtMost(const void* value, uint32_t at, uint32_t max) { return Word(value, at) <= max; }
bool Within(const void* value, uint32_t at, uint32_t min, uint32_t max) {
  return Word(value, at) >= min && Word(value, at) <= max;
}
bool Listed(uint32_t item, const void* value, uint32_t at) {
  return ItemIsValueAllowed(static_cast<uint16_t>(item), static_cast<int32_t>(Word(value, at)));
}

// The caller's text in a field, or an empty view when it does not end inside
// the field (*terminated false).
std::string_view FieldText(const void* value, TextField f, bool* terminated) {
  const char* p = static_cast<const char*>(value) + f.at;
  const void* end = std::memchr(p, 0, f.bytes);
  *terminated = end != nullptr;
  return end ? std::string_view(p, static_cast<const char*>(end) - p) : std::string_view();
}

// Text a job may carry as a quoted command value: no '"', no control byte.
bool IsQuotable(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == '"') return false;
  }
  return true;
}

void WriteText(DriverContext* ctx, uint32_t item, std::string_view text) {
  if (ItemRecord* r = ItemFindById(ctx, item)) ItemWriteNarrowText(ctx, r, text.data(), text.size());
}

// The item's narrow text into a field of the caller's struct, cut without
// splitting a double-byte character and always terminated.
void ReadText(DriverContext* ctx, uint32_t item, void* value, TextField f) {
  char* out = static_cast<char*>(value) + f.at;
  std::memset(out, 0, f.bytes);
  const ItemRecord* r = ItemFindById(ctx, item);
  const BYTE* field = r ? ItemGetFieldPtr(ctx, r) : nullptr;
  if (!field) return;
  const auto* text = reinterpret_cast<const char*>(field);
  std::string_view view(text, strnlen(text, ItemGetSize(r)));
  std::memcpy(out, view.data(), AnsiFit(view, f.bytes - 1));
}

bool NarrowTextEmpty(DriverContext* ctx, uint32_t item) {
  const ItemRecord* r = ItemFindById(ctx, item);
  const BYTE* field = r ? ItemGetFieldPtr(ctx, r) : nullptr;
  return !field || field[0] == 0;
}

// Watermark 256's text and file items start empty on every write and read.
void EmptyTextAndFile(DriverContext* ctx) {
  WriteText(ctx, kItemWdmWmChar, "");
  WriteText(ctx, kItemWdmWmImage, "");
}

// Which kinds the printer offers two-plane printing for (capability 77).
struct TwoPlaneOffer {
  bool text = false, image = false;
  bool For(uint32_t kind) const { return kind == kWatermarkText ? text : kind == kWatermarkImage && image; }
};
// False when the list cannot be allocated.
bool ReadTwoPlaneOffer(DriverContext* ctx, TwoPlaneOffer* offer) {
  *offer = {};
  int32_t n = ApiGetCaps(ctx, kCapsTwoPlaneKinds, nullptr);
  if (n <= 0) return true;
  std::vector<int32_t> kinds;
  if (!NoThrowRan([&] { kinds.resize(static_cast<size_t>(n)); })) return false;
  n = ApiGetCaps(ctx, kCapsTwoPlaneKinds, kinds.data(), static_cast<uint32_t>(kinds.size()));
  for (int32_t i = 0; i < n && static_cast<size_t>(i) < kinds.size(); ++i) {
    offer->text = offer->text || kinds[static_cast<size_t>(i)] == static_cast<int32_t>(kWatermarkText);
    offer->image = offer->image || kinds[static_cast<size_t>(i)] == static_cast<int32_t>(kWatermarkImage);
  }
  return true;
}
bool OrderChoiceOffered(DriverContext* ctx) { return ApiGetCaps(ctx, kCapsOrderChoice, nullptr) != 0; }

// The colour preset's red, green and blue (index 7 has none: left as is).
void WriteColour(DriverContext* ctx, uint32_t item, uint32_t index) {
  ItemSetValue(ctx, item, index);
  if (const WatermarkColour* c = ApiFindWatermarkColour(index)) {
    ItemSetValue(ctx, item + 1, c->red);
    ItemSetValue(ctx, item + 2, c->green);
    ItemSetValue(ctx, item + 3, c->blue);
  }
}

// What a set read from the caller's struct.
struct Definition {
  uint32_t version, kind;
  bool textKind;
  std::string_view text, font, file;
  TwoPlaneOffer offer;
  bool order;
};

// Step 6: the fields by the kind's rules; true when every one passes (the
// last error stays 7 unless a more precise code applies).
bool FieldsPass(DriverContext* ctx, void* value, const Definition& d) {
  const uint32_t kind = d.kind;
  const bool image = kind == kWatermarkImage, file = image || kind == kWatermarkOverlay;
  if ((d.textKind || image) && !Listed(kItemWdmWmPosi, value, kPositionAt)) return false;
  if ((d.textKind || file || kind == kWatermarkText) && !AtMost(value, kOpaqueAt, 1)) return false;
  if (!AtMost(value, kPageAt, 1)) return false;
  if (d.textKind) {
    if (!Listed(kItemWdmWmFontStyle, value, kStyleAt) || !Listed(kItemWdmWmEffect, value, kEffectAt)) return false;
    if (kind == kWatermarkText && d.version >= 3 && d.offer.text) {
      ApiSetValueWord(value, kColourAt, 0);  // two-plane text prints in black
    } else if (kind == kWatermarkText) {
      if (!Listed(kItemWdmWmColor, value, kColourAt)) return false;
    } else {
      const uint32_t c = Word(value, kColourAt);
      if (c != kPatternColours[0] && c != kPatternColours[1] && c != kPatternColours[2]) return false;
    }
    if (!AtMost(value, kDensityAt, kPercentMax)) return false;
  }
  if (d.textKind && !Within(value, kSizeAt, kFontPointsMin, kSizeMax)) return false;
  if (image && !Within(value, kSizeAt, kImageScaleMin, kSizeMax)) return false;
  if (d.textKind) {
    if (!AtMost(value, kAngleAt, kAngleMax)) return false;
    if (kind == kWatermarkText && d.text.empty()) return false;
    if (d.font.empty()) return false;
    if (!IsQuotable(d.text) || !IsQuotable(d.font)) return ApiSetLastError(ctx, kErrorCharacters), false;
    if (!ApiIsFontInstalled(ctx, d.font.data())) return ApiSetLastError(ctx, kErrorFont), false;
  }
  if (file) {
    if (d.file.empty()) return false;
    if (!IsQuotable(d.file) || !ApiCheckWatermarkFile(ctx, kind, d.file.data()))
      return ApiSetLastError(ctx, kErrorFile), false;
  }
  if (kind == kWatermarkPattern) {
    if (d.file.size() > kPatternNameMax) return false;
    if (!IsQuotable(d.file)) return ApiSetLastError(ctx, kErrorCharacters), false;
  }
  if (d.textKind && Word(value, kAngleAt) != 0) {
    const uint32_t position = Word(value, kPositionAt);
    if (position != kPositionCentre && position != kPositionCentreTile) return false;
  }
  if (kind == kWatermarkPattern && d.textKind &&
      (!AtMost(value, kLinePitchAt, kPitchMax) || !Listed(kItemWdmWmTextPattern, value, kTextPatternAt) ||
       !Listed(kItemWdmWmTilePattern, value, kTilePatternAt) || !Listed(kItemWdmWmTileColor, value, kTileColourAt) ||
       !AtMost(value, kTileDensityAt, kPercentMax) || !Listed(kItemWdmWmTileMask, value, kTileMaskAt)))
    return false;
  if (kind == kWatermarkPattern && !Listed(kItemWdmWmSecretPattern, value, kPatternNumberAt)) return false;
  if (d.version >= 3 && (kind == kWatermarkText || image)) {
    if (d.offer.For(kind) && !AtMost(value, kTwoPlaneAt, 1)) return false;
    if (d.order && !AtMost(value, kOrderAt, 1)) return false;
  }
  return true;
}

// Step 7: the definition into the watermark items (on the snapshot).
void WriteItems(DriverContext* ctx, const void* value, const Definition& d) {
  const uint32_t kind = d.kind;
  const bool image = kind == kWatermarkImage;
  ItemSetValue(ctx, kItemQdmWmKind, kind);
  if (d.textKind) ItemSetValue(ctx, kItemWdmWmUnit, 0);
  if (d.textKind || image) ItemSetValue(ctx, kItemWdmWmPosi, Word(value, kPositionAt));
  ItemSetValue(ctx, kItemWdmWmOpaque, Word(value, kOpaqueAt));
  ItemSetValue(ctx, kItemWdmWmPage, Word(value, kPageAt));
  ItemSetValue(ctx, kItemWdmWmStartPage, 1);
  ItemSetValue(ctx, kItemWdmWmEndPage, 1);
  if (d.textKind) {
    ItemSetValue(ctx, kItemWdmWmFontStyle, Word(value, kStyleAt));
    ItemSetValue(ctx, kItemWdmWmEffect, Word(value, kEffectAt));
    WriteColour(ctx, kItemWdmWmColor, Word(value, kColourAt));
    ItemSetValue(ctx, kItemWdmWmDensity, Word(value, kDensityAt));
    ItemSetValue(ctx, kItemWdmWmFontPoint, Word(value, kSizeAt));
    ItemSetValue(ctx, kItemWdmWmAngle, Word(value, kAngleAt));
    WriteText(ctx, kItemWdmWmChar, d.text);
    WriteText(ctx, kItemWdmWmFontName, d.font);
  } else if (image) {
    ItemSetValue(ctx, kItemWdmWmFontScale, Word(value, kSizeAt));
  }
  if (image || kind == kWatermarkOverlay || kind == kWatermarkPattern) WriteText(ctx, kItemWdmWmImage, d.file);
  if (kind == kWatermarkPattern) {
    if (d.textKind) {
      ItemSetValue(ctx, kItemWdmWmLinePitch, Word(value, kLinePitchAt));
      ItemSetValue(ctx, kItemWdmWmTextPattern, Word(value, kTextPatternAt));
      ItemSetValue(ctx, kItemWdmWmTilePattern, Word(value, kTilePatternAt));
      WriteColour(ctx, kItemWdmWmTileColor, Word(value, kTileColourAt));
      ItemSetValue(ctx, kItemWdmWmTileDensity, Word(value, kTileDensityAt));
      ItemSetValue(ctx, kItemWdmWmTileMask, Word(value, kTileMaskAt));
      ItemSetValue(ctx, kItemWdmWmTileRotate, (Word(value, kRotateAt) & 1) ? kTilesTurned : 0);
    }
    WriteText(ctx, kItemWdmWmChar, d.text);
    ItemSetValue(ctx, kItemWdmWmSecretPattern, Word(value, kPatternNumberAt));
  }
  if (d.version >= 3 && (kind == kWatermarkText || image)) {
    if (d.offer.For(kind)) ItemSetValue(ctx, kItemWdmWMPrinterStamp2PlanePrint, Word(value, kTwoPlaneAt));
    if (d.order) ItemSetValue(ctx, kItemWdmWMFuncSelectOrder, Word(value, kOrderAt));
  }
}

}  // namespace

// ---- status 16

int32_t ApiSetWatermark(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  Definition d{};
  d.version = ApiSetStructVersion(value);
  if (ApiGateStructVersion(ctx, id, d.version, false) < 0) return -1;
  if (d.version > 3) d.version = 3;
  d.kind = Word(value, kKindAt);
  const bool twoPlaneKind = d.kind == kWatermarkText || d.kind == kWatermarkImage;
  if (d.version >= 3 && twoPlaneKind && !ReadTwoPlaneOffer(ctx, &d.offer))
    return ApiSetLastError(ctx, kErrorGeneral), -1;
  if (!Listed(kItemQdmWmKind, value, kKindAt)) return -1;
  if (d.kind == kWatermarkPattern && (ApiGetVersion() < kPatternVersion || d.version < 2 || !ApiFunc1Bit0(ctx)))
    return -1;
  bool ends[3] = {};
  d.text = FieldText(value, kTextField, &ends[0]);
  d.font = FieldText(value, kFontField, &ends[1]);
  d.file = FieldText(value, kFileField, &ends[2]);
  // A text running past its field is no text the handler can read.
  if (!ends[0] || !ends[1] || !ends[2]) return ApiSetLastError(ctx, kErrorCharacters), -1;
  d.textKind = d.kind == kWatermarkText || (d.kind == kWatermarkPattern && !d.text.empty());
  d.order = d.version >= 3 && twoPlaneKind && OrderChoiceOffered(ctx);
  if (!FieldsPass(ctx, value, d)) return -1;

  // The session's own watermark, its text and file included, comes back with
  // the snapshot: only watermark 256 of the settings ini changes.
  if (!CtxPushDevmodeSnapshot(ctx)) return ApiSetLastError(ctx, kErrorGeneral), -1;
  EmptyTextAndFile(ctx);
  WriteItems(ctx, value, d);
  const int saved = StampSaveByIndex(ctx, static_cast<int32_t>(kApiWatermarkNumber));
  CtxPopDevmodeSnapshot(ctx, 1);
  return saved ? 1 : (ApiSetLastError(ctx, kErrorGeneral), -1);
}

int32_t ApiGetWatermark(DriverContext* ctx, uint32_t id, void* value, uint32_t version) {
  const int32_t size = ApiGateStructVersion(ctx, id, version, true);
  if (size < 0 || !value) return size;
  if (!ApiHasApiStamp(ctx)) return ApiSetLastError(ctx, kErrorNoApiWatermark), -1;
  if (!CtxPushDevmodeSnapshot(ctx)) return ApiSetLastError(ctx, kErrorGeneral), -1;
  EmptyTextAndFile(ctx);
  StampLoadByIndex(ctx, static_cast<int32_t>(kApiWatermarkNumber));
  const uint32_t kind = static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmWmKind));
  if (kind == kWatermarkPattern && version == 1) {
    CtxPopDevmodeSnapshot(ctx, 1);
    return ApiSetLastError(ctx, kErrorStructVersion), -1;
  }
  const bool image = kind == kWatermarkImage, file = image || kind == kWatermarkOverlay;
  const bool textKind = kind == kWatermarkText || (kind == kWatermarkPattern && !NarrowTextEmpty(ctx, kItemWdmWmChar));
  auto put = [&](uint32_t at, bool applies, uint32_t item) {
    ApiSetValueWord(value, at, applies ? ItemGetValue(ctx, item) : 0);
  };
  ApiSetValueWord(value, kKindAt, kind);
  put(kPositionAt, textKind || image, kItemWdmWmPosi);
  put(kOpaqueAt, textKind || file, kItemWdmWmOpaque);
  put(kPageAt, true, kItemWdmWmPage);
  put(kStyleAt, textKind, kItemWdmWmFontStyle);
  put(kEffectAt, textKind, kItemWdmWmEffect);
  put(kColourAt, textKind, kItemWdmWmColor);
  put(kDensityAt, textKind, kItemWdmWmDensity);
  put(kSizeAt, textKind || image, textKind ? kItemWdmWmFontPoint : kItemWdmWmFontScale);
  put(kAngleAt, textKind, kItemWdmWmAngle);
  std::memset(static_cast<char*>(value) + kTextField.at, 0, kUnusedBytesAt + kUnusedBytes - kTextField.at);
  if (textKind) {
    ReadText(ctx, kItemWdmWmChar, value, kTextField);
    ReadText(ctx, kItemWdmWmFontName, value, kFontField);
  }
  if (file || (version >= 2 && kind == kWatermarkPattern)) ReadText(ctx, kItemWdmWmImage, value, kFileField);
  if (version >= 2) {
    const bool pattern = kind == kWatermarkPattern && textKind;
    put(kLinePitchAt, pattern, kItemWdmWmLinePitch);
    put(kTextPatternAt, pattern, kItemWdmWmTextPattern);
    put(kTilePatternAt, pattern, kItemWdmWmTilePattern);
    put(kTileColourAt, pattern, kItemWdmWmTileColor);
    put(kTileDensityAt, pattern, kItemWdmWmTileDensity);
    put(kTileMaskAt, pattern, kItemWdmWmTileMask);
    ApiSetValueWord(value, kRotateAt, pattern && ItemGetValue(ctx, kItemWdmWmTileRotate) == kTilesTurned ? 1 : 0);
    put(kPatternNumberAt, kind == kWatermarkPattern, kItemWdmWmSecretPattern);
    ApiSetValueWord(value, kUnusedAt, 0);
    ApiSetValueWord(value, kUnused2At, 0);
  }
  if (version >= 3) {
    ApiSetValueWord(value, kTwoPlaneAt, 0);
    ApiSetValueWord(value, kOrderAt, 0);
    TwoPlaneOffer offer;
    if ((kind == kWatermarkText || image) && ReadTwoPlaneOffer(ctx, &offer)) {
      put(kTwoPlaneAt, offer.For(kind), kItemWdmWMPrinterStamp2PlanePrint);
      put(kOrderAt, OrderChoiceOffered(ctx), kItemWdmWMFuncSelectOrder);
    }
  }
  CtxPopDevmodeSnapshot(ctx, 1);
  return size;
}

// ---- status 17

int32_t ApiSetWatermarkChoice(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (Word(value, kSwitchAt) == 0) {
    ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
    return 1;
  }
  const uint32_t number = Word(value, kKindAt);
  if (number == kApiWatermarkNumber) {
    if (!ApiHasApiStamp(ctx)) return -1;
  } else {
    // The numbers capability 32 lists (256, then 1 to the stored count),
    // asked from its handler: the count, then the list.
    const int32_t count = CapsWatermarkIds(ctx, kCapsWatermarkIds, nullptr, 0);
    if (count <= 0) return -1;
    std::vector<int32_t> ids;
    if (!NoThrowRan([&] { ids.resize(static_cast<size_t>(count)); })) return ApiSetLastError(ctx, kErrorGeneral), -1;
    const int32_t listed = CapsWatermarkIds(ctx, kCapsWatermarkIds, ids.data(), static_cast<uint32_t>(ids.size()));
    bool found = false;
    for (int32_t i = 0; i < listed && static_cast<size_t>(i) < ids.size(); ++i)
      found = found || ids[static_cast<size_t>(i)] == static_cast<int32_t>(number);
    if (!found) return -1;
  }
  ItemSetValue(ctx, kItemQdmWmID, number == kApiWatermarkNumber ? number : number - 1);
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, Word(value, kSwitchAt));
  return 1;
}

int32_t ApiGetWatermarkChoice(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (value) {
    const uint32_t n = static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmWmID));
    ApiSetValueWord(value, kKindAt, n == kApiWatermarkNumber ? n : n + 1);
    ApiSetValueWord(value, kSwitchAt, ItemGetValue(ctx, kItemQdmFuncSelectWaterMark));
  }
  return kChoiceSize;
}
