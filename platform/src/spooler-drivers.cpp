// Printer drivers, the driver directory, and forms.
#include "platform/sysinfo.h"
#include "spool-private.h"

namespace vxspool {
namespace {

// Records printer drivers in the store and answers queries about them, their folders and the
// forms. Driver rows hold bare file names: AddPrinterDriverW strips the folders, and
// DriverFilePath builds full paths again from the row's environment and version. Queries copy rows
// while holding the store's lock, release it, and then pack the answer through PackInfo with a
// fill callback that may be given no buffer. Changes to drivers need an administrator and run in
// one transaction, so a failed check or statement returns before the commit. The public functions
// turn exceptions into a failed return.
constexpr const char16_t* kDefaultEnvironment = u"Windows x64";

// ReadDriver reads these columns by position, 0 to 10, so both must change together. The trailing
// space lets a WHERE clause be appended.
constexpr const char* kDriverColumns =
    "SELECT id, name, environment, version, driver_path, data_file, config_file, help_file, dependent_files,"
    " monitor, default_datatype FROM drivers ";

// Only the file name of a path: driver files always live in the driver's folder.
std::u16string FileNameOf(LPCWSTR path) {
  std::u16string s(VxView(path));
  // The colon counts as a separator too: "C:\drv\ps.dll" and "C:ps.dll" both give "ps.dll". A path
  // ending in a separator gives an empty name.
  size_t k = s.find_last_of(u"\\/:");
  if (k != std::u16string::npos) s = s.substr(k + 1);
  // Joined to the driver's folder, these would name a directory rather than a file in it, so they
  // count as no file.
  if (s == u"." || s == u"..") s.clear();
  return s;
}

// Decodes UTF-16 stored low byte first and cuts it at the nulls. Empty strings are dropped, and an
// odd last byte is ignored.
std::vector<std::u16string> SplitMulti(const std::vector<BYTE>& bytes) {
  std::vector<std::u16string> out;
  std::u16string cur;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c) {
      cur += c;
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  // Keeps a last string that has no terminator.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Writes what SplitMulti reads: each string low byte first with one null after it, and no extra
// null at the end of the list. {"a", "bc"} becomes 10 bytes, 4 for the first and 6 for the second.
std::vector<BYTE> JoinMulti(const std::vector<std::u16string>& list) {
  std::vector<BYTE> out;
  for (const auto& s : list) {
    for (char16_t c : s) {
      out.push_back(static_cast<BYTE>(c & 0xFF));
      out.push_back(static_cast<BYTE>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
  }
  return out;
}

// The statement must stand on a row selected with kDriverColumns.
void ReadDriver(const VxStmt& st, DriverRow* d) {
  d->id = st.Int(0);
  d->name = st.Wide(1);
  d->environment = st.Wide(2);
  d->version = static_cast<DWORD>(st.Int(3));
  d->driverPath = st.Wide(4);
  d->dataFile = st.Wide(5);
  d->configFile = st.Wide(6);
  d->helpFile = st.Wide(7);
  d->dependentFiles = SplitMulti(st.Blob(8));
  d->monitor = st.Wide(9);
  d->defaultDatatype = st.Wide(10);
}

// Packs one driver at the given level. The strings go through the packer even when buf is null;
// only the fixed record depends on the buffer. Callers check the level first, as anything but 1 or
// 2 is treated as 3.
void FillDriver(DWORD level, const DriverRow& d, BYTE* buf, Packer& pk) {
  if (level == 1) {
    DRIVER_INFO_1W v{};
    v.pName = pk.Str(d.name);
    if (buf) Put(buf, 0, v);
    return;
  }
  DRIVER_INFO_3W v{};
  v.cVersion = d.version;
  v.pName = pk.Str(d.name);
  v.pEnvironment = pk.Str(d.environment);
  v.pDriverPath = pk.Str(DriverFilePath(d, d.driverPath));
  v.pDataFile = pk.Str(DriverFilePath(d, d.dataFile));
  v.pConfigFile = pk.Str(DriverFilePath(d, d.configFile));
  // Leaves before the help file, dependent files and monitor are packed, so a level 2 answer takes
  // no room for them.
  if (level == 2) {
    DRIVER_INFO_2W v2{v.cVersion, v.pName, v.pEnvironment, v.pDriverPath, v.pDataFile, v.pConfigFile};
    if (buf) Put(buf, 0, v2);
    return;
  }
  v.pHelpFile = pk.Str(DriverFilePath(d, d.helpFile));
  std::vector<std::u16string> deps;
  for (const auto& f : d.dependentFiles) deps.push_back(DriverFilePath(d, f));
  v.pDependentFiles = deps.empty() ? nullptr : pk.Multi(deps);
  v.pMonitorName = pk.StrOrNull(d.monitor);
  v.pDefaultDataType = pk.StrOrNull(d.defaultDatatype);
  if (buf) Put(buf, 0, v);
}

void FillForm(const FORM_INFO_1W& f, const std::u16string& name, BYTE* buf, size_t i, Packer& pk) {
  // Works on a copy, since the row's own pName is not set and has to point to the packed name.
  FORM_INFO_1W v = f;
  v.pName = pk.Str(name);
  if (buf) Put(buf, i, v);
}

// The name is held as a string beside the structure; info.pName stays null until FillForm sets it
// in its copy.
struct FormRow {
  std::u16string name;
  FORM_INFO_1W info{};
};

// Relies on the column order shared by both form queries: name, flags, width, height, then left,
// top, right and bottom.
FormRow ReadForm(const VxStmt& st) {
  FormRow r;
  r.name = st.Wide(0);
  r.info.Flags = static_cast<DWORD>(st.Int(1));
  r.info.Size = SIZEL{static_cast<LONG>(st.Int(2)), static_cast<LONG>(st.Int(3))};
  r.info.ImageableArea = RECTL{static_cast<LONG>(st.Int(4)), static_cast<LONG>(st.Int(5)),
                               static_cast<LONG>(st.Int(6)), static_cast<LONG>(st.Int(7))};
  return r;
}

}  // namespace

// Null and empty both mean the default environment, so lookups and inserts agree on the stored
// name.
std::u16string EnvironmentName(LPCWSTR environment) {
  return environment && *environment ? std::u16string(environment) : std::u16string(kDefaultEnvironment);
}

// Knows two environments, compared without regard to case. An empty result means an unsupported
// one, which AddPrinterDriverW refuses before storing a row.
std::u16string DriverDirectory(LPCWSTR environment) {
  std::u16string env = EnvironmentName(environment);
  if (VxWideCompareI(env, u"Windows x64") == 0) return u"C:\\Windows\\System32\\spool\\drivers\\x64";
  if (VxWideCompareI(env, u"Windows NT x86") == 0) return u"C:\\Windows\\System32\\spool\\drivers\\W32X86";
  return {};
}

std::u16string DriverFilePath(const DriverRow& d, const std::u16string& file) {
  if (file.empty()) return {};
  std::u16string dir = DriverDirectory(d.environment.c_str());
  // Versions from 3 up share the folder "3", lower ones use "2". An x64 driver of version 3 with
  // "ps.dll" gives C:\Windows\System32\spool\drivers\x64\3\ps.dll.
  return dir + u"\\" + std::u16string(d.version >= 3 ? u"3" : u"2") + u"\\" + file;
}

bool FindDriver(sqlite3* db, std::u16string_view name, LPCWSTR environment, DriverRow* out) {
  static BatchKeptRow<DriverRow> kept;
  // Also guards the static kept row. The mutex is recursive, so callers that already hold it can
  // come in here.
  std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
  const std::string fold = VxStoreFold(name), envFold = VxStoreFold(EnvironmentName(environment));
  // The null between the parts keeps pairs apart that would otherwise join to the same text, such
  // as "ab" with "c" and "a" with "bc".
  const std::string key = fold + '\0' + envFold;
  bool found = false;
  // A remembered miss is an answer as well, so found can be false here without a query.
  if (kept.Recall(key, out, &found)) return found;
  VxStmt st(db, (std::string(kDriverColumns) + "WHERE fold = ? AND env_fold = ?").c_str());
  st.Bind(fold).Bind(envFold);
  found = st.Row();
  if (found) ReadDriver(st, out);
  // A failed query is not kept, or an error would be remembered as a missing driver. A clean miss
  // is kept as null.
  if (st.ok() && !st.failed()) kept.Keep(key, found ? out : nullptr);
  return found;
}

}  // namespace vxspool

using namespace vxspool;

std::u16string VxPrinterDriverFilesDirectory(LPCWSTR pEnvironment) {
  try {
    std::u16string dir = DriverDirectory(pEnvironment);
    // Names the version 3 folder whatever drivers are recorded; an unsupported environment stays
    // empty.
    return dir.empty() ? dir : dir + u"\\3";
  } catch (...) {
    return {};
  }
}

BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  try {
    auto h = GetHandle(hPrinter);
    if (!h) return FALSE;
    // The size of the fixed record also serves as the level check: 0 marks an unsupported level.
    size_t fixed = Level == 1 ? sizeof(DRIVER_INFO_1W)
                   : Level == 2 ? sizeof(DRIVER_INFO_2W)
                   : Level == 3 ? sizeof(DRIVER_INFO_3W)
                                : 0;
    if (!fixed) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    // Filled under the lock and packed after it is released, so the store is not held while the
    // caller's buffer is written.
    DriverRow d;
    {
      std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
      sqlite3* db = VxStoreDb();
      if (!db) return FALSE;
      PrinterRow p;
      if (!LoadHandlePrinter(db, *h, &p)) return FALSE;
      // The environment comes from the caller, so one printer can yield the driver row of either
      // environment, if recorded under the same name.
      if (!FindDriver(db, p.driver, pEnvironment, &d)) {
        SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
        return FALSE;
      }
    }
    return PackInfo(fixed, [&](BYTE* buf, Packer& pk) { FillDriver(Level, d, buf, pk); }, pDriverInfo, cbBuf,
                    pcbNeeded);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                DWORD cbBuf, LPDWORD pcbNeeded) {
  try {
    if (Level != 1) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    if (pName && *pName) {
      SetLastError(ERROR_INVALID_NAME);  // only this machine
      return FALSE;
    }
    std::u16string dir = DriverDirectory(pEnvironment);
    if (dir.empty()) {
      SetLastError(ERROR_INVALID_ENVIRONMENT);
      return FALSE;
    }
    // The answer is a bare string with no record before it, hence the fixed size 0 and the unused
    // buffer argument.
    return PackInfo(0, [&](BYTE*, Packer& pk) { pk.Str(dir); }, pDriverDirectory, cbBuf, pcbNeeded);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL AddPrinterDriverW(LPCWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  try {
    if (Level != 2 && Level != 3) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    if (!pDriverInfo || (pName && *pName)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!VxIsAdministrator()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    DRIVER_INFO_3W v{};
    // The level 2 structure matches the start of level 3, so one variable serves both. Only the
    // caller's level is copied, as more would read past a level 2 structure; the remaining members
    // stay zero and are stored as absent.
    std::memcpy(&v, pDriverInfo, Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W));
    if (!v.pName || !*v.pName || !v.pDriverPath || !*v.pDriverPath) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::u16string env = EnvironmentName(v.pEnvironment);
    // Checked before storing, because DriverFilePath would have no folder for such a row.
    if (DriverDirectory(env.c_str()).empty()) {
      SetLastError(ERROR_INVALID_ENVIRONMENT);
      return FALSE;
    }
    std::vector<std::u16string> deps;
    // Walks strings laid end to end until an empty one: "a\0b\0\0" yields "a" and "b". A null list
    // yields nothing.
    for (LPCWSTR s = v.pDependentFiles; s && *s; s += VxWideLen(s) + 1) {
      std::u16string f = FileNameOf(s);
      if (!f.empty()) deps.push_back(f);
    }
    std::vector<BYTE> depBytes = JoinMulti(deps);
    VxStoreTx tx;
    if (!tx.ok()) return FALSE;
    // A driver recorded again with another model data file: the default
    // DEVMODEs of its printers were made from the old model, so they go, and
    // the configuration library makes new ones from the new model when asked.
    DriverRow old;
    const std::u16string dataFile = FileNameOf(v.pDataFile);
    // Must run before the upsert, which overwrites the old data file name. A driver not yet
    // recorded counts as unchanged, and so does a name that differs only in case.
    const bool modelChanged = FindDriver(tx.db(), VxView(v.pName), env.c_str(), &old) &&
                              VxWideCompareI(old.dataFile.c_str(), dataFile.c_str()) != 0;
    // A conflict is the same folded name and environment. The existing row is then updated in
    // place and takes the new spelling of the name, while its environment text stays.
    VxStmt st(tx.db(),
              "INSERT INTO drivers(name, fold, environment, env_fold, version, driver_path, data_file, config_file,"
              " help_file, dependent_files, monitor, default_datatype) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
              " ON CONFLICT(fold, env_fold) DO UPDATE SET name = excluded.name, version = excluded.version,"
              " driver_path = excluded.driver_path, data_file = excluded.data_file,"
              " config_file = excluded.config_file, help_file = excluded.help_file,"
              " dependent_files = excluded.dependent_files, monitor = excluded.monitor,"
              " default_datatype = excluded.default_datatype");
    st.BindText(v.pName).Bind(VxStoreFold(v.pName)).BindText(env).Bind(VxStoreFold(env));
    // A version of 0 is stored as 3, which puts the files in the "3" folder.
    st.Bind(v.cVersion ? v.cVersion : 3).BindText(FileNameOf(v.pDriverPath)).BindText(dataFile);
    st.BindText(FileNameOf(v.pConfigFile)).BindText(FileNameOf(v.pHelpFile));
    st.BindBlob(depBytes.data(), depBytes.size()).BindText(VxView(v.pMonitorName));
    st.BindText(VxView(v.pDefaultDataType));
    if (!st.Run()) {
      SetLastError(ERROR_CANTWRITE);
      return FALSE;
    }
    if (modelChanged) {
      // Printers refer to their driver by name, not by id, hence the match on text. It shares the
      // driver's transaction, so the new model and the cleared DEVMODEs take effect together or
      // not at all.
      VxStmt clear(tx.db(), "UPDATE printers SET devmode = NULL WHERE driver = ? COLLATE NOCASE");
      clear.BindText(old.name);
      if (!clear.Run()) {
        SetLastError(ERROR_CANTWRITE);
        return FALSE;
      }
    }
    return tx.Commit();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL DeletePrinterDriverW(LPCWSTR pName, LPCWSTR pEnvironment, LPCWSTR pDriverName) {
  try {
    if ((pName && *pName) || !pDriverName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!VxIsAdministrator()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    VxStoreTx tx;
    if (!tx.ok()) return FALSE;
    DriverRow d;
    if (!FindDriver(tx.db(), pDriverName, pEnvironment, &d)) {
      SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
      return FALSE;
    }
    // Asked in the same transaction as the DELETE, so the answer still holds when the row goes.
    // Printers store only the driver's name, so one printer using it blocks deletion in either
    // environment.
    VxStmt used(tx.db(), "SELECT 1 FROM printers WHERE driver = ? COLLATE NOCASE LIMIT 1");
    used.BindText(d.name);
    if (used.Row()) {
      SetLastError(ERROR_PRINTER_DRIVER_IN_USE);
      return FALSE;
    }
    // By id, so the same driver's row for another environment stays.
    VxStmt st(tx.db(), "DELETE FROM drivers WHERE id = ?");
    st.Bind(d.id);
    if (!st.Run()) {
      SetLastError(ERROR_CANTWRITE);
      return FALSE;
    }
    return tx.Commit();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  try {
    // Zeroed ahead of all checks, so a failing call never leaves an old count behind.
    if (pcReturned) *pcReturned = 0;
    // The handle only has to be valid: forms are not tied to a printer, and the query does not use
    // it.
    if (!GetHandle(hPrinter)) return FALSE;
    if (Level != 1) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    if (!pcbNeeded || !pcReturned) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::vector<FormRow> forms;
    {
      std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
      sqlite3* db = VxStoreDb();
      if (!db) return FALSE;
      VxStmt st(db,
                "SELECT name, flags, cx, cy, left_edge, top_edge, right_edge, bottom_edge FROM forms ORDER BY id");
      while (st.Row()) forms.push_back(ReadForm(st));
    }
    BOOL ok = PackInfo(
        sizeof(FORM_INFO_1W) * forms.size(),
        [&](BYTE* buf, Packer& pk) {
          // Records go by index into the array at the start of the buffer, in the order the forms
          // were read.
          for (size_t i = 0; i < forms.size(); ++i) FillForm(forms[i].info, forms[i].name, buf, i, pk);
        },
        pForm, cbBuf, pcbNeeded);
    // Set only when everything fitted; after a failure for size the count is still 0.
    if (ok) *pcReturned = static_cast<DWORD>(forms.size());
    return ok;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded) {
  try {
    if (!GetHandle(hPrinter)) return FALSE;
    if (Level != 1) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    FormRow form;
    {
      std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
      sqlite3* db = VxStoreDb();
      if (!db) return FALSE;
      VxStmt st(db,
                "SELECT name, flags, cx, cy, left_edge, top_edge, right_edge, bottom_edge FROM forms WHERE fold = ?");
      // Folded as the stored column is, so the case of the caller's spelling does not matter.
      st.Bind(VxStoreFold(VxView(pFormName)));
      if (!st.Row()) {
        SetLastError(ERROR_INVALID_FORM_NAME);
        return FALSE;
      }
      // Copied out while the lock is held; the packing below uses only this copy.
      form = ReadForm(st);
    }
    return PackInfo(
        sizeof(FORM_INFO_1W), [&](BYTE* buf, Packer& pk) { FillForm(form.info, form.name, buf, 0, pk); }, pForm,
        cbBuf, pcbNeeded);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
