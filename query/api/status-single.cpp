// The shared handlers of the one-value statuses.
#include <cstring>

#include "core/model/item.h"
#include "core/settings/value-check.h"
#include "platform/spooler.h"
#include "query/api/status-handlers.h"
#include "tables/item-ids.h"

namespace {

// The struct of a one-value status: +0 version, +4 value, 32 bytes.
constexpr uint32_t kSingleValueAt = 4;
// The size is returned even when no struct is passed, so a caller can ask for it before allocating
// one.
constexpr int32_t kSingleValueSize = 32;

// DEVMODE fields that a one-value status marks present when it sets them.
struct PublicField {
  uint32_t status;
  uint32_t bit;
};
constexpr PublicField kPublicFields[] = {
    {2, DM_DEFAULTSOURCE}, {5, DM_COLOR}, {6, DM_ORIENTATION}, {9, DM_COPIES}};

// Adds the status's bit to dmFields and keeps the bits already there. A status without a row in
// kPublicFields, such as 3, leaves the DEVMODE untouched, and so does a context without a devmode.
void MarkPublicField(DriverContext* ctx, uint32_t status) {
  DriverDevmode* dm = CtxGetDevmode(ctx);
  if (!dm) return;
  for (const PublicField& f : kPublicFields) {
    if (f.status != status) continue;
    DWORD fields = 0;
    std::memcpy(&fields, dm->bytes + offsetof(DEVMODEW, dmFields), sizeof fields);
    fields |= f.bit;
    std::memcpy(dm->bytes + offsetof(DEVMODEW, dmFields), &fields, sizeof fields);
  }
}

}  // namespace

uint32_t ApiValueWord(const void* value, uint32_t offset) {
  uint32_t w = 0;
  std::memcpy(&w, static_cast<const BYTE*>(value) + offset, sizeof w);
  return w;
}

// Keeps only the low 32 bits of a 64-bit item value: 0x100000005 is stored as 5.
void ApiSetValueWord(void* value, uint32_t offset, uint64_t word) {
  auto low = static_cast<uint32_t>(word);
  std::memcpy(static_cast<BYTE*>(value) + offset, &low, sizeof low);
}

bool ApiValueAllowed(DriverContext* ctx, uint32_t item, uint64_t value) {
  return DmCheckItemValue(item, value, ctx) == kValueAllowed;
}

// The word is widened to 64 bits for the comparison, so an item value above 0xFFFFFFFF can't
// match.
bool ApiItemHolds(DriverContext* ctx, uint32_t item, const void* value, uint32_t offset) {
  return ItemGetValue(ctx, item) == ApiValueWord(value, offset);
}

int32_t ApiVerifyAlways(DriverContext*, uint32_t, void*, uint8_t*, int32_t) { return 1; }

// The check comes before both writes, so a refused value changes neither the item nor dmFields. Id
// 5, for example, leads to main item 15: the word at +4 is checked against it, stored in it, and
// DM_COLOR is marked.
int32_t ApiSetSingleValue(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  const StatusTableEntry* row = ApiStatusRow(id);
  if (!row || !row->mainItem || !value) return -1;
  uint32_t v = ApiValueWord(value, kSingleValueAt);
  if (!ApiValueAllowed(ctx, row->mainItem, v)) return -1;
  ItemSetValue(ctx, row->mainItem, v);
  MarkPublicField(ctx, id);
  return 1;
}

int32_t ApiVerifySingleValue(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  const StatusTableEntry* row = ApiStatusRow(id);
  if (!row || !row->mainItem || !value) return -1;
  return ApiItemHolds(ctx, row->mainItem, value, kSingleValueAt) ? 1 : -1;
}

// A null struct asks for the size alone. The version word at +0 is left as the caller wrote it.
int32_t ApiGetSingleValue(DriverContext* ctx, uint32_t id, void* value, uint32_t) {
  const StatusTableEntry* row = ApiStatusRow(id);
  if (!row || !row->mainItem) return -1;
  if (value) ApiSetValueWord(value, kSingleValueAt, ItemGetValue(ctx, row->mainItem));
  return kSingleValueSize;
}
