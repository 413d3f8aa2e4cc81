// The item store: settings items loaded from and saved to printer data and the
// per-printer settings ini, with the packed single-bit groups.
//
// Loads and saves of an area hold the settings mutex from start to end; the
// per-item functions take no lock. Secret items (passwords, user codes,
// authentication and network keys) are never stored in the clear: they go
// through CryptProtectData, as a binary blob in printer data and as its hex
// text in an ini.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/item.h"
#include "core/settings/memini.h"

// Reads a value of a server printer and copies it into the local printer data
// with `type`; 1 when a value of exactly `size` bytes was read.
struct StoreRemoteReader {
  int (*read)(void* session, HANDLE printer, const WCHAR* name, void* data, DWORD size, DWORD type);
  void* session;
};

// Load modes.
inline constexpr uint32_t kStoreLoadPlain = 0;
inline constexpr uint32_t kStoreLoadOwnName = 2;
inline constexpr uint32_t kStoreLoadRemote = 0x10;
// Save flags.
inline constexpr uint32_t kStoreSaveAll = 0x80000000u;
inline constexpr uint32_t kStoreSavePrinterOptions = 1;
inline constexpr uint32_t kStoreSaveOwnName = 2;
inline constexpr uint32_t kStoreSaveMediaItems = 4;

// One of the four runs of single-bit items kept as one value.
struct PackedItemGroup {
  const WCHAR* key;
  uint32_t first;
  uint32_t last;
  uint32_t type;   // ItemType the group value is stored as
  uint32_t where;  // 3: settings ini; 2: printer data
};
const PackedItemGroup* StorePackedGroups(int* count);

// what: -1 every area, 1 work then document area, 2 device area. Returns 1.
int StoreLoadItems(HANDLE printer, int32_t what, DriverContext* ctx);
int StoreLoadArea(HANDLE printer, DriverContext* ctx, int32_t area, uint32_t mode);
int StoreLoadAreaFrom(HANDLE printer, DriverContext* ctx, int32_t area, uint32_t mode,
                      const StoreRemoteReader* reader);
// 1 when every write went through; 0 when a write failed (the rest is still
// written, nothing already written is undone).
int StoreSaveArea(HANDLE printer, DriverContext* ctx, int32_t area, uint32_t flags);
int StoreSaveDocumentItems(HANDLE printer, DriverContext* ctx);

int StoreReadItemPrinterData(HANDLE printer, DriverContext* ctx, ItemRecord* record, uint32_t mode,
                             const StoreRemoteReader* reader);
// text null: from the file; else from the text's printer section at *cursor.
int StoreReadItemIni(DriverContext* ctx, ItemRecord* record, const WCHAR* path, const IniText* text,
                     uint32_t* cursor);
int StoreWriteItem(HANDLE printer, DriverContext* ctx, ItemRecord* record, const WCHAR* path);
int StoreWriteItemPrinterData(HANDLE printer, DriverContext* ctx, ItemRecord* record);
// buffer null: into the file; else appended to the section being built.
int StoreWriteItemIni(HANDLE printer, DriverContext* ctx, ItemRecord* record, const WCHAR* path,
                      IniSectionBuffer* buffer, uint32_t* offset);
int StoreLoadPackedGroup(HANDLE printer, DriverContext* ctx, ItemRecord* first, uint32_t where, uint32_t type,
                         const WCHAR* key, uint32_t firstItem, uint32_t lastItem);
int StoreSavePackedGroup(HANDLE printer, DriverContext* ctx, ItemRecord* first, uint32_t where, uint32_t type,
                         const WCHAR* key);
int StoreIsPrinterOptionItem(const ItemRecord* record);
// The lock switches (10386-10433) and the locked resolution (10434): stored
// only for an administrator.
bool StoreIsAdminOnlyItem(uint32_t item);
// Whether an item holds a secret (kept only in protected form).
bool StoreIsSecretItem(const ItemRecord* record);
// Set on a secret item whose stored sealed value could not be opened (key file
// lost or replaced, value altered): the load left the field as it was, and a
// save keeps the stored value instead of sealing the field over it, until the
// item is written again.
inline constexpr uint64_t kItemSecretUnreadable = uint64_t{1} << 40;
// 1 when the last load could not open the item's sealed value.
int StoreSecretUnreadable(const ItemRecord* record);
// Own-name ini mode: the item is kept in the ini under its own name for the
// rest of the context's life.
void StoreSwitchToOwnName(ItemRecord* record);
// True for a drive path ("C:..."): the only ini paths the store uses.
bool StoreIniPathUsable(const WCHAR* path);
