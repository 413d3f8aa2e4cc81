// Setting values to PJL value texts and back, from the command table or from
// the model node of the setting.
//
// Numbers are worked in 64 bits and written as unsigned 32-bit values, so a
// large value or factor cannot wrap into a wrong text; a zero divisor counts
// as 1.
#include <cstdio>
#include <cstring>

#include "core/model/image.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/pjl.h"
#include "core/model/sys-services.h"
#include "tables/item-ids.h"

namespace {

constexpr uint64_t kSpecialDestinationScaled = 2;
constexpr uint64_t kHalfResolutionBase = 1200;

// Copies `text` (with its NUL) when it fits; the bytes needed, 0 for none.
int Give(const char* text, size_t length, int32_t size, char* out) {
  if (!text || length >= INT32_MAX) return 0;
  const auto needed = static_cast<int32_t>(length + 1);
  if (out && size >= needed) {
    std::memcpy(out, text, length);
    out[length] = '\0';
  }
  return needed;
}
int Give(const char* text, int32_t size, char* out) { return text ? Give(text, std::strlen(text), size, out) : 0; }

int GiveNumber(uint64_t n, int32_t size, char* out) {
  char digits[24];
  const int len = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(n & 0xFFFFFFFFu));
  return Give(digits, static_cast<size_t>(len), size, out);
}

uint64_t NonZero(uint64_t d) { return d ? d : 1; }

// Whether a recorded item of the list disagrees with the handle's values.
bool Disagrees(const PjlItemValueNode* list, const PjlHandle* handle) {
  if (!handle) return false;
  for (const PjlItemValueNode* n = list; n; n = n->next) {
    const uint32_t item = n->item & 0xFFFF;
    if (item < kPjlSetItems && PjlIsRecorded(handle->values, item) &&
        static_cast<uint32_t>(PjlRecordedValue(handle->values, item)) != n->value)
      return true;
  }
  return false;
}

// The node's data when it has the shape of the value kind, else null.
const void* DataOfKind(const ModelNode& node, uint64_t kind) {
  const ImageShape shape = ImageDataShape(node.kind);
  switch (kind) {
    case kPjlKindList: return ModelKindIsList(node.kind) ? node.data : nullptr;
    case kPjlKindBoolean: return shape == kShapeBool ? node.data : nullptr;
    case kPjlKindNumber: return shape == kShapeRange ? node.data : nullptr;
    default: return nullptr;
  }
}

// The numerator and denominator of a number node (1/1 without numeric entry:
// `has` is false then), and the extra factor and divisor of a setting scaled by
// the destination resolution.
struct Scale {
  bool has = false;
  uint64_t multiply = 1;
  uint64_t divide = 1;
};
Scale NumberScale(DriverContext* ctx, const ModelNode& node) {
  Scale s;
  const void* data = DataOfKind(node, kPjlKindNumber);
  if (!data) return s;
  const auto range = ImageLoad<ModelRangeRecord>(data);
  s.has = true;
  s.multiply = static_cast<uint16_t>(range.numerator);
  s.divide = NonZero(static_cast<uint16_t>(range.denominator));
  ItemRecord* record = ItemFindById(ctx, node.item);
  if (record && record->special == kSpecialDestinationScaled) {
    s.multiply *= ItemGetValue(ctx, kItemQdmDstResolutionW) & 0xFFFFFFFFu;
    s.divide *= kHalfResolutionBase;
  }
  return s;
}

// Bytes a quoted PJL string may hold: printable, and no quote that would close it.
bool IsStringByte(unsigned char c) { return c >= 0x20 && c != 0x7F && c != '"'; }

// The item's text as narrow text into out (capacity bytes); false when the
// item has no text field or the text cannot be read.
bool ReadItemText(DriverContext* ctx, uint32_t item, char* out, size_t capacity) {
  ItemRecord* record = ItemFindById(ctx, item);
  if (!record || capacity == 0) return false;
  const BYTE* field = ItemGetFieldPtr(ctx, record);
  const uint32_t type = ItemGetType(record);
  const uint32_t size = ItemGetSize(record);
  if (!field) return false;
  if (ItemTypeIsNarrowText(type)) {
    const size_t n = strnlen(reinterpret_cast<const char*>(field), size);
    if (n >= capacity) return false;
    std::memcpy(out, field, n);
    out[n] = '\0';
    return true;
  }
  if (!ItemTypeIsWideText(type)) return false;
  WCHAR wide[kPjlTokenSize];
  ItemReadText(ctx, record, wide, kPjlTokenSize);
  if (capacity > INT32_MAX) capacity = INT32_MAX;
  SysWideToAnsi(out, wide, static_cast<int>(capacity) - 1);
  out[capacity - 1] = '\0';
  return true;
}

int GiveString(DriverContext* ctx, const ModelNode& node, int32_t size, char* out) {
  char text[kPjlTokenSize * 2];
  if (!ReadItemText(ctx, node.item, text + 1, sizeof text - 2) || text[1] == '\0') return 0;
  const size_t n = std::strlen(text + 1);
  for (size_t i = 1; i <= n; ++i)
    if (!IsStringByte(static_cast<unsigned char>(text[i]))) return 0;
  text[0] = '"';
  text[n + 1] = '"';
  return Give(text, n + 2, size, out);
}

}  // namespace

uint32_t PjlParseDecimal(const char* text) {
  uint64_t v = 0;
  for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(v);
}

// PjlTableMatchValueRow: companions first, then the rows in table order.
const PjlValueRow* PjlTableMatchValueRow(const PjlCommandRow* row, int64_t value, const PjlHandle* handle) {
  if (!row || !row->values || Disagrees(row->companions, handle)) return nullptr;
  const auto stored = static_cast<uint32_t>(value);
  for (uint64_t i = 0; i < row->values->count; ++i) {
    const PjlValueRow& v = row->values->rows[i];
    if (static_cast<uint32_t>(v.value) != stored && !(v.flags & kPjlValueDefault)) continue;
    if (!Disagrees(v.settings, handle)) return &v;
  }
  return nullptr;
}

int PjlTableValueToText(const PjlCommandRow* row, int64_t value, int32_t size, char* out, const PjlHandle* handle,
                        int wantName) {
  if (!row) return 0;
  if (row->kind == kPjlKindList || row->kind == kPjlKindBoolean) {
    const PjlValueRow* v = PjlTableMatchValueRow(row, value, handle);
    return v ? Give(wantName ? v->name : v->text, size, out) : 0;
  }
  if (row->kind != kPjlKindNumber || Disagrees(row->companions, handle)) return 0;
  const uint64_t stored = static_cast<uint32_t>(value);
  const PjlNumericRange* r = row->range;
  return GiveNumber(r ? stored * r->textFactor / NonZero(r->valueFactor) : stored, size, out);
}

int64_t PjlTableTextToValue(DriverContext*, const PjlCommandRow* row, const char* text) {
  if (!row || !text) return 0;
  if (row->kind == kPjlKindList || row->kind == kPjlKindBoolean) {
    for (uint64_t i = 0; row->values && i < row->values->count; ++i)
      if (row->values->rows[i].text && std::strcmp(row->values->rows[i].text, text) == 0)
        return row->values->rows[i].value;
    return 0;
  }
  if (row->kind != kPjlKindNumber) return 0;
  const uint64_t n = PjlParseDecimal(text);
  const PjlNumericRange* r = row->range;
  return static_cast<uint32_t>(r ? n * r->valueFactor / NonZero(r->textFactor) : n);
}

int PjlModelValueToText(DriverContext* ctx, const ModelNode* nodePtr, int64_t value, uint64_t kind, int32_t size,
                        char* out) {
  if (!nodePtr) return 0;
  const ModelNode node = ModelReadNode(nodePtr);
  switch (kind) {
    case kPjlKindList: {
      const auto wanted = static_cast<uint16_t>(value);
      for (auto* o = static_cast<const ModelOption*>(DataOfKind(node, kind)); o; o = ImageLoad<const ModelOption*>(o)) {
        const ModelOption opt = ModelReadOption(o, node.kind);
        if (static_cast<uint16_t>(opt.number) == wanted) return Give(opt.text, size, out);
      }
      return 0;
    }
    case kPjlKindBoolean: {
      const void* data = DataOfKind(node, kind);
      if (!data) return 0;
      const auto b = ImageLoad<ModelBoolRecord>(data);
      return Give(value ? b.trueText : b.falseText, size, out);
    }
    case kPjlKindNumber: {
      const Scale s = NumberScale(ctx, node);
      const uint64_t v = static_cast<uint32_t>(value);
      // The factor may be numerator times a resolution: the product needs more than 64 bits.
      uint64_t text = s.has ? static_cast<uint64_t>(static_cast<unsigned __int128>(v) * s.multiply / NonZero(s.divide)) : 0;
      if (s.has && v != 0 && (text & 0xFFFFFFFFu) == 0) text = 1;
      return GiveNumber(text, size, out);
    }
    case kPjlKindString: return GiveString(ctx, node, size, out);
    default: return 0;
  }
}

int64_t PjlModelTextToValue(DriverContext* ctx, const ModelNode* nodePtr, uint64_t kind, const char* text) {
  if (!text) return 0;
  if (kind == kPjlKindString) return static_cast<int64_t>(reinterpret_cast<uintptr_t>(text));
  if (!nodePtr) return kind == kPjlKindNumber ? PjlParseDecimal(text) : 0;
  const ModelNode node = ModelReadNode(nodePtr);
  switch (kind) {
    case kPjlKindList:
      for (auto* o = static_cast<const ModelOption*>(DataOfKind(node, kind)); o; o = ImageLoad<const ModelOption*>(o)) {
        const ModelOption opt = ModelReadOption(o, node.kind);
        if (opt.text && std::strcmp(opt.text, text) == 0) return static_cast<int64_t>(opt.number);
      }
      return 0;
    case kPjlKindBoolean: {
      const void* data = DataOfKind(node, kind);
      if (!data) return 0;
      const auto b = ImageLoad<ModelBoolRecord>(data);
      return b.trueText && std::strcmp(b.trueText, text) == 0 ? 1 : 0;
    }
    case kPjlKindNumber: {
      const uint64_t n = PjlParseDecimal(text);
      const Scale s = NumberScale(ctx, node);
      if (!s.has) return static_cast<int64_t>(n);
      uint64_t v = static_cast<uint64_t>(static_cast<unsigned __int128>(n) * s.divide / NonZero(s.multiply));
      if (n != 0 && (v & 0xFFFFFFFFu) == 0) v = 1;
      return static_cast<uint32_t>(v);
    }
    default: return 0;
  }
}
