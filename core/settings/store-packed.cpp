// Packed groups: runs of single-bit items stored as one value of their first
// item, whose descriptor carries the group key and a wider type only for the
// duration of one read or write.
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "tables/item-ids.h"

namespace {

// Gives the record the group key and type (size and area kept) until destroyed.
struct GroupDescriptor {
  ItemRecord* r;
  const WCHAR* key;
  uint64_t layout;
  uint64_t source;
  GroupDescriptor(ItemRecord* rec, const WCHAR* groupKey, uint32_t type, uint64_t storeSource)
      : r(rec), key(rec->key), layout(rec->layout), source(rec->source) {
    r->key = groupKey;
    r->layout = ItemLayout(ItemGetSize(r), type, ItemGetArea(r));
    r->source = storeSource;
  }
  void Restore() {
    r->key = key;
    r->layout = layout;
    r->source = source;
  }
  ~GroupDescriptor() { Restore(); }
};

constexpr PackedItemGroup kGroups[] = {
    {u"qdmAction", 211, 226, kItemU16, 3},
    {u"qdmLockInfo", 10386, 10417, kItemU32b, 2},
    {u"qdmLock000InfoBit", 10418, 10425, kItemU8, 2},
    {u"qdmLock001InfoBit", 10426, 10433, kItemU8, 2},
};

bool FromIni(uint32_t where) { return where == 1 || where == 3; }

}  // namespace

// StorePackedGroups: the four groups.
const PackedItemGroup* StorePackedGroups(int* count) {
  if (count) *count = static_cast<int>(sizeof kGroups / sizeof kGroups[0]);
  return kGroups;
}

// StoreLoadPackedGroup: the group value, or else the per-item values, which
// are then written back as the group value so the next load finds it.
int StoreLoadPackedGroup(HANDLE printer, DriverContext* ctx, ItemRecord* first, uint32_t where, uint32_t type,
                         const WCHAR* key, uint32_t firstItem, uint32_t lastItem) {
  if (!first || !ctx) return 0;
  const WCHAR* path = IniGetSettingsPath(ctx);
  uint64_t source = FromIni(where) ? 2 : 1;
  int taken;
  {
    GroupDescriptor g(first, key, type, source);
    taken = FromIni(where) ? StoreReadItemIni(ctx, first, path, nullptr, nullptr)
                           : StoreReadItemPrinterData(printer, ctx, first, 0, nullptr);
    // An unusable ini path reads as success with nothing taken: no takeover then.
    if (FromIni(where) && !StoreIniPathUsable(path)) return 1;
  }
  if (taken) return 1;
  for (uint32_t n = firstItem; n <= lastItem; ++n) {
    ItemRecord* r = ItemFindById(ctx, n);
    if (!r || !r->key) continue;
    if (FromIni(where))
      StoreReadItemIni(ctx, r, path, nullptr, nullptr);
    else
      StoreReadItemPrinterData(printer, ctx, r, 0, nullptr);
  }
  GroupDescriptor g(first, key, type, source);
  StoreWriteItem(printer, ctx, first, path);
  return 1;
}

// StoreIsAdminOnlyItem: the lock switches and the locked resolution.
bool StoreIsAdminOnlyItem(uint32_t item) {
  return item >= kItemQdmLockInfoLockInfo && item <= kItemQdmLockDstResolutionBoth;
}

// StoreSavePackedGroup: the first item's field, which holds every bit, whole.
// A lock is an administrator's right: for anyone else the stored switches stay.
int StoreSavePackedGroup(HANDLE printer, DriverContext* ctx, ItemRecord* first, uint32_t, uint32_t type,
                         const WCHAR* key) {
  if (!first || !ctx) return 0;
  if (StoreIsAdminOnlyItem(static_cast<uint32_t>(first->item)) && !SysIsAdministrator()) return 1;
  GroupDescriptor g(first, key, type, first->source);
  return StoreWriteItem(printer, ctx, first, IniGetSettingsPath(ctx));
}
