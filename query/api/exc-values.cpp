// The value questions of an exclusion handle: which values of a printer
// option the installed hardware offers, what a printer value is, and which
// values of a job command are possible (all, or those the rules accept
// without changing another line of the base).
//
// Every trial writes into the handle's context and value set and puts back
// the DEVMODE part the system sees, the set marks and the values before it
// answers.
#include <cstring>

#include "core/model/image.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "query/api/exclusion.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace {

const char* const kForceFeedWords[] = {"SEF", "LEF", "ALL"};

// A copy of the DEVMODE part the system sees (and, when given, of a value
// set), put back when the trial ends.
class Trial {
 public:
  Trial(DriverContext* ctx, PjlValueSet* values = nullptr) : ctx_(ctx), values_(values) {
    DriverDevmode* dm = CtxGetDevmode(ctx);
    if (!dm) return;
    dm_ = static_cast<BYTE*>(SysAllocZero(DmGetExternalSize()));
    if (values) saved_ = static_cast<PjlValueSet*>(SysAllocZero(sizeof(PjlValueSet)));
    if (!dm_ || (values && !saved_)) return;
    std::memcpy(dm_, dm->bytes, DmGetExternalSize());
    if (values) *saved_ = *values;
    ok_ = true;
  }
  ~Trial() {
    if (ok_) {
      if (DriverDevmode* dm = CtxGetDevmode(ctx_)) std::memcpy(dm->bytes, dm_, DmGetExternalSize());
      if (values_) *values_ = *saved_;
    }
    SysFree(dm_);
    SysFree(saved_);
  }
  Trial(const Trial&) = delete;
  Trial& operator=(const Trial&) = delete;
  bool ok() const { return ok_; }

 private:
  DriverContext* ctx_;
  PjlValueSet* values_;
  BYTE* dm_ = nullptr;
  PjlValueSet* saved_ = nullptr;
  bool ok_ = false;
};

bool Equal(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Whether the value row belongs to the name asked for: every row when the
// command has a name, else the rows of that name.
bool RowOfName(const PjlCommandRow* row, const PjlValueRow& v, const char* name) {
  return row->name || Equal(v.name, name);
}

void Write(DriverContext* ctx, uint32_t item, uint32_t value) {
  if (item >= 1 && item <= kExcLastSetting) ItemSetValue(ctx, item, value);
}

// The settings a trial of availability writes and remembers: at most
// kExcTrialRemembered, further ones are written but not checked. Only real
// settings are written, so only they can be checked.
struct Remembered {
  struct Entry {
    uint32_t item, value;
  } entries[kExcTrialRemembered];
  int count = 0;
  void Set(DriverContext* ctx, uint32_t item, uint32_t value) {
    if (item < 1 || item > kExcLastSetting) return;
    Write(ctx, item, value);
    if (count < kExcTrialRemembered) entries[count++] = {item, value};
  }
  bool AllHold(DriverContext* ctx) const {
    for (int i = 0; i < count; ++i)
      if (static_cast<uint32_t>(ItemGetValue(ctx, entries[i].item)) != entries[i].value) return false;
    return true;
  }
};

// Appends a text with its NUL to the list; -1 when memory runs out.
int Take(PjlTextBuffer* list, const char* text) {
  if (!text) return 0;
  const int32_t start = list->length;
  if (PjlTextAppend(list, text) == 0 && PjlTextAppendByte(list, '\0') == 0) return 0;
  PjlTextTruncate(list, start);
  return -1;
}

// Appends the converter's text with its NUL; 1 when there is none, -1 when
// memory runs out.
template <class Convert>
int TakeConverted(PjlTextBuffer* list, Convert convert) {
  const int n = convert(0, nullptr);
  if (n <= 0) return 1;
  if (PjlTextReserve(list, n) != 0) return -1;
  if (convert(n, list->text + list->length) != n) return 1;
  list->length += n;
  list->text[list->length] = '\0';
  return 0;
}

// The list with its final NUL handed out by the buffer protocol.
int GiveList(PjlTextBuffer* list, int bufferSize, char* buffer, int* needed) {
  if (list->length == 0) return kExcDone;
  if (PjlTextAppendByte(list, '\0') != 0) return kExcFailed;
  return ExcGiveText(list->text, list->length, bufferSize, buffer, needed);
}

int ListListValues(ExclusiveHandle* h, const PjlCommandRow* row, const char* name, bool ruleTest,
                   PjlTextBuffer* list) {
  DriverContext* ctx = h->context;
  if (row->flags & kPjlFromModel) {
    // Model options have no value row, so no rule test passes them.
    if (ruleTest) return 0;
    const ModelNode* nodePtr = PjlFindModelNode(ctx, static_cast<uint32_t>(row->item), row->alias);
    if (!nodePtr) return 0;
    const ModelNode node = ModelReadNode(nodePtr);
    if (!ModelKindIsList(node.kind)) return 0;
    for (auto* o = static_cast<const ModelOption*>(node.data); o; o = ImageLoad<const ModelOption*>(o)) {
      const ModelOption opt = ModelReadOption(o, node.kind);
      if (opt.text && PjlIsRunText(opt.text) && Take(list, opt.text) != 0) return -1;
    }
    return 0;
  }
  if (row->flags & kPjlCoupleForceFeed) {
    const PjlHandle view = ExcView(h);
    for (int32_t k = 0; k < 3; ++k)
      if ((!ruleTest || PjlForceFeedMatches(&view, k)) && Take(list, kForceFeedWords[k]) != 0) return -1;
    return 0;
  }
  for (uint64_t i = 0; row->values && i < row->values->count; ++i) {
    const PjlValueRow& v = row->values->rows[i];
    if (!RowOfName(row, v, name)) continue;
    const bool alternative = v.flags & kPjlValueAlternative;
    bool take;
    if (!ruleTest)
      take = !alternative && (!(row->classMask & kPjlClassOption) || PjlTestRowCondition(ctx, v.condition));
    else
      take = !(alternative && !v.condition) && ExcTestValue(h, row, &v);
    if (take && Take(list, v.text) != 0) return -1;
  }
  return 0;
}

int ListBoolValues(ExclusiveHandle* h, const PjlCommandRow* row, const char* name, bool ruleTest,
                   PjlTextBuffer* list) {
  DriverContext* ctx = h->context;
  if (row->flags & kPjlFromModel) {
    const ModelNode* node = PjlFindModelNode(ctx, static_cast<uint32_t>(row->item), row->alias);
    for (int64_t value : {0, 1}) {
      const int r = TakeConverted(list, [&](int32_t size, char* out) {
        return PjlModelValueToText(ctx, node, value, kPjlKindBoolean, size, out);
      });
      if (r < 0) return -1;
    }
    return 0;
  }
  for (uint64_t i = 0; row->values && i < row->values->count; ++i) {
    const PjlValueRow& v = row->values->rows[i];
    if (!RowOfName(row, v, name)) continue;
    const bool take = ruleTest ? ExcTestValue(h, row, &v)
                               : !(row->classMask & kPjlClassOption) || PjlTestRowCondition(ctx, v.condition);
    if (take && Take(list, v.text) != 0) return -1;
  }
  return 0;
}

int ListNumberValues(ExclusiveHandle* h, const PjlCommandRow* row, bool ruleTest, PjlTextBuffer* list) {
  DriverContext* ctx = h->context;
  if (ruleTest && row->range && !PjlTestCondition(ctx, row->range->condition)) return 0;
  const auto tried = [&](int64_t v) { return ruleTest ? ExcTryNumber(ctx, row, v) : v; };
  if (row->flags & kPjlFromModel) {
    const ModelNode* nodePtr = PjlFindModelNode(ctx, static_cast<uint32_t>(row->item), row->alias);
    if (!nodePtr) return 0;
    const ModelNode node = ModelReadNode(nodePtr);
    if (ImageDataShape(node.kind) != kShapeRange || !node.data) return 0;
    const auto range = ImageLoad<ModelRangeRecord>(node.data);
    const int64_t figures[] = {tried(range.minimum), tried(range.maximum), static_cast<uint16_t>(range.figure6)};
    for (int64_t v : figures) {
      const int r = TakeConverted(list, [&](int32_t size, char* out) {
        return PjlModelValueToText(ctx, nodePtr, v, kPjlKindNumber, size, out);
      });
      if (r != 0) return r < 0 ? -1 : 0;
    }
    return 0;
  }
  if (!row->range) return 0;
  const PjlHandle view = ExcView(h);
  const int64_t figures[] = {tried(row->range->minimum), tried(row->range->maximum), tried(row->range->maximum)};
  for (size_t i = 0; i < 3; ++i) {
    const int r = TakeConverted(list, [&](int32_t size, char* out) {
      return PjlTableValueToText(row, figures[i], size, out, i == 0 ? &view : nullptr);
    });
    if (r != 0) return r < 0 ? -1 : 0;
  }
  return 0;
}

}  // namespace

// ExcIsValueAvailable: a row that asks for a trial is tried on a copy of the
// settings; any other row is decided by the value row's condition.
bool ExcIsValueAvailable(DriverContext* ctx, const PjlCommandRow* row, const PjlValueRow* valueRow) {
  if (!ctx || !row || !valueRow) return false;
  if (row->flags & kPjlTryOnCopy) {
    Trial trial(ctx);
    if (!trial.ok()) return false;
    Remembered kept;
    if (!(valueRow->flags & kPjlValueDefault))
      kept.Set(ctx, static_cast<uint32_t>(row->item), static_cast<uint32_t>(valueRow->value));
    for (const PjlItemValueNode* c = row->companions; c; c = c->next) kept.Set(ctx, c->item, c->value);
    for (const PjlItemValueNode* s = valueRow->settings; s; s = s->next) kept.Set(ctx, s->item, s->value);
    RuleRefreshDerived(ctx);
    return kept.AllHold(ctx);
  }
  if (valueRow->flags & kPjlValueNeverOffered) return false;
  if ((valueRow->flags & kPjlValueAlternative) && !valueRow->condition) return false;
  return PjlTestCondition(ctx, valueRow->condition) != 0;
}

// ExcTestValue: the value passes when, applied with its couplings and the
// rules, it changes no line of the base other than its own.
bool ExcTestValue(ExclusiveHandle* h, const PjlCommandRow* row, const PjlValueRow* valueRow) {
  if (!h || !h->baseText || !h->context || !ExcIsValueAvailable(h->context, row, valueRow)) return false;
  DriverContext* ctx = h->context;
  Trial trial(ctx, h->values);
  if (!trial.ok()) return false;
  const auto item = static_cast<uint32_t>(row->item);
  const auto set = [&](uint32_t n, uint32_t v) {
    Write(ctx, n, v);
    ExcRecordValue(h, n, static_cast<int32_t>(v));
  };
  if (!(valueRow->flags & kPjlValueDefault)) set(item, static_cast<uint32_t>(valueRow->value));
  for (const PjlItemValueNode* c = row->companions; c; c = c->next) set(c->item, c->value);
  for (const PjlItemValueNode* s = valueRow->settings; s; s = s->next) set(s->item, s->value);
  ExcText request;
  const char* lineName = row->name ? row->name : valueRow->name;
  if (!request.ok || !lineName || PjlAppendSetLine(&request.b, lineName, valueRow->text) != 0) return false;
  const PjlHandle view = ExcView(h);
  if ((row->flags & kPjlCoupleBooklet) && PjlIsRecorded(h->values, kItemQdmDuplexType))
    Write(ctx, kItemQdmDuplexType,
          static_cast<uint32_t>(PjlCombineBinding(&view, PjlRecordedValue(h->values, kItemQdmDuplexType))));
  if ((row->flags & kPjlCouplePunchHole) && PjlIsRecorded(h->values, kItemQdmPunchType)) {
    // The hole kind at the left position, or at the top when the rules refuse it.
    const auto left = static_cast<uint32_t>(PjlCombinePunch(&view, 3));
    Write(ctx, kItemQdmPunchType, left);
    ExcApplyItemActions(ctx, kItemQdmPunchType);
    if (static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmPunchType)) != left)
      Write(ctx, kItemQdmPunchType, static_cast<uint32_t>(PjlCombinePunch(&view, 1)));
  }
  RuleRefreshDerived(ctx);
  const bool keepHoleKind = PjlIsRecorded(h->values, kPjlItemPunchHole) &&
                            PjlIsRecorded(h->values, kItemQdmPunchType) &&
                            PjlIsRecorded(h->values, kItemQdmFuncSelectPunch);
  ExcRefreshValues(h, !keepHoleKind);
  ExcText fresh, change;
  if (!fresh.ok || !change.ok || PjlBuildFullText(&fresh.b, &view) != 0) return false;
  if (PjlDiffTexts(&change.b, h->baseText, fresh.b.text, request.b.text) != 0) return false;
  return change.b.length == 0;
}

int64_t ExcTryNumber(DriverContext* ctx, const PjlCommandRow* row, int64_t value) {
  if (!ctx || !row) return value;
  if (row->flags & (kPjlFromTable | kPjlFromModel)) {
    Trial trial(ctx);
    if (!trial.ok()) return value;
    const auto item = static_cast<uint32_t>(row->item);
    if (row->flags & kPjlFromModel)
      ItemSetOptionId(ctx, item, static_cast<uint64_t>(value));
    else
      Write(ctx, item, static_cast<uint32_t>(value));
    RuleRefreshDerived(ctx);
    return static_cast<int64_t>(ItemGetValue(ctx, item));
  }
  if (!row->range) return value;
  if (value > row->range->maximum) return row->range->maximum;
  if (value < row->range->minimum) return row->range->minimum;
  return value;
}

int ApiExcGetPrinterOption(void* handle, const char* name, int bufferSize, char* buffer, int* needed) {
  ExclusiveHandle* h = ExcFindLive(handle);
  if (!h || !h->context) return kExcFailed;
  if (needed) *needed = 0;
  const PjlCommandRow* row = PjlFindByName(h->context, name, kPjlClassOption);
  if (!row || !row->values || row->values->count == 0) return kExcDone;
  ExcText list;
  if (!list.ok) return kExcFailed;
  for (uint64_t i = 0; i < row->values->count; ++i) {
    const PjlValueRow& v = row->values->rows[i];
    if (RowOfName(row, v, name) && ExcIsValueAvailable(h->context, row, &v) && Take(&list.b, v.text) != 0)
      return kExcFailed;
  }
  return GiveList(&list.b, bufferSize, buffer, needed);
}

int ApiExcGetPrinterValue(void* handle, const char* name, int bufferSize, char* buffer, int* needed) {
  ExclusiveHandle* h = ExcFindLive(handle);
  if (!h || !h->context) return kExcFailed;
  if (needed) *needed = 0;
  DriverContext* ctx = h->context;
  const PjlCommandRow* row = PjlFindByName(ctx, name, kPjlClassValue);
  if (!row || !PjlTestCondition(ctx, row->companions)) return kExcDone;
  const auto item = static_cast<uint32_t>(row->item);
  // The converters copy only when the text fits the caller's size.
  const int32_t size = buffer && bufferSize > 0 ? bufferSize : 0;
  char* out = size ? buffer : nullptr;
  int n = 0;
  if (row->flags & kPjlFromModel)
    n = PjlModelValueToText(ctx, PjlFindModelNode(ctx, item, row->alias),
                            static_cast<int64_t>(ItemGetOptionId(ctx, item)), row->kind, size, out);
  else
    n = PjlTableValueToText(row, static_cast<int64_t>(ItemGetValue(ctx, item)), size, out, nullptr);
  if (needed) *needed = n;
  return n > size ? kExcTooSmall : kExcDone;
}

int ApiExcGetCommandValue(void* handle, const char* name, int ruleTest, int bufferSize, char* buffer, int* needed) {
  ExclusiveHandle* h = ExcFindLive(handle);
  if (!h || !h->context) return kExcFailed;
  if (needed) *needed = 0;
  const PjlCommandRow* row = PjlFindByName(h->context, name, kPjlClassJob);
  if (!row || (ruleTest && !ExcIsInBase(h, row))) return kExcDone;
  ExcText list;
  if (!list.ok) return kExcFailed;
  int r = 0;
  switch (row->kind) {
    case kPjlKindList: r = ListListValues(h, row, name, ruleTest != 0, &list.b); break;
    case kPjlKindBoolean: r = ListBoolValues(h, row, name, ruleTest != 0, &list.b); break;
    case kPjlKindNumber: r = ListNumberValues(h, row, ruleTest != 0, &list.b); break;
    default: break;
  }
  if (r != 0) return kExcFailed;
  return GiveList(&list.b, bufferSize, buffer, needed);
}
