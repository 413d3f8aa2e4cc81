// Printer data: typed values per printer under a key ("PrinterDriverData" for
// the functions without Ex). Every write checks the handle's and the identity's
// right inside the transaction that makes it, so a refused write changes nothing.
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "spool-private.h"

namespace vxspool {
namespace {

// Stores and answers typed values in the printer_data table, found by printer id, folded key and
// folded name. The public functions at the end turn their arguments into views and hand a lambda
// to Guard, which runs one of the workers and sets both the return code and the last error. Reads
// hold the store's lock; inside a read batch, single-value reads are answered from one shared
// snapshot instead of a query each. Writers open a transaction, load the printer, check the right
// and only then touch rows, so every early return leaves the transaction uncommitted.
constexpr const char16_t* kDriverDataKey = u"PrinterDriverData";

// Keeps the returned code and GetLastError equal, on success too.
DWORD Result(DWORD rc) {
  SetLastError(rc);
  return rc;
}

// In a snapshot the name stays empty, as the map there is already keyed by the folded name.
struct DataValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

// The values of one key of a printer, in the order they were first set; the
// printer's row must exist (ERROR_INVALID_HANDLE otherwise).
DWORD ReadValues(HANDLE hPrinter, std::u16string_view key, std::vector<DataValue>* out) {
  auto h = GetHandle(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
  sqlite3* db = VxStoreDb();
  if (!db) return ERROR_CANTOPEN;
  PrinterRow p;
  // Looked up first, because an empty value list alone could not tell a missing printer from a key
  // without values. A missing row gives ERROR_INVALID_PRINTER_NAME.
  if (!LoadPrinter(db, h->id, &p)) return ERROR_INVALID_PRINTER_NAME;
  // The order by id gives EnumValue a stable index between calls. SetValue updates an existing row
  // in place, so overwriting a value does not move it.
  VxStmt st(db, "SELECT name, type, data FROM printer_data WHERE printer_id = ? AND key_fold = ? ORDER BY id");
  st.Bind(p.id).Bind(VxStoreFold(key));
  while (st.Row()) out->push_back(DataValue{st.Wide(0), static_cast<DWORD>(st.Int(1)), st.Blob(2)});
  return ERROR_SUCCESS;
}

// Inside a read batch, every value of one printer's key read in one statement
// and answered from memory while the batch's read lasts. Guarded by the
// store's lock.
struct KeySnapshot {
  uint64_t read = 0;  // VxStoreBatchRead() it was taken under; 0 when none
  int64_t printer = 0;
  std::string keyFold;
  // Tells a printer with no values under the key from a printer that is not there; both leave the
  // map empty.
  bool printerExists = false;
  std::unordered_map<std::string, DataValue> values;  // by folded name
};
// There is one slot only: reading another printer or key inside the batch replaces it.
KeySnapshot g_snapshot;

// The printer's values of the key as the batch's read sees them; null when no
// batch read is open (the caller reads the one value).
const KeySnapshot* Snapshot(sqlite3* db, int64_t printer, const std::string& keyFold) {
  if (!VxStoreInBatch()) return nullptr;
  const uint64_t open = VxStoreBatchRead();
  // A cleared snapshot has read 0, so an open read of 0 must be ruled out before the comparison.
  if (open && g_snapshot.read == open && g_snapshot.printer == printer && g_snapshot.keyFold == keyFold)
    return &g_snapshot;
  // Cleared before the reload, so that a failure below cannot leave an older snapshot to be
  // matched later.
  g_snapshot = KeySnapshot{};
  VxStmt st(db,
            "SELECT d.fold, d.type, d.data FROM printers p LEFT JOIN printer_data d"
            " ON d.printer_id = p.id AND d.key_fold = ? WHERE p.id = ?");
  // The key is bound first because its placeholder stands in the join, ahead of the printer's in
  // the WHERE clause.
  st.Bind(keyFold).Bind(printer);
  // The statement itself may have begun the batch's read.
  const uint64_t read = VxStoreBatchRead();
  if (!read) return nullptr;
  KeySnapshot s;
  while (st.Row()) {
    s.printerExists = true;
    // The left join gives a printer without values one row of NULLs: it marks the printer as
    // existing and adds no value.
    if (!st.IsNull(0)) s.values[st.Text(0)] = DataValue{u"", static_cast<DWORD>(st.Int(1)), st.Blob(2)};
  }
  // Kept only if the whole scan succeeded under one and the same read. A partial map would report
  // stored values as not found, so the caller falls back to its own query.
  if (!st.ok() || st.failed() || VxStoreBatchRead() != read) return nullptr;
  s.read = read;
  s.printer = printer;
  s.keyFold = keyFold;
  g_snapshot = std::move(s);
  // Points at the shared slot, so it holds only until the next reload; the caller must keep the
  // store's lock while using it.
  return &g_snapshot;
}

// The caller's copy of one value: its type, its size, and its bytes when they fit.
DWORD AnswerValue(DWORD type, const std::vector<BYTE>& data, LPDWORD pType, LPBYTE pData, DWORD nSize,
                  LPDWORD pcbNeeded) {
  // Type and size are set before the fit test, so a failed call still tells the caller what to
  // allocate. For a 12-byte value and nSize 4, pcbNeeded becomes 12 and the result is
  // ERROR_MORE_DATA.
  if (pType) *pType = type;
  *pcbNeeded = static_cast<DWORD>(data.size());
  if (nSize < data.size() || (!pData && !data.empty())) return ERROR_MORE_DATA;
  // An empty value succeeds even with a null pData, which must not reach memcpy.
  if (!data.empty()) std::memcpy(pData, data.data(), data.size());
  return ERROR_SUCCESS;
}

DWORD GetValue(HANDLE hPrinter, std::u16string_view key, std::u16string_view name, LPDWORD pType, LPBYTE pData,
               DWORD nSize, LPDWORD pcbNeeded) {
  // pType may be null but pcbNeeded may not, since AnswerValue writes it unconditionally. An empty
  // value name is let through.
  if (key.empty() || !pcbNeeded) return ERROR_INVALID_PARAMETER;
  auto h = GetHandle(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  // Held to the end, as the snapshot used below is shared between threads.
  std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
  sqlite3* db = VxStoreDb();
  if (!db) return ERROR_CANTOPEN;
  const std::string keyFold = VxStoreFold(key);
  if (const KeySnapshot* s = Snapshot(db, h->id, keyFold)) {
    // Answered from the batch's snapshot, copied once into the caller's buffer.
    if (!s->printerExists) return ERROR_INVALID_PRINTER_NAME;
    auto it = s->values.find(VxStoreFold(name));
    if (it == s->values.end()) return ERROR_FILE_NOT_FOUND;
    return AnswerValue(it->second.type, it->second.data, pType, pData, nSize, pcbNeeded);
  }
  // One statement (one read of the database) finds the printer's row and the value.
  VxStmt st(db,
            "SELECT d.type, d.data FROM printers p LEFT JOIN printer_data d"
            " ON d.printer_id = p.id AND d.key_fold = ? AND d.fold = ? WHERE p.id = ?");
  st.Bind(keyFold).Bind(VxStoreFold(name)).Bind(h->id);
  // The join starts from printers, so no row means the printer is missing, while a missing value
  // still yields a row with NULLs.
  if (!st.Row()) return ERROR_INVALID_PRINTER_NAME;
  if (st.IsNull(1)) return ERROR_FILE_NOT_FOUND;
  return AnswerValue(static_cast<DWORD>(st.Int(0)), st.Blob(1), pType, pData, nSize, pcbNeeded);
}

DWORD SetValue(HANDLE hPrinter, std::u16string_view key, std::u16string_view name, DWORD type, const BYTE* pData,
               DWORD cbData) {
  // A null pData is accepted only with a size of 0, which stores an empty value.
  if (key.empty() || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
  auto h = GetHandle(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  VxStoreTx tx;
  if (!tx.ok()) return GetLastError();
  PrinterRow p;
  if (!LoadPrinter(tx.db(), h->id, &p)) return ERROR_INVALID_PRINTER_NAME;
  if (DWORD rc = CheckWrite(*h, p); rc != ERROR_SUCCESS) return rc;
  {
    // A value replaced by other bytes may have been a secret in the clear.
    VxStmt old(tx.db(), "SELECT type, data FROM printer_data WHERE printer_id = ? AND key_fold = ? AND fold = ?");
    old.Bind(p.id).Bind(VxStoreFold(key)).Bind(VxStoreFold(name));
    if (old.Row()) {
      const std::vector<BYTE> before = old.Blob(1);
      // The sizes are compared before the bytes, so memcmp never reads past the shorter buffer.
      // Setting the same type and bytes again, or a new name, asks for no scrub.
      if (static_cast<DWORD>(old.Int(0)) != type || before.size() != cbData ||
          (cbData && std::memcmp(before.data(), pData, cbData) != 0))
        tx.Scrub();
    }
  }
  // On a conflict only type and data change: the key and the name keep the spelling they were
  // first stored with.
  VxStmt st(tx.db(),
            "INSERT INTO printer_data(printer_id, key_fold, key, fold, name, type, data) VALUES(?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT(printer_id, key_fold, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  st.Bind(p.id).Bind(VxStoreFold(key)).BindText(key).Bind(VxStoreFold(name)).BindText(name).Bind(type);
  st.BindBlob(pData, cbData);
  if (!st.Run()) return ERROR_CANTWRITE;
  return tx.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

DWORD DeleteValue(HANDLE hPrinter, std::u16string_view key, std::u16string_view name) {
  if (key.empty()) return ERROR_INVALID_PARAMETER;
  auto h = GetHandle(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  VxStoreTx tx;
  if (!tx.ok()) return GetLastError();
  PrinterRow p;
  if (!LoadPrinter(tx.db(), h->id, &p)) return ERROR_INVALID_PRINTER_NAME;
  // The right is checked before the value is looked for, so a refused caller does not learn
  // whether it exists.
  if (DWORD rc = CheckWrite(*h, p); rc != ERROR_SUCCESS) return rc;
  VxStmt st(tx.db(), "DELETE FROM printer_data WHERE printer_id = ? AND key_fold = ? AND fold = ?");
  st.Bind(p.id).Bind(VxStoreFold(key)).Bind(VxStoreFold(name));
  if (!st.Run()) return ERROR_CANTWRITE;
  // Counts the rows of the latest change on this connection, so it has to be read right after the
  // DELETE, before another statement can alter it.
  if (sqlite3_changes(tx.db()) == 0) return ERROR_FILE_NOT_FOUND;
  tx.Scrub();
  return tx.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

DWORD EnumValue(HANDLE hPrinter, DWORD index, LPWSTR pValueName, DWORD cbValueName, LPDWORD pcbValueName,
                LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData) {
  if (!pcbValueName || !pcbData) return ERROR_INVALID_PARAMETER;
  std::vector<DataValue> values;
  if (DWORD rc = ReadValues(hPrinter, kDriverDataKey, &values); rc != ERROR_SUCCESS) return rc;
  // Comes before the sizing branch, so a sizing call on a key without values also ends with
  // ERROR_NO_MORE_ITEMS.
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  if (cbValueName == 0 && cbData == 0) {
    // Sizing call: the largest name and data of the key.
    size_t name = 0, data = 0;
    // The two maxima may come from different values. With "A" holding 40 bytes and "Model" holding
    // 3, the answer is 12 bytes of name, (5 + 1) * 2, and 40 of data.
    for (const auto& v : values) {
      name = std::max(name, (v.name.size() + 1) * 2);
      data = std::max(data, v.data.size());
    }
    *pcbValueName = static_cast<DWORD>(name);
    *pcbData = static_cast<DWORD>(data);
    return ERROR_SUCCESS;
  }
  const DataValue& v = values[index];
  size_t nameBytes = (v.name.size() + 1) * 2;
  *pcbValueName = static_cast<DWORD>(nameBytes);
  *pcbData = static_cast<DWORD>(v.data.size());
  // Both sizes are already set here, so the caller can retry the same index with larger buffers.
  // Nothing is copied unless name and data both fit.
  if (!pValueName || cbValueName < nameBytes || cbData < v.data.size() || (!pData && !v.data.empty()))
    return ERROR_MORE_DATA;
  std::memcpy(pValueName, v.name.c_str(), nameBytes);
  if (!v.data.empty()) std::memcpy(pData, v.data.data(), v.data.size());
  if (pType) *pType = v.type;
  return ERROR_SUCCESS;
}

DWORD EnumValuesEx(HANDLE hPrinter, std::u16string_view key, LPBYTE out, DWORD cb, LPDWORD pcbNeeded,
                   LPDWORD pnValues) {
  if (key.empty() || !pcbNeeded || !pnValues) return ERROR_INVALID_PARAMETER;
  *pnValues = 0;
  std::vector<DataValue> values;
  if (DWORD rc = ReadValues(hPrinter, key, &values); rc != ERROR_SUCCESS) return rc;
  // The default key may be empty and then succeeds with no entries; another key without values
  // counts as not existing. Both sides are folded, as stored keys are.
  if (values.empty() && VxStoreFold(key) != VxStoreFold(kDriverDataKey)) return ERROR_FILE_NOT_FOUND;
  auto fill = [&](BYTE* buf, Packer& pk) {
    for (size_t i = 0; i < values.size(); ++i) {
      PRINTER_ENUM_VALUESW e{};
      e.pValueName = pk.Str(values[i].name);
      // Counted in bytes with the terminator: "Model" gives 12.
      e.cbValueName = static_cast<DWORD>((values[i].name.size() + 1) * 2);
      e.dwType = values[i].type;
      e.pData = pk.Bytes(values[i].data.data(), values[i].data.size(), 8);
      e.cbData = static_cast<DWORD>(values[i].data.size());
      // The packer is fed with or without a buffer, but records are written only when there is
      // one.
      if (buf) Put(buf, i, e);
    }
  };
  // The count stays 0 when the entries do not fit; only pcbNeeded helps the caller then.
  if (!PackInfo(sizeof(PRINTER_ENUM_VALUESW) * values.size(), fill, out, cb, pcbNeeded)) return ERROR_MORE_DATA;
  *pnValues = static_cast<DWORD>(values.size());
  return ERROR_SUCCESS;
}

// Keeps exceptions from leaving the public functions; whatever is thrown is reported as
// ERROR_NOT_ENOUGH_MEMORY. Locks and transactions in the worker are released by unwinding.
template <class F>
DWORD Guard(F f) {
  try {
    return Result(f());
  } catch (...) {
    return Result(ERROR_NOT_ENOUGH_MEMORY);
  }
}

}  // namespace
}  // namespace vxspool

using namespace vxspool;

DWORD GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                      LPDWORD pcbNeeded) {
  // Shares GetValue with the Ex form; only the key is fixed here.
  return Guard([&] { return GetValue(hPrinter, kDriverDataKey, VxView(pValueName), pType, pData, nSize, pcbNeeded); });
}

DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                        DWORD nSize, LPDWORD pcbNeeded) {
  return Guard(
      [&] { return GetValue(hPrinter, VxView(pKeyName), VxView(pValueName), pType, pData, nSize, pcbNeeded); });
}

DWORD SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, const BYTE* pData, DWORD cbData) {
  return Guard([&] { return SetValue(hPrinter, kDriverDataKey, VxView(pValueName), Type, pData, cbData); });
}

DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, const BYTE* pData,
                        DWORD cbData) {
  return Guard([&] { return SetValue(hPrinter, VxView(pKeyName), VxView(pValueName), Type, pData, cbData); });
}

DWORD DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName) {
  return Guard([&] { return DeleteValue(hPrinter, kDriverDataKey, VxView(pValueName)); });
}

DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
  return Guard([&] { return DeleteValue(hPrinter, VxView(pKeyName), VxView(pValueName)); });
}

DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName, LPDWORD pcbValueName,
                       LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData) {
  return Guard([&] {
    // Steps through the default key by index, whereas the Ex form below returns a whole key in one
    // buffer.
    return EnumValue(hPrinter, dwIndex, pValueName, cbValueName, pcbValueName, pType, pData, cbData, pcbData);
  });
}

DWORD EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                         LPDWORD pcbEnumValues, LPDWORD pnEnumValues) {
  return Guard([&] {
    return EnumValuesEx(hPrinter, VxView(pKeyName), pEnumValues, cbEnumValues, pcbEnumValues, pnEnumValues);
  });
}
