// Packing the parse result into the compiled model image.
//
// One writer serves sizing and packing: with no block it only counts, so the
// size and the pack cannot disagree. Sections follow each other in a fixed
// order (rules, nodes, strings) and nothing is padded except texts, so a
// section's size does not depend on where it starts.
#include "core/model/image.h"

#include <algorithm>
#include <bit>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/model/sys-services.h"

static_assert(std::endian::native == std::endian::little, "the image is written as the host lays it out");

namespace {

uint64_t Pad8(uint64_t n) { return (n + 7) & ~uint64_t{7}; }
uint64_t Tag(uint32_t off) { return off ? uint64_t{off} * 16 + 1 : 0; }

// Index of an item's slot in the header's three slot arrays, or -1.
int SlotIndex(uint32_t item) {
  if (item >= 1 && item <= kModelSlots1) return static_cast<int>(item - 1);
  if (item >= 10001 && item < 10001 + kModelSlots2) return static_cast<int>(kModelSlots1 + item - 10001);
  if (item >= 717 && item < 717 + kModelSlots3) return static_cast<int>(kModelSlots1 + kModelSlots2 + item - 717);
  return -1;
}

class Writer {
 public:
  Writer(BYTE* base, uint64_t capacity, uint64_t start) : base_(base), cap_(capacity), pos_(start) {}
  uint64_t pos() const { return pos_; }
  bool failed() const { return failed_; }

  // Reserves n bytes and returns their offset (offsets beyond the limit fail).
  uint32_t Take(uint64_t n) {
    uint64_t at = pos_;
    pos_ += n;
    if (pos_ >= kModelImageMax || (base_ && pos_ > cap_)) failed_ = true;
    return failed_ ? 0 : static_cast<uint32_t>(at);
  }
  void Put(uint32_t at, const void* src, uint64_t n) {
    if (base_ && !failed_ && n && at + n <= cap_) std::memcpy(base_ + at, src, n);
  }
  void U64(uint32_t at, uint64_t v) { Put(at, &v, 8); }
  void U32(uint32_t at, uint32_t v) { Put(at, &v, 4); }
  // A narrow text, terminated and padded to 8; 0 for null.
  uint32_t Text(const char* s) {
    if (!s) return 0;
    return Bytes(s, std::strlen(s) + 1);
  }
  // n bytes (a command string with its terminator), padded to 8.
  uint32_t Bytes(const void* s, uint64_t n) {
    uint32_t at = Take(Pad8(n));
    Put(at, s, n);
    return at;
  }
  uint32_t Wide(const WCHAR* s) {
    if (!s) return 0;
    uint64_t n = 0;
    while (s[n]) ++n;
    return Bytes(s, 2 * n + 2);
  }
  // A copy of a record of n bytes (the parse record has the image's layout).
  uint32_t Record(const void* src, uint64_t n) {
    uint32_t at = Take(n);
    Put(at, src, n);
    return at;
  }

 private:
  BYTE* base_;
  uint64_t cap_;
  uint64_t pos_;
  bool failed_ = false;
};

template <class T>
std::vector<T*> ToVector(T* head) {
  std::vector<T*> v;
  for (T* p = head; p; p = p->next) v.push_back(p);
  return v;
}
// Entries of the rule lists: each starts with its next pointer.
std::vector<const BYTE*> Entries(const void* head) {
  std::vector<const BYTE*> v;
  for (auto* p = static_cast<const BYTE*>(head); p; p = ImageLoad<const BYTE*>(p)) v.push_back(p);
  return v;
}

// Packed statements by number; a number keeps its first statement. Numbers
// are 16-bit, so the table is indexed by them and grows to the largest seen.
class Remembered {
 public:
  void Add(int32_t number, uint64_t tagged) {
    if (number <= 0 || number > 0xFFFF) return;
    const auto n = static_cast<size_t>(number);
    if (n >= first_.size()) {
      first_.resize(n + 1);
      known_.resize(n + 1);
    }
    if (known_[n]) return;
    known_[n] = 1;
    first_[n] = tagged;
  }
  // The first statement with the reference's number; 0 for none.
  uint64_t Resolve(uint64_t ref) const {
    auto n = static_cast<uint16_t>(ref);
    return n && n < first_.size() ? first_[n] : 0;
  }

 private:
  std::vector<uint64_t> first_;
  std::vector<uint8_t> known_;
};

uint64_t Resolve(const Remembered& v, uint64_t ref) { return v.Resolve(ref); }

// What packing the rules leaves for the nodes and the command groups.
struct RuleTables {
  Remembered judges, items, actions, transacts, alertActions, alerts;
  std::vector<std::pair<uint16_t, uint32_t>> rows;  // symbol, plain offset
  uint32_t firstRow = 0;
};

// A field of a rule-list entry that holds a reference, and the kind it names.
struct RefField {
  uint32_t offset;
  const Remembered* table;
};

void PackRuleList(Writer& w, const RuleListRecord* records, uint32_t size, std::initializer_list<RefField> refs,
                  Remembered* remember) {
  for (const RuleListRecord* r = records; r; r = r->next) {
    uint32_t first = 0;
    std::vector<const BYTE*> list = Entries(r->entries);
    for (size_t i = 0; i < list.size(); ++i) {
      uint32_t at = w.Record(list[i], size);
      if (!first) first = at;
      w.U64(at, i + 1 < list.size() ? Tag(at + size) : 0);
      for (const RefField& f : refs) w.U64(at + f.offset, Resolve(*f.table, ImageLoad<uint64_t>(list[i] + f.offset)));
    }
    remember->Add(r->number, Tag(first));
  }
}

// ModelPackRules: programs, the five entry lists, then the RuleSet rows.
void ModelPackRules(Writer& w, const ModelParseContext* p, RuleTables* t) {
  const uint64_t start = w.pos();
  for (const JudgeEntry* j = p->judges; j; j = j->next) {
    uint32_t at = 0;
    if (j->program && j->size > 0) at = w.Record(j->program, static_cast<uint32_t>(j->size));
    t->judges.Add(j->number, Tag(at));
  }
  PackRuleList(w, p->itemRules, kOptionRuleSize, {{8, &t->judges}, {16, &t->judges}, {24, &t->judges}}, &t->items);
  PackRuleList(w, p->actions, kActionStepSize, {}, &t->actions);
  PackRuleList(w, p->transacts, kSetRuleStepSize, {{8, &t->judges}, {16, &t->actions}}, &t->transacts);
  PackRuleList(w, p->alertActions, kAlertActionSize, {{16, &t->transacts}}, &t->alertActions);
  PackRuleList(w, p->alerts, kAlertEntrySize, {{8, &t->judges}, {24, &t->alertActions}}, &t->alerts);
  if (w.pos() == start) return;  // nothing to refer to: no rows
  for (const RuleSet* r = p->exclusive; r; r = r->next) {
    uint32_t at = w.Record(r, kRuleSetSize);
    if (!t->firstRow) t->firstRow = at;
    t->rows.push_back({r->symbol, at});
    w.U64(at + 0, r->next ? at + kRuleSetSize : 0);
    w.U64(at + 8, Resolve(t->judges, r->hideJudge));
    w.U64(at + 16, Resolve(t->judges, r->disableJudge));
    w.U64(at + 24, Resolve(t->items, r->itemRef));
    w.U64(at + 32, Resolve(t->alerts, r->alertRef));
    w.U64(at + 40, Resolve(t->transacts, r->transactRef));
    w.U64(at + 48, Resolve(t->transacts, r->transact2Ref));
    w.U64(at + 56, Resolve(t->judges, r->thirdJudge));
  }
}

// Writes a node's option list from its last entry to its first; returns the
// first entry's offset.
uint32_t PackOptions(Writer& w, const ModelNode* n, ImageShape shape) {
  const uint32_t size = ModelOptionEntrySize(n->kind);
  std::vector<ModelOption*> options = ToVector(static_cast<ModelOption*>(n->data));
  uint32_t next = 0;
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    const ModelOption* o = *it;
    uint64_t field32 = 0, field40 = 0;
    if (shape == kShapePage) {
      uint32_t area = 0;
      std::vector<ModelPageArea*> areas = ToVector(o->areas);
      for (auto a = areas.rbegin(); a != areas.rend(); ++a) {
        uint32_t at = w.Record(*a, sizeof(ModelPageArea));
        w.U64(at, area);
        area = at;
      }
      field32 = area;
    } else if (shape == kShapeSlot) {
      if (o->paperCount > 0 && o->papers) field32 = w.Record(o->papers, 2 * static_cast<uint64_t>(o->paperCount));
    } else if (shape == kShapeFont && o->pairCount > 0) {
      std::vector<uint32_t> tt(o->pairCount), dv(o->pairCount);
      for (int32_t i = 0; i < o->pairCount; ++i) {
        tt[i] = w.Text(o->trueTypeNames ? o->trueTypeNames[i] : nullptr);
        dv[i] = w.Text(o->deviceNames ? o->deviceNames[i] : nullptr);
      }
      for (auto* names : {&tt, &dv}) {
        uint32_t at = w.Take(8 * static_cast<uint64_t>(o->pairCount));
        for (int32_t i = 0; i < o->pairCount; ++i) w.U64(at + 8 * i, (*names)[i]);
        (names == &tt ? field32 : field40) = at;
      }
    }
    uint32_t text = w.Text(o->text);
    uint32_t at = w.Take(size);
    w.U64(at, next);
    w.U64(at + 8, o->number);
    w.U64(at + 16, text);
    if (size >= 40) {
      w.Put(at + 24, reinterpret_cast<const BYTE*>(o) + 24, 8);  // width/count and length
      w.U64(at + 32, field32);
      if (size >= 48) w.U64(at + 40, field40);
    }
    next = at;
  }
  return next;
}

// ModelPackOptions and its siblings: a node's own data by shape.
uint32_t PackData(Writer& w, const ModelNode* n) {
  if (!n->data) return 0;
  const ImageShape shape = ImageDataShape(n->kind);
  switch (shape) {
    case kShapeBool: {
      auto* b = static_cast<const ModelBoolRecord*>(n->data);
      uint32_t t = w.Text(b->trueText), f = w.Text(b->falseText);
      uint32_t at = w.Take(sizeof(ModelBoolRecord));
      w.U64(at, static_cast<uint64_t>(b->value));
      w.U64(at + 8, t);
      w.U64(at + 16, f);
      return at;
    }
    case kShapeRange: return w.Record(n->data, sizeof(ModelRangeRecord));
    case kShapeString: return w.Record(n->data, sizeof(ModelStringRecord));
    case kShapeNone: return 0;
    default: return PackOptions(w, n, shape);
  }
}

// The node list as it is packed: variant nodes after the first ordinary node
// move to the head, the later ones first.
std::vector<const ModelNode*> PackOrder(const ModelNode* head) {
  std::vector<const ModelNode*> moved, rest;
  bool ordinarySeen = false;
  for (const ModelNode* n = head; n; n = n->next) {
    if (n->variant != 0 && ordinarySeen) {
      moved.push_back(n);
      continue;
    }
    ordinarySeen = ordinarySeen || n->variant == 0;
    rest.push_back(n);
  }
  std::reverse(moved.begin(), moved.end());
  moved.insert(moved.end(), rest.begin(), rest.end());
  return moved;
}

uint16_t ShareKey(const ModelNode* n) {
  return static_cast<uint16_t>((n->kind & kKindIdentity) ? n->variant : n->symbol);
}

// ModelPackNodes: nodes from the last to the first, each after its data and
// option command; item slots and the list head into `slots` / *head.
void ModelPackNodes(Writer& w, const ModelParseContext* p, const RuleTables& t, std::vector<uint32_t>* slots,
                    uint32_t* head) {
  std::vector<const ModelNode*> order = PackOrder(p->header->nodes);
  struct Share {
    uint16_t key;
    uint32_t data;  // 0 until stored
    ImageShape shape;
  };
  // One share per key of the variant nodes; the rule list of a symbol is its first row's.
  std::unordered_map<uint16_t, Share> shared;
  for (const ModelNode* n : order)
    if (n->variant != 0) shared.emplace(ShareKey(n), Share{ShareKey(n), 0, kShapeNone});
  std::unordered_map<uint16_t, uint32_t> rulesOf;
  for (auto& r : t.rows) rulesOf.emplace(r.first, r.second);
  uint32_t next = 0;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const ModelNode* n = *it;
    uint32_t data = 0;
    if (n->variant == 0) {
      data = PackData(w, n);
      if (auto s = shared.find(static_cast<uint16_t>(n->symbol)); s != shared.end())
        s->second = {s->first, data, ImageDataShape(n->kind)};
    } else {
      // A variant of an Identity node keys on its variant number, which may
      // name a node of another shape: such data is not shared, or the image
      // would fail its own check and the model could never be attached.
      if (auto s = shared.find(ShareKey(n));
          s != shared.end() && ImageShapeFits(ImageDataShape(n->kind), s->second.shape))
        data = s->second.data;
    }
    uint32_t command = 0;
    if (n->command) {
      uint32_t prefix = w.Text(n->command->prefix), suffix = w.Text(n->command->suffix);
      command = w.Take(sizeof(ModelOptionCommand));
      w.U64(command, prefix);
      w.U64(command + 8, suffix);
    }
    uint32_t rules = 0;
    if (auto r = rulesOf.find(static_cast<uint16_t>(n->symbol)); r != rulesOf.end()) rules = r->second;
    uint32_t at = w.Record(n, sizeof(ModelNode));
    w.U64(at, next);
    w.U64(at + 8, command);
    w.U64(at + 16, rules);
    w.U64(at + 24, data);
    int slot = SlotIndex(n->item);
    if (slot >= 0 && (n->variant == 0 || (*slots)[slot] == 0)) (*slots)[slot] = at;
    next = at;
  }
  *head = next;
}

struct StringRef {
  int32_t number;
  int32_t size;
  uint32_t offset;
};

uint32_t PackBlock(Writer& w, const CommandBlock* b, const RuleTables& t, const std::vector<StringRef>& strings,
                   int depth);

// A block's list from its last entry to its first; void entries take no room.
uint32_t PackEntries(Writer& w, const CommandEntry* head, const RuleTables& t, const std::vector<StringRef>& strings,
                     int depth) {
  std::vector<CommandEntry*> list = ToVector(const_cast<CommandEntry*>(head));
  uint32_t next = 0;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const CommandEntry* e = *it;
    uint32_t at = 0;
    switch (e->kind) {
      case 1:
        at = w.Record(e, 24);
        break;
      case 2: {
        at = w.Take(32);
        const StringRef* s = nullptr;
        for (const StringRef& r : strings)
          if (r.number == e->stringNumber) {
            s = &r;
            break;
          }
        w.U64(at + 16, s ? static_cast<uint64_t>(s->size) : static_cast<uint64_t>(e->stringNumber));
        w.U64(at + 24, s ? s->offset : 0);
        break;
      }
      case 3: {
        uint32_t nested = PackBlock(w, e->nested, t, strings, depth + 1);
        at = w.Take(24);
        w.U64(at + 16, nested);
        break;
      }
      case 4:
        at = w.Take(16);
        break;
      default:
        continue;  // void
    }
    w.U64(at, next);
    w.U64(at + 8, e->kind);
    next = at;
  }
  return next;
}

uint32_t PackBlock(Writer& w, const CommandBlock* b, const RuleTables& t, const std::vector<StringRef>& strings,
                   int depth) {
  if (!b) return 0;
  uint32_t main = PackEntries(w, b->main, t, strings, depth);
  uint32_t other = PackEntries(w, b->elseList, t, strings, depth);
  uint32_t at = w.Take(sizeof(CommandBlock));
  w.U64(at, Resolve(t.judges, b->condition));
  w.U64(at + 8, main);
  w.U64(at + 16, other);
  return at;
}

uint32_t PackFonts(Writer& w, ModelFontRef* const* list, int32_t count) {
  if (!list || count <= 0) return 0;
  std::vector<uint32_t> at(count);
  for (int32_t i = 0; i < count; ++i) {
    if (!list[i]) continue;
    uint32_t name = w.Text(list[i]->name);
    at[i] = w.Take(sizeof(ModelFontRef));
    w.U32(at[i], static_cast<uint32_t>(list[i]->number));
    w.U64(at[i] + 8, name);
  }
  uint32_t array = w.Take(8 * static_cast<uint64_t>(count));
  for (int32_t i = 0; i < count; ++i) w.U64(array + 8 * i, at[i]);
  return array;
}

// Header offsets of ModelPackStrings.
struct StringFields {
  uint32_t uiRes = 0, excDep = 0, groups[kGroupCount] = {}, deviceFonts = 0, cartridges = 0;
};

// ModelPackStrings: command-string texts, the two wide names, the five groups
// and the two font lists.
void ModelPackStrings(Writer& w, const ModelParseContext* p, const RuleTables& t, StringFields* out) {
  std::vector<StringRef> strings;
  for (const CommandStringEntry* e = p->commandStrings; e; e = e->next) {
    uint32_t at = 0;
    if (e->text) at = w.Bytes(e->text, e->size > 0 ? static_cast<uint32_t>(e->size) : std::strlen(e->text) + 1);
    strings.push_back({e->number, e->size > 0 ? e->size : 0, at});
  }
  const ModelHeader* h = p->header;
  out->uiRes = w.Wide(h->uiResDllName);
  out->excDep = w.Wide(h->excDepDllName);
  for (uint32_t g = 0; g < kGroupCount; ++g) out->groups[g] = PackBlock(w, h->groups[g], t, strings, 0);
  out->deviceFonts = PackFonts(w, h->deviceFonts, h->deviceFontCount);
  out->cartridges = PackFonts(w, h->fontCartridge, h->cartridgeCount);
}

// The whole body into w, then the header when w writes.
bool PackAll(Writer& w, const ModelParseContext* p, BYTE* block) {
  RuleTables t;
  ModelPackRules(w, p, &t);
  std::vector<uint32_t> slots(kHdrSlotCount, 0);
  uint32_t head = 0;
  ModelPackNodes(w, p, t, &slots, &head);
  StringFields s;
  ModelPackStrings(w, p, t, &s);
  if (w.failed()) return false;
  if (!block) return true;
  const ModelHeader* h = p->header;
  auto put64 = [&](uint32_t at, uint64_t v) { std::memcpy(block + at, &v, 8); };
  std::memcpy(block, h->fileVersion, sizeof h->fileVersion);
  uint32_t size = static_cast<uint32_t>(w.pos());
  std::memcpy(block + kHdrSize, &size, 4);
  put64(kHdrNodes, head);
  for (uint32_t i = 0; i < kHdrSlotCount; ++i) put64(kHdrSlots + 8 * i, slots[i]);
  put64(kHdrUiRes, s.uiRes);
  put64(kHdrExcDep, s.excDep);
  for (uint32_t g = 0; g < kGroupCount; ++g) put64(kHdrGroups + 8 * g, s.groups[g]);
  put64(kHdrDeviceFonts, s.deviceFonts);
  put64(kHdrCartridges, s.cartridges);
  put64(kHdrRules, t.firstRow);
  int32_t fonts = s.deviceFonts ? h->deviceFontCount : 0, carts = s.cartridges ? h->cartridgeCount : 0;
  std::memcpy(block + kHdrDeviceFontCount, &fonts, 4);
  std::memcpy(block + kHdrCartridgeCount, &carts, 4);
  return true;
}

// Counts the bytes one section takes (sections are position-independent).
template <class Fn>
uint64_t SectionSize(const ModelParseContext* p, Fn fn) {
  if (!p || !p->header) return 0;
  try {
    Writer w(nullptr, 0, kModelHeaderSize);
    fn(w, p);
    return w.pos() - kModelHeaderSize;
  } catch (...) {
    return 0;
  }
}

}  // namespace

// ImageShapeFits: a list view reads only the 24 bytes every option entry has.
bool ImageShapeFits(ImageShape reader, ImageShape data) {
  const bool listData = data == kShapeList || data == kShapePage || data == kShapeSlot || data == kShapeFont;
  if (reader == kShapeNone || reader == kShapeList) return listData;
  return reader == data;
}

// ImageDataShape: list kinds by their entry size, then the value records.
ImageShape ImageDataShape(uint16_t kind) {
  const uint16_t k = ModelKindMasked(kind);
  if (ModelKindIsList(k)) {
    switch (k) {
      case kKindPickPage: return kShapePage;
      case kKindPickSlot: return kShapeSlot;
      case kKindFontTbl: return kShapeFont;
      default: return kShapeList;
    }
  }
  switch (k) {
    case kKindBoolean: return kShapeBool;
    case kKindNumeric: return kShapeRange;
    case kKindString: return kShapeString;
    default: return kShapeNone;
  }
}

uint64_t ModelSizeRules(const ModelParseContext* parse) {
  return SectionSize(parse, [](Writer& w, const ModelParseContext* p) {
    RuleTables t;
    ModelPackRules(w, p, &t);
  });
}

uint64_t ModelSizeNodes(const ModelParseContext* parse) {
  return SectionSize(parse, [](Writer& w, const ModelParseContext* p) {
    RuleTables t;
    std::vector<uint32_t> slots(kHdrSlotCount, 0);
    uint32_t head = 0;
    ModelPackNodes(w, p, t, &slots, &head);
  });
}

uint64_t ModelSizeStrings(const ModelParseContext* parse) {
  return SectionSize(parse, [](Writer& w, const ModelParseContext* p) {
    RuleTables t;
    StringFields s;
    ModelPackStrings(w, p, t, &s);
  });
}

// ModelSizeImage: one counting run of the whole pack.
uint32_t ModelSizeImage(const ModelParseContext* parse) {
  if (!parse || !parse->header) return 0;
  try {
    Writer w(nullptr, 0, kModelHeaderSize);
    if (!PackAll(w, parse, nullptr)) return 0;
    return static_cast<uint32_t>(w.pos());
  } catch (...) {
    return 0;
  }
}

// ModelSerialize: the block must be exactly ModelSizeImage bytes.
int ModelSerialize(CompiledModel* block, ModelParseContext* parse) {
  int ok = 0;
  if (block && parse && parse->header) {
    try {
      uint32_t size = block->header.size;
      Writer w(reinterpret_cast<BYTE*>(block), size, kModelHeaderSize);
      ok = PackAll(w, parse, reinterpret_cast<BYTE*>(block)) && w.pos() == size;
    } catch (...) {
      ok = 0;
    }
  }
  ModelParseCtxFree(parse);
  return ok;
}

CompiledModel* ImagePack(ModelParseContext* parse, uint32_t* size) {
  uint32_t total = ModelSizeImage(parse);
  auto* block = total ? static_cast<CompiledModel*>(SysAllocZero(total)) : nullptr;
  if (!block) {
    ModelParseCtxFree(parse);
    return nullptr;
  }
  block->header.size = total;  // read back by ModelSerialize, rewritten by the pack
  if (!ModelSerialize(block, parse)) {
    SysFree(block);
    return nullptr;
  }
  if (size) *size = total;
  return block;
}
