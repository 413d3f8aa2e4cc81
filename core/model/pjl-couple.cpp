// The couplings: PJL commands folded into or derived from another setting.
//
// Item 120 keeps punch position and hole kind as base(hole kind) + offset
// (0 top, 1 right, 2 left); item 94 keeps duplex binding and booklet kind as
// base(booklet kind) + offset. The virtual items 743 (PUNCHHOLE) and 744
// (BOOKLET) live only in the recorded value set. FORCEFEED is not a setting:
// it follows from the staple and punch settings.
#include <cstring>
#include <initializer_list>

#include "core/model/feed.h"
#include "core/model/item.h"
#include "core/model/pjl.h"
#include "tables/item-ids.h"

namespace {

// Each row pairs a kind with the stored value of its offset 0; offsets 1 and 2 follow directly, so
// hole kind 3 owns 17, 18 and 19. The ranges must not overlap, or a stored value could no longer
// be split back into kind and offset. Hole kinds 1 and 2 share base 1 and need the recorded kind
// to tell them apart.
struct KindBase {
  int32_t kind;
  int32_t base;
};
constexpr KindBase kPunchHoles[] = {{1, 1}, {2, 1}, {3, 17}, {4, 33}, {5, 49}, {6, 66}, {7, 67}};
constexpr KindBase kBooklets[] = {{0, 1}, {1, 17}, {2, 20}};
constexpr int32_t kPunchHoleOwnValue = 6;  // a hole kind with one position only

// Indexed by the feed kind k of PjlForceFeedMatches, so the order of the words must follow its
// cases.
const char* const kForceFeedWords[] = {"SEF", "LEF", "ALL"};
constexpr const char* kForceFeedName = "FORCEFEED";

bool In(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t x : set)
    if (x == v) return true;
  return false;
}

template <size_t N>
const KindBase* ByKind(const KindBase (&table)[N], int32_t kind) {
  for (const KindBase& p : table)
    if (p.kind == kind) return &p;
  return nullptr;
}
// The first match wins: base 1 yields hole kind 1, never 2, which is why PjlPunchHoleFromPunch
// also looks at the recorded kind.
template <size_t N>
const KindBase* ByBase(const KindBase (&table)[N], int32_t base) {
  for (const KindBase& p : table)
    if (p.base == base) return &p;
  return nullptr;
}

// 66 counts as offset 2 although it is a base of its own: moving from hole kind 6 to kind 3 gives
// 17 + 2 = 19. PunchTop leaves 66 as it is, so the two functions are not exact complements there.
int32_t PunchOffset(int32_t v) {
  if (In(v, {2, 18, 34, 50, 68})) return 1;
  if (In(v, {3, 19, 35, 51, 66, 69})) return 2;
  return 0;
}
int32_t PunchTop(int32_t v) {
  if (In(v, {2, 18, 34, 50, 68})) return v - 1;
  if (In(v, {3, 19, 35, 51, 69})) return v - 2;
  return v;
}
int32_t BindingOffset(int32_t v) {
  if (In(v, {2, 18, 21})) return 1;
  if (In(v, {3, 19, 22})) return 2;
  return 0;
}

// A null handle becomes a null set, which PjlIsRecorded answers with 0, so the combine functions
// then return their input unchanged.
const PjlValueSet* Values(const PjlHandle* h) { return h ? h->values : nullptr; }

bool StapleOrPunchRecorded(const PjlHandle* h) {
  return PjlIsRecorded(Values(h), kItemQdmFuncSelectStaple) || PjlIsRecorded(Values(h), kItemQdmFuncSelectPunch);
}

}  // namespace

// Swaps the base and keeps the position: 19 with recorded hole kind 4 has offset 2 and becomes 33
// + 2 = 35. Zero and values with no recorded or known hole kind pass through.
int32_t PjlCombinePunch(const PjlHandle* handle, int32_t v) {
  if (v == 0 || !PjlIsRecorded(Values(handle), kPjlItemPunchHole)) return v;
  const int32_t kind = PjlRecordedValue(Values(handle), kPjlItemPunchHole);
  // No offset is added here, since 66 + 1 would be 67, the base of hole kind 7.
  if (kind == kPunchHoleOwnValue) return ByKind(kPunchHoles, kind)->base;
  const KindBase* p = ByKind(kPunchHoles, kind);
  return p ? PunchOffset(v) + p->base : v;
}

// PjlPunchHoleFromPunch: base 1 serves two hole kinds; a recorded one of them stays.
int32_t PjlPunchHoleFromPunch(const PjlHandle* handle, int32_t v) {
  const int32_t recorded = PjlRecordedValue(Values(handle), kPjlItemPunchHole);
  const KindBase* p = ByBase(kPunchHoles, PunchTop(v));
  // A value outside the table, 0 included, reports the recorded kind, so callers see no change.
  if (!p) return recorded;
  if (p->base == 1 && (recorded == 2 || recorded == 3)) return 2;
  return p->kind;
}

// Works inside the recorded set only and never adds a hole kind that was not recorded before.
void PjlRefreshPunchHole(PjlHandle* handle) {
  if (!handle || !PjlIsRecorded(handle->values, kItemQdmPunchType) ||
      !PjlIsRecorded(handle->values, kPjlItemPunchHole))
    return;
  PjlRecord(handle->values, kPjlItemPunchHole,
            PjlPunchHoleFromPunch(handle, PjlRecordedValue(handle->values, kItemQdmPunchType)));
}

void PjlRederivePunch(PjlHandle* handle) {
  if (!handle || !handle->context || !PjlIsRecorded(handle->values, kPjlItemPunchHole)) return;
  const auto punch = static_cast<int32_t>(ItemGetValue(handle->context, kItemQdmPunchType));
  // When the context's punch value already implies the recorded hole kind, both settings stay
  // untouched. With kind 4 recorded, 18 implies kind 3 and is rewritten to 33 + 1 = 34.
  if (PjlPunchHoleFromPunch(handle, punch) == PjlRecordedValue(handle->values, kPjlItemPunchHole)) return;
  ItemSetValue(handle->context, kItemQdmPunchType, static_cast<uint32_t>(PjlCombinePunch(handle, punch)));
  ItemSetValue(handle->context, kItemQdmFuncSelectPunch, 0);
}

// Same scheme as the punch: binding 3 with booklet kind 2 becomes 20 + 2 = 22.
int32_t PjlCombineBinding(const PjlHandle* handle, int32_t v) {
  if (!PjlIsRecorded(Values(handle), kPjlItemBooklet)) return v;
  const KindBase* p = ByKind(kBooklets, PjlRecordedValue(Values(handle), kPjlItemBooklet));
  return p ? BindingOffset(v) + p->base : v;
}

void PjlBookletFromBinding(PjlHandle* handle) {
  if (!handle || !PjlIsRecorded(handle->values, kItemQdmDuplexType) || !PjlIsRecorded(handle->values, kPjlItemBooklet))
    return;
  const int32_t binding = PjlRecordedValue(handle->values, kItemQdmDuplexType);
  // Binding 21 has offset 1, so base 20 gives booklet kind 2; a base not in the table leaves the
  // recorded kind alone.
  if (const KindBase* p = ByBase(kBooklets, binding - BindingOffset(binding)))
    PjlRecord(handle->values, kPjlItemBooklet, p->kind);
}

int PjlForceFeedMatches(const PjlHandle* handle, int32_t k) {
  if (!handle || !StapleOrPunchRecorded(handle)) return 0;
  switch (k) {
    case 0: return RuleIsForceFeedPort(handle->context) ? 1 : 0;
    case 1: return RuleIsForceFeedLand(handle->context) ? 1 : 0;
    case 2: return !RuleIsForceFeedPort(handle->context) && !RuleIsForceFeedLand(handle->context) ? 1 : 0;
    default: return 0;
  }
}

// PjlAppendForceFeed: an update of FORCEFEED is answered with the value the
// base holds; automatic mode adds the line the settings force.
int PjlAppendForceFeed(PjlTextBuffer* buffer, const PjlHandle* handle, const char* updateLine, int automatic) {
  if (!buffer || !handle) return -1;
  char base[kPjlTokenSize];
  int found = 0;
  if (!StapleOrPunchRecorded(handle)) return 1;
  PjlFindValueInText(handle->baseText, kForceFeedName, base, &found);
  if (!found) return 1;
  char name[kPjlTokenSize];
  char value[kPjlTokenSize];
  if (updateLine && PjlParseSetLine(updateLine, name, value) > 0 && std::strcmp(name, kForceFeedName) == 0) {
    // Nothing is appended when the update already agrees with the base; the answer is 0 either
    // way.
    if (std::strcmp(value, base) != 0 && PjlAppendSetLine(buffer, kForceFeedName, base) != 0) return -1;
    return 0;
  }
  if (!automatic) return 1;
  for (int32_t k = 0; k < 3; ++k) {
    if (!PjlForceFeedMatches(handle, k)) continue;
    // A counted NUL at the end would hide the new line from anything that reads the buffer as a
    // string, so it is cut off first.
    if (buffer->length > 0 && buffer->text[buffer->length - 1] == '\0') PjlTextTruncate(buffer, buffer->length - 1);
    return PjlAppendSetLine(buffer, kForceFeedName, kForceFeedWords[k]) == 0 ? 1 : -1;
  }
  return 1;
}
