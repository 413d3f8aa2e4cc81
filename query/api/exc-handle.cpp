// Exclusion handles: the set of live handles, opening and freeing, the
// handle's context, and how one PJL line of a base or an update becomes
// settings of that context and recorded values.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/model/cache.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/rule-engine.h"
#include "core/model/sys-services.h"
#include "core/settings/bidi-link.h"
#include "core/settings/jobinfo.h"
#include "query/api/exclusion.h"
#include "query/api/versions.h"
#include "tables/item-ids.h"

namespace {

// Characters of a printer name the exports take, with the terminator.
constexpr int kExcNameMax = 261;
// The job-information value of the printer's user code, and its narrow size.
constexpr uint32_t kJobInfoUserCode = 1;
constexpr uint32_t kJobInfoTextKind = 1;
// Counted without the terminator, so a buffer for it needs one byte more.
constexpr size_t kUserCodeMax = 8;

// Guards the list alone. It is held for a lookup, an add or a removal, and not while a handle is
// built, changed or freed.
std::mutex g_liveLock;
std::vector<ExclusiveHandle*> g_live;

// A list that cannot grow is reported as false, so that the caller can free the new handle instead
// of losing it to an exception.
bool AddLive(ExclusiveHandle* h) {
  std::lock_guard<std::mutex> lock(g_liveLock);
  try {
    g_live.push_back(h);
  } catch (...) {
    return false;
  }
  return true;
}

// True for just one caller per handle, which then owns the freeing. The last entry fills the gap,
// so the list keeps no order.
bool RemoveLive(ExclusiveHandle* h) {
  std::lock_guard<std::mutex> lock(g_liveLock);
  auto it = std::find(g_live.begin(), g_live.end(), h);
  if (it == g_live.end()) return false;
  *it = g_live.back();
  g_live.pop_back();
  return true;
}

// The pointer is cleared, so a second call does nothing, and a handle that never got a context
// passes through as well.
void ReleaseContext(ExclusiveHandle* h) {
  if (!h->context) return;
  CtxRelease(h->context);
  h->context = nullptr;
  CtxPurgeCache(1);
}

// The printer's user code from the job-information store into qdmUserCode,
// cut to 8 bytes.
void LoadUserCode(ExclusiveHandle* h) {
  // Without a stored value the context's user code stays as it was.
  WCHAR wide[16] = {};
  if (!JobInfoReadValueForPrinter(h->printer, kJobInfoUserCode, kJobInfoTextKind, wide, sizeof wide)) return;
  char narrow[kUserCodeMax + 1] = {};
  SysWideToAnsi(narrow, wide, static_cast<int>(kUserCodeMax));
  narrow[kUserCodeMax] = '\0';
  if (ItemRecord* r = ItemFindById(h->context, kItemQdmUserCode)) {
    // The wide text is the second choice, written only when the item does not take the narrow one.
    if (!ItemWriteNarrowText(h->context, r, narrow, kUserCodeMax)) ItemWriteText(h->context, r, wide);
  }
}

// Takes half-built handles too, so each failed step of opening can end here. The reset comes first
// because it still uses the value set, and the printer is closed after the context that was made
// on it. The handle must not be in the live set any more.
void FreeHandle(ExclusiveHandle* h) {
  ExcResetHandle(h, 0);
  SysFree(h->values);
  ReleaseContext(h);
  if (h->printer) ClosePrinter(h->printer);
  SysFree(h);
}

// Item numbers start at 1. The range also covers the virtual items above kExcLastSetting, which
// can be recorded but have no setting in the context.
bool InSet(uint32_t item) { return item >= 1 && item <= kPjlSetItems; }

}  // namespace

// Compares addresses and never reads through the given pointer, so a stale or invented value just
// yields null.
ExclusiveHandle* ExcFindLive(void* h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> lock(g_liveLock);
  for (ExclusiveHandle* p : g_live)
    if (p == h) return p;
  return nullptr;
}

// The view borrows the handle's pointers and owns nothing. Values recorded later show through it,
// but after the context is reopened or the base text dropped a new view is needed.
PjlHandle ExcView(const ExclusiveHandle* h) {
  return PjlHandle{h ? h->context : nullptr, h ? h->values : nullptr, h ? h->baseText : nullptr};
}

void ExcDropText(char** text, int32_t* length) {
  SysFree(*text);
  *text = nullptr;
  *length = 0;
}

// ExcGetExclusive: every failure frees what was made.
void* ApiExcGetExclusive(const char* printerName) {
  WCHAR name[kExcNameMax];
  if (!ApiWidenName(printerName, name, kExcNameMax)) return nullptr;
  auto* h = static_cast<ExclusiveHandle*>(SysAllocZero(sizeof(ExclusiveHandle)));
  if (!h) return nullptr;
  if (!OpenPrinterW(name, &h->printer, nullptr)) {
    // FreeHandle closes any printer that is not null, so the field must not keep a value from a
    // failed open.
    h->printer = nullptr;
    FreeHandle(h);
    return nullptr;
  }
  h->values = static_cast<PjlValueSet*>(SysAllocZero(sizeof(PjlValueSet)));
  if (h->values) PjlValueSetInit(h->values);
  // Joining the live set comes last, so no other call can find a handle that is still being built.
  // On failure the handle is therefore not in the set and can be freed directly.
  if (!h->values || ExcOpenContext(h, 1) != 0 || !AddLive(h)) {
    FreeHandle(h);
    return nullptr;
  }
  return h;
}

void ApiExcFreeExclusive(void* handle) {
  auto* h = static_cast<ExclusiveHandle*>(handle);
  if (h && RemoveLive(h)) FreeHandle(h);
}

// ExcOpenContext: the context is made afresh from the printer's stored
// settings; cached contexts are purged first so none is reused.
int ExcOpenContext(ExclusiveHandle* h, int queryDevice) {
  ReleaseContext(h);
  h->context = CtxCreate(h->printer, h->printer, nullptr, kKindExc);
  if (!h->context) return -1;
  // The device may be asked on the first opening (1) but not when a reset reopens the context (0).
  BidiCheckAvailable(h->context, queryDevice);
  LoadUserCode(h);
  return 0;
}

// With reopen 0 the context stays and the answer is 0. With reopen set, a failure answers -1 and
// leaves the handle live but with a null context.
int ExcResetHandle(ExclusiveHandle* h, int reopen) {
  if (h->values) PjlValueSetInit(h->values);
  ExcDropText(&h->changeText, &h->changeLength);
  ExcDropText(&h->baseText, &h->baseLength);
  return reopen ? ExcOpenContext(h, 0) : 0;
}

void ExcRecordValue(ExclusiveHandle* h, uint32_t item, int32_t value) {
  if (InSet(item)) PjlRecord(h->values, item, value);
}

// An item not yet recorded counts as a change whatever the value, even 0. With 2 recorded, 2 is no
// change and 3 is one. Numbers outside the set are never a change.
bool ExcIsChange(const ExclusiveHandle* h, uint32_t item, int32_t value) {
  return InSet(item) && !(PjlIsRecorded(h->values, item) && PjlRecordedValue(h->values, item) == value);
}

void ExcApplyItemActions(DriverContext* ctx, uint32_t item) {
  if (const ModelNode* node = PjlFindModelNode(ctx, item, 0)) RuleApplyNodeActions(node, ctx);
}

// ExcSetItem: a base line is only written; an update also runs the item's set
// rules and reads back what they changed.
void ExcSetItem(ExclusiveHandle* h, uint32_t item, int32_t value, bool apply) {
  // An update that repeats the recorded value ends here, so the item's rules do not run again.
  if (apply && !ExcIsChange(h, item, value)) return;
  // Recording precedes the refresh, which only touches recorded items. If the rules then alter
  // this very item, the refresh replaces the value with what the context really holds.
  ExcRecordValue(h, item, value);
  if (item < 1 || item > kExcLastSetting) return;
  ItemSetValue(h->context, item, static_cast<uint32_t>(value));
  if (!apply) return;
  ExcApplyItemActions(h->context, item);
  ExcRefreshValues(h, false);
}

// Brings recorded settings in line with the context and adds no new ones in the loop. The booklet
// value is derived from the binding, so it follows the loop. Callers decide whether the hole kind
// is derived again; ExcSetItem leaves it alone.
void ExcRefreshValues(ExclusiveHandle* h, bool withHoleKind) {
  for (uint32_t n = 1; n <= kExcLastSetting; ++n)
    if (PjlIsRecorded(h->values, n)) PjlRecord(h->values, n, static_cast<int32_t>(ItemGetValue(h->context, n)));
  PjlHandle view = ExcView(h);
  PjlBookletFromBinding(&view);
  if (withHoleKind) PjlRefreshPunchHole(&view);
}

// Table order decides when several rows are allowed; null means that none is.
const PjlValueRow* PjlFirstAllowedValueRow(DriverContext* ctx, const PjlCommandRow* row) {
  if (!row || !row->values) return nullptr;
  for (uint64_t i = 0; i < row->values->count; ++i)
    if (PjlTestCondition(ctx, row->values->rows[i].condition)) return &row->values->rows[i];
  return nullptr;
}

// A hole kind whose condition fails gives way to the first allowed one, or stays as asked when
// none is allowed. If a punch type is already recorded, the hole kind must be recorded before
// PjlCombinePunch runs, because the view reads the recorded values. Otherwise the kind is only
// returned for the caller to set.
int32_t PjlApplyPunchHole(ExclusiveHandle* h, const PjlCommandRow* row, const PjlValueRow* valueRow, bool apply) {
  auto kind = static_cast<int32_t>(valueRow->value);
  if (!PjlTestCondition(h->context, valueRow->condition))
    if (const PjlValueRow* allowed = PjlFirstAllowedValueRow(h->context, row)) kind = static_cast<int32_t>(allowed->value);
  if (PjlIsRecorded(h->values, kItemQdmPunchType)) {
    ExcSetItem(h, kPjlItemPunchHole, kind, apply);
    const PjlHandle view = ExcView(h);
    ExcSetItem(h, kItemQdmPunchType, PjlCombinePunch(&view, PjlRecordedValue(h->values, kItemQdmPunchType)), apply);
  }
  return kind;
}

// Follows the punch hole's order, with the booklet recorded before the binding is combined again,
// but takes the value without testing its condition.
int32_t PjlApplyBooklet(ExclusiveHandle* h, const PjlCommandRow*, const PjlValueRow* valueRow, bool apply) {
  const auto kind = static_cast<int32_t>(valueRow->value);
  if (PjlIsRecorded(h->values, kItemQdmDuplexType)) {
    ExcSetItem(h, kPjlItemBooklet, kind, apply);
    const PjlHandle view = ExcView(h);
    ExcSetItem(h, kItemQdmDuplexType, PjlCombineBinding(&view, PjlRecordedValue(h->values, kItemQdmDuplexType)),
               apply);
  }
  return kind;
}

// ExcApplyLine: companions first, then the row's own value by its kind.
int ExcApplyLine(ExclusiveHandle* h, const PjlCommandRow* row, const char* name, const char* valueText, bool apply) {
  // Companions are set before the value text is looked at, so they stay set even when that text
  // matches nothing.
  const auto item = static_cast<uint32_t>(row->item);
  for (const PjlItemValueNode* c = row->companions; c; c = c->next)
    ExcSetItem(h, c->item, static_cast<int32_t>(c->value), apply);
  if (row->flags & kPjlFromModel) {
    const ModelNode* node = PjlFindModelNode(h->context, item, row->alias);
    // A model string converts to the address of its text, which is never a
    // setting's value.
    if (!node || row->kind == kPjlKindString || item < 1 || item > kExcLastSetting) return kExcLinePlain;
    // The text names a model option, so the value is read back from the context after the write,
    // and that is what gets recorded. The apply argument plays no part in this branch.
    ItemSetOptionId(h->context, item, static_cast<uint64_t>(PjlModelTextToValue(h->context, node, row->kind, valueText)));
    ExcRecordValue(h, item, static_cast<int32_t>(ItemGetValue(h->context, item)));
    return kExcLinePlain;
  }
  // Such a row acts through its companions alone and records no value of its own, which is why
  // ExcIsInBase accepts it without a test.
  if (row->flags & kPjlCoupleForceFeed) return kExcLinePlain;
  if (row->kind == kPjlKindList || row->kind == kPjlKindBoolean) {
    const PjlValueRow* v = PjlFindValueRowByText(h->context, row, name, valueText);
    if (!v) return kExcLinePlain;
    // These settings go in before the row's own item, so a default read below already sees their
    // effect.
    for (const PjlItemValueNode* s = v->settings; s; s = s->next)
      ExcSetItem(h, s->item, static_cast<int32_t>(s->value), apply);
    // A default row records what the context holds, not the table's number: with 3 in the context
    // and 0 in the row, 3 is recorded. The context is not written.
    if (v->flags & kPjlValueDefault) {
      // A virtual item has no setting to read: it keeps what it records.
      ExcRecordValue(h, item,
                     item <= kExcLastSetting ? static_cast<int32_t>(ItemGetValue(h->context, item))
                                             : PjlRecordedValue(h->values, item));
      return kExcLinePlain;
    }
    const PjlHandle view = ExcView(h);
    // Tells the caller whether the line touched punching or the hole kind. Binding and booklet
    // lines answer plain.
    int result = kExcLinePlain;
    auto value = static_cast<int32_t>(v->value);
    // At most one coupling applies to a row, the first in this order. The combined value, not the
    // table's, is then set and recorded.
    if (row->flags & kPjlCouplePunch) {
      value = PjlCombinePunch(&view, value);
      result = kExcLinePunch;
    } else if (row->flags & kPjlCouplePunchHole) {
      value = PjlApplyPunchHole(h, row, v, apply);
      result = kExcLinePunchHole;
    } else if (row->flags & kPjlCoupleBinding) {
      value = PjlCombineBinding(&view, value);
    } else if (row->flags & kPjlCoupleBooklet) {
      value = PjlApplyBooklet(h, row, v, apply);
    }
    ExcSetItem(h, item, value, apply);
    return result;
  }
  // Kinds other than list and boolean have no value row to match, so the text itself is converted.
  ExcSetItem(h, item, static_cast<int32_t>(PjlTableTextToValue(h->context, row, valueText)), apply);
  return kExcLinePlain;
}

// Answers 0 when every required item is recorded and -1 at the first that is not, so it must not
// be read as a truth value.
int ExcHasRequiredItems(const ExclusiveHandle* h) {
  const PjlItemList* required = PjlGetRequiredItems();
  for (uint32_t i = 0; i < required->count; ++i)
    if (!PjlIsRecorded(h->values, required->items[i])) return -1;
  return 0;
}

// Tests only that the items are recorded, not their values. One unrecorded companion is enough for
// false, even when the row's own item is there.
bool ExcIsInBase(const ExclusiveHandle* h, const PjlCommandRow* row) {
  if (!row) return false;
  if (row->flags & kPjlCoupleForceFeed) return true;
  if (!PjlIsRecorded(h->values, static_cast<uint32_t>(row->item))) return false;
  for (const PjlItemValueNode* c = row->companions; c; c = c->next)
    if (!PjlIsRecorded(h->values, c->item)) return false;
  return true;
}
