// The full and the shown value checks, and the N-up consistency step.
#include "core/settings/value-check.h"

#include "core/model/core-variant.h"
#include "core/model/image.h"
#include "core/model/item-option.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine.h"
#include "core/settings/value-check-links.h"

namespace {

constexpr uint32_t kItemOrientation = 7;
constexpr uint32_t kItemNupFunction = 56;
constexpr uint32_t kItemNupKind = 91;
constexpr uint32_t kItemNupType = 92;

bool IsListKind(uint16_t k) { return k == kKindPickOne || k == kKindPickMany || k == kKindPickPage || k == kKindPickSlot; }

// The function a dependent setting's hidden options wait for; 0 for none.
uint32_t DependsOn(uint32_t item) {
  switch (item) {
    case 94: return 58;
    case 120: return 62;
    case 121: return 63;
    case 511: return 78;
    case 522: return 516;
    default: return 0;
  }
}

// 1 when the node lists option v (option numbers compare in 16 bits).
bool NodeHasOption(const void* options, uint16_t v) {
  for (const BYTE* o = static_cast<const BYTE*>(options); o; o = ImageLoad<const BYTE*>(o))
    if (static_cast<uint16_t>(ImageLoad<uint64_t>(o + 8)) == v) return true;
  return false;
}

// Item 56 has a node whose setting is neither hidden nor disabled, and is on.
// The same test decides whether a dependent setting's function counts.
bool FunctionIsOn(uint32_t item, DriverContext* ctx) {
  ModelNode* node = ModelFindNode(static_cast<uint16_t>(item), ctx);
  if (!node) return false;
  if (RuleIsOptionHidden(node, 0, ctx) || RuleIsOptionDisabled(node, 0, ctx)) return false;
  return ItemGetValue(ctx, item) != 0;
}

// Option conversion of a list item (step 2.1 of both checks). Returns false
// when the value has no option number in the item's active list; otherwise
// *v is the value to test and *o the option number (0 without a list).
bool ListOption(ItemRecord* record, uint64_t x, DriverContext* ctx, uint64_t* v, uint64_t* o) {
  *v = x;
  *o = 0;
  if (!record || !ItemGetActiveOptionList(ctx, record)) return true;
  *o = ItemValueToOptionId(ctx, record, x);
  if (*o == x && !ItemValueHasOptionId(ctx, record, x)) return false;
  *v = *o;
  return true;
}

bool InRange(const ModelNode* node, uint64_t x) {
  if (!node) return false;
  const ModelNode n = ModelReadNode(node);
  if (!n.data) return false;
  const auto* data = static_cast<const BYTE*>(n.data);
  const int32_t lo = ImageLoad<int32_t>(data + offsetof(ModelRangeRecord, minimum));
  const int32_t hi = ImageLoad<int32_t>(data + offsetof(ModelRangeRecord, maximum));
  const auto s = static_cast<int32_t>(static_cast<uint32_t>(x));
  return lo <= s && s <= hi;
}

// Keeps item 91 (N-up kind) in line with a checked item-92 value x whose option
// is v; the portrait layout of a kind is chosen when its hidden type is replaced.
void NupKeepConsistent(uint64_t x, uint16_t v, ModelNode* node, DriverContext* ctx) {
  if (!FunctionIsOn(kItemNupFunction, ctx)) return;
  const uint64_t m = ItemGetValue(ctx, kItemNupKind);
  const uint32_t o = NupTypeToKind(x);
  const bool portrait = ItemGetValue(ctx, kItemOrientation) == 1;
  auto hidden = [&] { return RuleIsOptionHidden(node, v, ctx) != 0; };
  auto otherKind = [&] {
    if (o == m) return;
    if (o != 0) ItemSetValue(ctx, kItemNupKind, o);
    if (o == 1) ItemSetValue(ctx, kItemNupType, portrait ? 1 : 3);
  };
  switch (m) {
    case 1:
      if (o == 1) {
        if (hidden()) ItemSetValue(ctx, kItemNupType, portrait ? 1 : 3);
      } else if (o != 0) {
        ItemSetValue(ctx, kItemNupKind, o);
      }
      break;
    case 2: case 3: case 4: case 9:
      otherKind();
      break;
    case 10:
      if (o == 10) {
        if (hidden()) ItemSetValue(ctx, kItemNupType, portrait ? 161 : 163);
      } else {
        otherKind();
      }
      break;
    case 11:
      if (o == 11) {
        if (hidden()) ItemSetValue(ctx, kItemNupType, portrait ? 129 : 130);
      } else {
        otherKind();
      }
      break;
    default:
      break;
  }
}

// Steps 2.2-2.7 of the full check for a list kind.
int CheckListValue(ItemRecord* record, uint32_t item, uint64_t x, DriverContext* ctx, ModelNode* node) {
  // Colour-matching profile numbers are the user's, never the model's options.
  const bool colourMatching = item == 133 || (item >= 981 && item <= 983);
  if (colourMatching && x >= 200 && x <= 215) return kValueAllowed;
  uint64_t v = 0, o = 0;
  if (!ListOption(record, x, ctx, &v, &o)) return kValueNotAllowed;
  const void* options = node ? ModelReadNode(node).data : nullptr;
  if (!options) return o == 0 ? kValueNotAllowed : kValueAllowed;
  const auto v16 = static_cast<uint16_t>(v);
  if (!NodeHasOption(options, v16)) return kValueNotAllowed;
  if (item == kItemNupType) {
    NupKeepConsistent(x, v16, node, ctx);
    return kValueAllowed;
  }
  if (const uint32_t dep = DependsOn(item)) {
    return (FunctionIsOn(dep, ctx) && RuleIsOptionHidden(node, v16, ctx)) ? kValueHidden : kValueAllowed;
  }
  if (RuleIsOptionHidden(node, v16, ctx)) return kValueHidden;
  if (RuleIsOptionDisabled(node, v16, ctx)) return kValueDisabled;
  return kValueAllowed;
}

}  // namespace

const char* ValueCheckResultName(int result) {
  switch (result) {
    case kValueNotAllowed: return "not allowed";
    case kValueAllowed: return "allowed";
    case kValueNoItem: return "no such item";
    case kValueNotAvailable: return "not available";
    case kValueHidden: return "hidden";
    case kValueDisabled: return "disabled";
    default: return "unknown";
  }
}

uint32_t NupTypeToKind(uint64_t nupType) {
  switch (nupType) {
    case 1: case 2: case 3: return 1;
    case 33: case 34: case 37: case 38: return 2;
    case 65: case 66: case 69: case 70: return 3;
    case 97: case 98: case 101: case 102: return 4;
    case 32769: case 32770: case 32771: return 9;
    case 161: case 162: case 163: case 164: return 10;
    case 129: case 130: return 11;
    default: return 0;
  }
}

// DmCheckValueAtNode: by the node's kind; two settings accept a value the
// model need not offer (the user interface checks them itself).
int DmCheckValueAtNode(ItemRecord* record, uint32_t item, uint64_t value, DriverContext* ctx, ModelNode* node) {
  const uint16_t k = node ? ModelKindMasked(ModelReadNode(node).kind) : 0;
  int r = kValueAllowed;
  if (IsListKind(k)) {
    r = CheckListValue(record, item, value, ctx, node);
  } else if (k == kKindBoolean) {
    r = value <= 1 ? kValueAllowed : kValueNotAllowed;
  } else if (k == kKindNumeric) {
    r = InRange(node, value) ? kValueAllowed : kValueNotAllowed;
  }
  if (CoreGetVariant().flavour != kFlavourUserInterface && ((item == 179 && value == 160) || (item == 134 && value == 255)))
    r = kValueAllowed;
  return r;
}

// DmCheckValueNotHidden: the primary node's kind decides; disabling is not
// looked at.
int DmCheckValueNotHidden(ItemRecord* record, uint32_t item, uint64_t value, DriverContext* ctx) {
  const auto item16 = static_cast<uint16_t>(item);
  const uint16_t k = ModelGetNodeKind(item16, ctx);
  if (IsListKind(k)) {
    uint64_t v = 0, o = 0;
    if (!ListOption(record, value, ctx, &v, &o)) return 0;
    ModelNode* node = ModelFindNode(item16, ctx);
    const void* options = ModelGetOptions(item16, ctx, nullptr);
    if (!node || !options) return o == 0 ? 0 : 1;
    const auto v16 = static_cast<uint16_t>(v);
    return NodeHasOption(options, v16) && !RuleIsOptionHidden(node, v16, ctx) ? 1 : 0;
  }
  if (k == kKindBoolean) return value <= 1 ? 1 : 0;
  if (k == kKindNumeric) return InRange(ModelFindNode(item16, ctx), value) ? 1 : 0;
  return 1;
}

// ValueCheckFindBound: steps 1 and 2 shared by the checks that report 2 and 3;
// 0 when the item is bound and available (*record set).
int ValueCheckFindBound(uint32_t item, DriverContext* ctx, bool primary, ItemRecord** record, ModelNode** node) {
  *record = ItemFindById(ctx, item);
  *node = nullptr;
  if (!*record || (*record)->symbol == 0 || item > 0xFFFF) return kValueNoItem;
  const auto item16 = static_cast<uint16_t>(item);
  *node = ModelFindNode(item16, ctx);
  if (!*node) return kValueNotAvailable;
  const uint16_t raw = primary ? ModelGetNodeKindRaw(item16, ctx) : ModelReadNode(*node).kind;
  return (raw & kKindTypeUnknown) ? kValueNotAvailable : 0;  // the flag, with or without a type word
}

int DmCheckItemValue(uint32_t item, uint64_t value, DriverContext* ctx) {
  ItemRecord* record;
  ModelNode* node;
  if (const int r = ValueCheckFindBound(item, ctx, false, &record, &node)) return r;
  const int r = DmCheckValueAtNode(record, item, value, ctx, node);
  return (r == kValueAllowed || r == kValueDisabled) ? kValueAllowed : kValueNotAllowed;
}

int DmCheckItemValueRaw(ItemRecord* record, uint32_t item, uint64_t value, DriverContext* ctx) {
  ModelNode* node = item <= 0xFFFF ? ModelFindNode(static_cast<uint16_t>(item), ctx) : nullptr;
  return DmCheckValueAtNode(record, item, value, ctx, node);
}

int DmCheckItemValueNotHidden(uint32_t item, uint64_t value, DriverContext* ctx) {
  ItemRecord* record;
  ModelNode* node;
  if (const int r = ValueCheckFindBound(item, ctx, true, &record, &node)) return r;
  return DmCheckValueNotHidden(record, item, value, ctx) ? kValueAllowed : kValueNotAllowed;
}
