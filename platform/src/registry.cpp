// The registry over the platform's database.
//
// A key is a row (hive, folded full path); its values are rows of reg_values.
// HKEY_CURRENT_USER is the user's key under HKEY_USERS. A key handle keeps the
// key's path, not its row, so a key deleted under an open handle answers
// ERROR_KEY_DELETED. A hive's root (and the user's key behind HKEY_CURRENT_USER)
// always exists; its row is made when something is stored in it.
#include "platform/registry.h"

#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "handles.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/sysinfo.h"
#include "store.h"
#include "sys-internal.h"

namespace {

// OpenKey fills one in before handing it to the handle table, and nothing here changes it
// afterwards, so Resolve can copy its fields without taking the store lock.
struct KeyObject : VxObject {
  KeyObject() : VxObject(VxKind::Key) {}
  std::string hive;
  std::u16string path;  // components joined with '\', as spelled when opened
  // The access asked for, minus the WOW64 bits. RegSetValueExW and RegDeleteValueW test
  // KEY_SET_VALUE in it; reads do not consult it.
  REGSAM sam = 0;
  bool base = false;    // a hive root or the current user's key: always exists
};

// A by-value copy of what a handle names, so a call keeps its own strings even if the handle is
// closed meanwhile. Predefined keys get one with no KeyObject behind it.
struct KeyRef {
  std::string hive;
  std::u16string path;
  REGSAM sam = KEY_ALL_ACCESS;
  bool base = false;
};

// The key an HKEY names; nullopt for a bad handle.
std::optional<KeyRef> Resolve(HKEY h) {
  if (h == HKEY_LOCAL_MACHINE) return KeyRef{"M", u"", KEY_ALL_ACCESS, true};
  // HKEY_CLASSES_ROOT is a hive of its own here, not a view of Software\Classes, so a key stored
  // under one is not seen through the other.
  if (h == HKEY_CLASSES_ROOT) return KeyRef{"C", u"", KEY_ALL_ACCESS, true};
  if (h == HKEY_USERS) return KeyRef{"U", u"", KEY_ALL_ACCESS, true};
  if (h == HKEY_CURRENT_USER) {
    std::u16string user = VxUserName();
    // With an empty name the path would be empty too, and HKEY_CURRENT_USER would become the root
    // of HKEY_USERS.
    if (user.empty()) user = u"user";
    // The user name is one key name: a separator in it must not reach a sibling.
    for (auto& c : user)
      if (c == u'\\') c = u'_';
    // Shares hive "U" with HKEY_USERS: for a user "ann", Software under HKEY_CURRENT_USER and
    // ann\Software under HKEY_USERS are the same row.
    return KeyRef{"U", user, KEY_ALL_ACCESS, true};
  }
  auto obj = VxHandleGetAs<KeyObject>(reinterpret_cast<HANDLE>(h), VxKind::Key);
  if (!obj) return std::nullopt;
  return KeyRef{obj->hive, obj->path, obj->sam, obj->base};
}

std::vector<std::u16string> Split(std::u16string_view path) {
  std::vector<std::u16string> parts;
  size_t i = 0;
  // i equals the size for an empty path or after a trailing separator; that pass adds nothing and
  // moves i to size + 1, which ends the loop.
  while (i <= path.size()) {
    size_t j = path.find(u'\\', i);
    if (j == std::u16string_view::npos) j = path.size();
    if (j > i) parts.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// A count of 0 gives the empty path of a hive root. EnsureKey uses the count to walk prefixes: for
// a\b the counts 0, 1, 2 give "", a and a\b.
std::u16string Join(const std::vector<std::u16string>& parts, size_t count) {
  std::u16string out;
  for (size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) out += u'\\';
    out += parts[i];
  }
  return out;
}

// base + "\" + sub, with empty components dropped; false for a component the
// registry cannot hold.
bool Combine(const std::u16string& base, LPCWSTR sub, std::u16string* out) {
  std::vector<std::u16string> parts = Split(base);
  for (auto& p : Split(VxView(sub))) {
    // The limit is per component, in UTF-16 units, not for the whole path. *out is written only
    // once every component of sub has passed.
    if (p.size() > 255) return false;
    parts.push_back(std::move(p));
  }
  *out = Join(parts, parts.size());
  return true;
}

// The parent of a\b\c is a\b. A top-level key and the root itself both give an empty string, so
// EnsureKey has to tell those two apart.
std::u16string ParentOf(const std::u16string& path) {
  size_t k = path.rfind(u'\\');
  return k == std::u16string::npos ? std::u16string() : path.substr(0, k);
}

std::u16string LeafOf(const std::u16string& path) {
  size_t k = path.rfind(u'\\');
  return k == std::u16string::npos ? path : path.substr(k + 1);
}

int64_t NowFiletime() {
  // FILETIME counts 100 ns steps from 1601 and time() counts seconds from 1970; 11644473600 is the
  // number of seconds between them. Writes within the same second get the same stamp.
  return (static_cast<int64_t>(std::time(nullptr)) + 11644473600LL) * 10000000LL;
}

// Looks up by folded path, so spellings that fold alike name the same key. Returns 0 for no row,
// which is free for that use because SQLite numbers rows from 1. Callers hold the store mutex or a
// VxStoreTx.
int64_t FindKey(sqlite3* db, const std::string& hive, const std::u16string& path) {
  VxStmt st(db, "SELECT id FROM reg_keys WHERE hive = ? AND fold = ?");
  st.Bind(hive).Bind(VxStoreFold(path));
  return st.Row() ? st.Int(0) : 0;
}

// Creates the key and its missing ancestors; returns its row (0 on failure).
int64_t EnsureKey(sqlite3* db, const std::string& hive, const std::u16string& path, bool* created) {
  if (created) *created = false;
  std::vector<std::u16string> parts = Split(path);
  int64_t id = 0;
  // Works from the hive root (n = 0, empty path) down, so a parent's row is there before its
  // child's. id is replaced on each pass and ends as the row of the full path. Rows already
  // present keep their stored spelling.
  for (size_t n = 0; n <= parts.size(); ++n) {
    std::u16string sub = Join(parts, n);
    id = FindKey(db, hive, sub);
    if (id) continue;
    VxStmt ins(db, "INSERT INTO reg_keys(hive, fold, path, parent, name, written) VALUES(?, ?, ?, ?, ?, ?)");
    ins.Bind(hive).Bind(VxStoreFold(sub)).BindText(sub);
    // The root's parent is NULL rather than an empty string. Top-level keys have the empty string
    // as parent, so a root stored the same way would be listed among its own subkeys.
    if (n == 0) {
      ins.BindNull();
    } else {
      ins.Bind(VxStoreFold(ParentOf(sub)));
    }
    ins.BindText(LeafOf(sub)).Bind(NowFiletime());
    // Ancestors inserted so far are still pending in the caller's transaction; both callers return
    // an error without committing.
    if (!ins.Run()) return 0;
    id = sqlite3_last_insert_rowid(db);
    // Only the last component counts: a path is reported as created when its own row is new,
    // whatever happened to its ancestors.
    if (n == parts.size() && created) *created = true;
  }
  return id;
}

// Stamps this key alone, not its ancestors. Callers run it inside the transaction that changes the
// value, so both are committed together.
void Touch(sqlite3* db, int64_t id) {
  VxStmt st(db, "UPDATE reg_keys SET written = ? WHERE id = ?");
  st.Bind(NowFiletime()).Bind(id).Run();
}

// Row of an existing key for reading: >0 row, 0 an empty base key, -1 deleted.
int64_t KeyForRead(sqlite3* db, const KeyRef& k) {
  int64_t id = FindKey(db, k.hive, k.path);
  if (id) return id;
  return k.base ? 0 : -1;
}

struct Value {
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

std::optional<Value> ReadValue(sqlite3* db, int64_t keyId, std::u16string_view name) {
  // A base key without a row comes in as 0 and simply has no values, which QueryValue reports as
  // ERROR_FILE_NOT_FOUND.
  if (keyId <= 0) return std::nullopt;
  VxStmt st(db, "SELECT name, type, data FROM reg_values WHERE key_id = ? AND fold = ?");
  st.Bind(keyId).Bind(VxStoreFold(name));
  if (!st.Row()) return std::nullopt;
  return Value{st.Wide(0), static_cast<DWORD>(st.Int(1)), st.Blob(2)};
}

std::vector<Value> ReadValues(sqlite3* db, int64_t keyId) {
  std::vector<Value> out;
  if (keyId <= 0) return out;
  // Id order is the order in which values were first set, since overwriting one updates its row in
  // place. RegEnumValueW uses the same order.
  VxStmt st(db, "SELECT name, type, data FROM reg_values WHERE key_id = ? ORDER BY id");
  st.Bind(keyId);
  while (st.Row()) out.push_back(Value{st.Wide(0), static_cast<DWORD>(st.Int(1)), st.Blob(2)});
  return out;
}

struct SubKey {
  std::u16string name;
  int64_t written = 0;
};

// Finds direct children by the parent's folded path, not its row id, so it also works for a base
// key that has no row.
std::vector<SubKey> ReadSubKeys(sqlite3* db, const KeyRef& k) {
  std::vector<SubKey> out;
  VxStmt st(db, "SELECT name, written FROM reg_keys WHERE hive = ? AND parent = ? ORDER BY fold");
  st.Bind(k.hive).Bind(VxStoreFold(k.path));
  while (st.Row()) out.push_back(SubKey{st.Wide(0), st.Int(1)});
  return out;
}

void PutFiletime(PFILETIME ft, int64_t v) {
  if (!ft) return;
  ft->dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFF);
  // The cast to unsigned keeps the shift from carrying a sign bit into the high half.
  ft->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(v) >> 32);
}

std::u16string AnsiToWide(LPCSTR s) {
  if (!s || !*s) return {};
  // The length -1 makes the count include the terminator: "abc" gives n = 4, and the resize below
  // trims the string back to 3. A failed conversion yields an empty string.
  int n = VxMultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  VxMultiByteToWideChar(CP_ACP, 0, s, -1, out.data(), n);
  out.resize(static_cast<size_t>(n) - 1);
  return out;
}

std::string WideToAnsi(std::u16string_view s) {
  if (s.empty()) return {};
  // An explicit length is passed, so n counts no terminator and, unlike in AnsiToWide, nothing is
  // trimmed afterwards.
  int n = VxWideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  VxWideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A text value's bytes in the ANSI code page (each wide character converted,
// terminators included).
std::vector<BYTE> TextToAnsi(const std::vector<BYTE>& data) {
  // An odd last byte is dropped: 5 bytes give 2 characters. The bytes are copied because a byte
  // buffer need not be aligned for char16_t.
  std::u16string wide(data.size() / 2, u'\0');
  if (!wide.empty()) std::memcpy(wide.data(), data.data(), wide.size() * 2);
  // Convert each string on its own so embedded terminators survive.
  std::string out;
  size_t i = 0;
  while (i < wide.size()) {
    // For ab, 0, c, 0, 0 the passes append "ab" and 0, "c" and 0, then an empty string and 0, so a
    // REG_MULTI_SZ keeps its double ending. Text stored without a terminator does not gain one.
    size_t j = wide.find(u'\0', i);
    if (j == std::u16string::npos) j = wide.size();
    out += WideToAnsi(std::u16string_view(wide).substr(i, j - i));
    if (j < wide.size()) out += '\0';
    i = j + 1;
  }
  return std::vector<BYTE>(out.begin(), out.end());
}

// The two-call protocol of a value query.
LONG FillData(const std::vector<BYTE>& bytes, LPBYTE data, LPDWORD cb) {
  // With neither buffer nor size the caller only asks whether the value exists or what type it
  // has.
  if (!cb) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD need = static_cast<DWORD>(bytes.size());
  if (!data) {
    *cb = need;
    return ERROR_SUCCESS;
  }
  // For a 10-byte value, a null buffer gets size 10 and success, a 4-byte buffer gets size 10 and
  // ERROR_MORE_DATA with nothing copied, and a 16-byte buffer is filled and its size set to 10.
  if (*cb < need) {
    *cb = need;
    return ERROR_MORE_DATA;
  }
  if (need) std::memcpy(data, bytes.data(), need);
  *cb = need;
  return ERROR_SUCCESS;
}

// Shared by open and create. The handle is made last, once the row is known to exist or has been
// committed, so on a failure *out stays null. An empty sub gives a second handle to the same key.
LONG OpenKey(HKEY hKey, LPCWSTR sub, REGSAM sam, PHKEY out, bool create, LPDWORD disposition) {
  if (!out) return ERROR_INVALID_PARAMETER;
  *out = nullptr;
  auto base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  std::u16string path;
  if (!Combine(base->path, sub, &path)) return ERROR_INVALID_PARAMETER;
  auto obj = std::make_shared<KeyObject>();
  obj->hive = base->hive;
  obj->path = path;
  // On Windows these bits pick the 32-bit or 64-bit view. They are dropped here, so both views
  // reach the same keys.
  obj->sam = sam & ~static_cast<REGSAM>(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
  // Still a base key only when sub adds nothing. Opening Software under HKEY_CURRENT_USER gives an
  // ordinary key, which can be deleted.
  obj->base = base->base && VxStoreFold(path) == VxStoreFold(base->path);
  if (create) {
    VxStoreTx tx;
    if (!tx.ok()) return ERROR_CANTOPEN;
    bool created = false;
    // The order matters: if EnsureKey fails, Commit is not reached. A base key goes through here
    // too, so creating it stores its row.
    if (!EnsureKey(tx.db(), obj->hive, path, &created) || !tx.Commit()) return ERROR_CANTWRITE;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  } else if (!obj->base) {
    std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
    sqlite3* db = VxStoreDb();
    if (!db) return ERROR_CANTOPEN;
    if (!FindKey(db, obj->hive, path)) return ERROR_FILE_NOT_FOUND;
  }
  HANDLE h = VxHandleAdd(obj);
  if (!h) return ERROR_NOT_ENOUGH_MEMORY;
  *out = reinterpret_cast<HKEY>(h);
  return ERROR_SUCCESS;
}

LONG QueryValue(HKEY hKey, std::u16string_view name, LPDWORD type, LPBYTE data, LPDWORD cb, bool ansi) {
  auto k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (data && !cb) return ERROR_INVALID_PARAMETER;
  std::optional<Value> v;
  {
    // The lock covers only the database work; the value is copied out, and conversion and filling
    // run after it is released.
    std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
    sqlite3* db = VxStoreDb();
    if (!db) return ERROR_CANTOPEN;
    int64_t id = KeyForRead(db, *k);
    if (id < 0) return ERROR_KEY_DELETED;
    v = ReadValue(db, id, name);
  }
  if (!v) return ERROR_FILE_NOT_FOUND;
  // Set before the size check, so the caller learns the type even when FillData answers
  // ERROR_MORE_DATA.
  if (type) *type = v->type;
  // Conversion comes before measuring, so an ANSI caller is told the converted size. Types other
  // than text pass through byte for byte.
  return FillData(ansi && IsText(v->type) ? TextToAnsi(v->data) : v->data, data, cb);
}

// Name into a caller buffer of *cch characters (terminator included); on
// success *cch is the length without it.
template <class Ch>
LONG FillName(const std::basic_string<Ch>& name, Ch* buf, LPDWORD cch) {
  if (!buf || !cch) return ERROR_INVALID_PARAMETER;
  // "abc" needs *cch of at least 4 and comes back as 3. When the buffer is too small *cch is left
  // as it was, unlike in FillData, so the needed size has to come from QueryInfo.
  if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
  std::memcpy(buf, name.data(), name.size() * sizeof(Ch));
  buf[name.size()] = 0;
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG QueryInfo(HKEY hKey, bool ansi, LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
               LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
               LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  auto k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  std::vector<SubKey> subs;
  std::vector<Value> values;
  int64_t written = 0;
  {
    // Subkeys, values and time are read under one lock, so the counts and maxima describe the same
    // moment.
    std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
    sqlite3* db = VxStoreDb();
    if (!db) return ERROR_CANTOPEN;
    int64_t id = KeyForRead(db, *k);
    if (id < 0) return ERROR_KEY_DELETED;
    subs = ReadSubKeys(db, *k);
    values = ReadValues(db, id);
    // A base key without a row keeps a written time of 0.
    if (id > 0) {
      VxStmt st(db, "SELECT written FROM reg_keys WHERE id = ?");
      st.Bind(id);
      if (st.Row()) written = st.Int(0);
    }
  }
  // Name lengths leave out the terminator, so a caller adds one when sizing a buffer for FillName.
  // For ANSI callers they are counted in converted bytes.
  auto len = [&](const std::u16string& s) -> DWORD {
    return static_cast<DWORD>(ansi ? WideToAnsi(s).size() : s.size());
  };
  DWORD maxSub = 0, maxName = 0, maxData = 0;
  for (const auto& s : subs) maxSub = std::max(maxSub, len(s.name));
  for (const auto& v : values) {
    maxName = std::max(maxName, len(v.name));
    DWORD size = static_cast<DWORD>(ansi && IsText(v.type) ? TextToAnsi(v.data).size() : v.data.size());
    maxData = std::max(maxData, size);
  }
  if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(subs.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxSub;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = static_cast<DWORD>(values.size());
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  PutFiletime(lpftLastWriteTime, written);
  return ERROR_SUCCESS;
}

// Sets *rc on every path, including success, so callers may leave it uninitialised.
std::optional<SubKey> SubKeyAt(HKEY hKey, DWORD index, LONG* rc) {
  auto k = Resolve(hKey);
  if (!k) {
    *rc = ERROR_INVALID_HANDLE;
    return std::nullopt;
  }
  std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
  sqlite3* db = VxStoreDb();
  if (!db) {
    *rc = ERROR_CANTOPEN;
    return std::nullopt;
  }
  if (KeyForRead(db, *k) < 0) {
    *rc = ERROR_KEY_DELETED;
    return std::nullopt;
  }
  // The index is a position in the current sorted list, worked out afresh on each call. With a, b,
  // c, deleting a after reading index 0 makes index 1 name c, so a caller that deletes while
  // enumerating should stay at index 0 or go backwards.
  VxStmt st(db, "SELECT name, written FROM reg_keys WHERE hive = ? AND parent = ? ORDER BY fold LIMIT 1 OFFSET ?");
  st.Bind(k->hive).Bind(VxStoreFold(k->path)).Bind(static_cast<int64_t>(index));
  if (!st.Row()) {
    *rc = ERROR_NO_MORE_ITEMS;
    return std::nullopt;
  }
  *rc = ERROR_SUCCESS;
  return SubKey{st.Wide(0), st.Int(1)};
}

}  // namespace

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  // The entry points let no C++ exception reach the caller; whatever is thrown becomes
  // ERROR_NOT_ENOUGH_MEMORY, after locals such as locks have been released.
  try {
    return OpenKey(hKey, lpSubKey, samDesired, phkResult, false, nullptr);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  try {
    std::u16string sub = AnsiToWide(lpSubKey);
    // A null name stays null rather than turning into an empty string, so the wide version sees
    // what the caller passed.
    return RegOpenKeyExW(hKey, lpSubKey ? sub.c_str() : nullptr, ulOptions, samDesired, phkResult);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                     struct _SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  try {
    // Null is refused here, though opening passes it on. An empty string is accepted and names
    // hKey's own key.
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    return OpenKey(hKey, lpSubKey, samDesired, phkResult, true, lpdwDisposition);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegCloseKey(HKEY hKey) {
  // Predefined keys are not in the handle table, so closing one does nothing and it stays usable.
  if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT || hKey == HKEY_USERS)
    return ERROR_SUCCESS;
  return VxHandleClose(reinterpret_cast<HANDLE>(hKey), VxKind::Key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  try {
    return QueryValue(hKey, VxView(lpValueName), lpType, lpData, lpcbData, false);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  try {
    return QueryValue(hKey, AnsiToWide(lpValueName), lpType, lpData, lpcbData, true);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  try {
    auto k = Resolve(hKey);
    if (!k) return ERROR_INVALID_HANDLE;
    // Predefined keys pass because Resolve gives them KEY_ALL_ACCESS; an opened key needs to have
    // asked for KEY_SET_VALUE.
    if (!(k->sam & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    std::u16string name(VxView(lpValueName));
    if (name.size() > 16383) return ERROR_INVALID_PARAMETER;
    VxStoreTx tx;
    if (!tx.ok()) return ERROR_CANTOPEN;
    int64_t id = FindKey(tx.db(), k->hive, k->path);
    if (!id) {
      // An ordinary key with no row was deleted after it was opened and must not come back through
      // a write. Only a base key gets its row made here.
      if (!k->base) return ERROR_KEY_DELETED;
      id = EnsureKey(tx.db(), k->hive, k->path, nullptr);
      if (!id) return ERROR_CANTWRITE;
    }
    // A value is unique by key and folded name. Overwriting replaces type and data but keeps the
    // row, and with it the first spelling of the name and its place in enumeration.
    VxStmt st(tx.db(),
              "INSERT INTO reg_values(key_id, fold, name, type, data) VALUES(?, ?, ?, ?, ?)"
              " ON CONFLICT(key_id, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    // The bytes are stored as given: no terminator is added and the size is not checked against
    // the type.
    st.Bind(id).Bind(VxStoreFold(name)).BindText(name).Bind(static_cast<int64_t>(dwType)).BindBlob(lpData, cbData);
    if (!st.Run()) return ERROR_CANTWRITE;
    Touch(tx.db(), id);
    return tx.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  try {
    auto k = Resolve(hKey);
    if (!k) return ERROR_INVALID_HANDLE;
    if (!(k->sam & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    VxStoreTx tx;
    if (!tx.ok()) return ERROR_CANTOPEN;
    // Deleting does not create a missing base row: the id is then 0, the DELETE matches nothing
    // and the answer is ERROR_FILE_NOT_FOUND.
    int64_t id = KeyForRead(tx.db(), *k);
    if (id < 0) return ERROR_KEY_DELETED;
    VxStmt st(tx.db(), "DELETE FROM reg_values WHERE key_id = ? AND fold = ?");
    st.Bind(id).Bind(VxStoreFold(VxView(lpValueName)));
    if (!st.Run()) return ERROR_CANTWRITE;
    // Has to be read before Touch, whose UPDATE would replace the count with its own.
    if (sqlite3_changes(tx.db()) == 0) return ERROR_FILE_NOT_FOUND;
    Touch(tx.db(), id);
    tx.Scrub();
    return tx.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  try {
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    auto k = Resolve(hKey);
    if (!k) return ERROR_INVALID_HANDLE;
    std::u16string path;
    if (!Combine(k->path, lpSubKey, &path)) return ERROR_INVALID_PARAMETER;
    // An empty subkey name means the key itself, which is refused for a base key. Through an
    // ordinary handle it deletes the handle's own key, and later reads and value writes on that
    // handle answer ERROR_KEY_DELETED.
    if (k->base && VxStoreFold(path) == VxStoreFold(k->path)) return ERROR_ACCESS_DENIED;
    VxStoreTx tx;
    if (!tx.ok()) return ERROR_CANTOPEN;
    int64_t id = FindKey(tx.db(), k->hive, path);
    if (!id) return ERROR_FILE_NOT_FOUND;
    KeyRef target{k->hive, path, KEY_ALL_ACCESS, false};
    // Only a key without subkeys can go. Children refer to their parent by path, so removing it
    // first would leave their rows under a key that no longer exists.
    if (!ReadSubKeys(tx.db(), target).empty()) return ERROR_ACCESS_DENIED;
    VxStmt st(tx.db(), "DELETE FROM reg_keys WHERE id = ?");
    st.Bind(id);
    if (!st.Run()) return ERROR_CANTWRITE;
    tx.Scrub();  // its values go with it
    return tx.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                   LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  try {
    LONG rc;
    auto sub = SubKeyAt(hKey, dwIndex, &rc);
    if (!sub) return rc;
    // If the name does not fit, the class and time outputs are left untouched.
    rc = FillName(sub->name, lpName, lpcchName);
    if (rc != ERROR_SUCCESS) return rc;
    // Key classes are not stored, so the class is reported as an empty string of length 0.
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    PutFiletime(lpftLastWriteTime, sub->written);
    return ERROR_SUCCESS;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                   LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  try {
    LONG rc;
    auto sub = SubKeyAt(hKey, dwIndex, &rc);
    if (!sub) return rc;
    // Converted first, so the buffer check and the returned length are in ANSI bytes, not wide
    // characters.
    rc = FillName(WideToAnsi(sub->name), lpName, lpcchName);
    if (rc != ERROR_SUCCESS) return rc;
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    PutFiletime(lpftLastWriteTime, sub->written);
    return ERROR_SUCCESS;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegEnumKeyW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD cchName) {
  // FillName writes the length back through a pointer, so it gets a local copy; this caller finds
  // the end of the name by its terminator.
  DWORD cch = cchName;
  return RegEnumKeyExW(hKey, dwIndex, lpName, &cch, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  DWORD cch = cchName;
  return RegEnumKeyExA(hKey, dwIndex, lpName, &cch, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                   LPBYTE lpData, LPDWORD lpcbData) {
  try {
    auto k = Resolve(hKey);
    if (!k) return ERROR_INVALID_HANDLE;
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    std::optional<Value> v;
    {
      std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
      sqlite3* db = VxStoreDb();
      if (!db) return ERROR_CANTOPEN;
      int64_t id = KeyForRead(db, *k);
      if (id < 0) return ERROR_KEY_DELETED;
      // A base key without a row has no values, so enumeration ends at once instead of failing.
      if (id == 0) return ERROR_NO_MORE_ITEMS;
      VxStmt st(db, "SELECT name, type, data FROM reg_values WHERE key_id = ? ORDER BY id LIMIT 1 OFFSET ?");
      st.Bind(id).Bind(static_cast<int64_t>(dwIndex));
      if (!st.Row()) return ERROR_NO_MORE_ITEMS;
      v = Value{st.Wide(0), static_cast<DWORD>(st.Int(1)), st.Blob(2)};
    }
    LONG rc = FillName(v->name, lpValueName, lpcchValueName);
    if (rc != ERROR_SUCCESS) return rc;
    if (lpType) *lpType = v->type;
    // By now the name and type are delivered and *lpcchValueName holds the name's length. A caller
    // retrying after ERROR_MORE_DATA has to set it back to its buffer size, or the name will no
    // longer fit.
    return FillData(v->data, lpData, lpcbData);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      PFILETIME lpftLastWriteTime) {
  try {
    // Done before the handle is resolved, so the class outputs are cleared even when the call then
    // fails.
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    return QueryInfo(hKey, false, lpcSubKeys, lpcbMaxSubKeyLen, lpcbMaxClassLen, lpcValues, lpcbMaxValueNameLen,
                     lpcbMaxValueLen, lpcbSecurityDescriptor, lpftLastWriteTime);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      PFILETIME lpftLastWriteTime) {
  try {
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    // The true flag makes the maxima count bytes after ANSI conversion, matching what
    // RegEnumKeyExA and RegQueryValueExA return.
    return QueryInfo(hKey, true, lpcSubKeys, lpcbMaxSubKeyLen, lpcbMaxClassLen, lpcValues, lpcbMaxValueNameLen,
                     lpcbMaxValueLen, lpcbSecurityDescriptor, lpftLastWriteTime);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
