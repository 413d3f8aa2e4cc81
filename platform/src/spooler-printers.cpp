// Printers: open, close, query, change, enumerate, add, delete; and the rights
// every write to a printer goes through.
#include <algorithm>

#include "platform/sysinfo.h"
#include "spool-private.h"

namespace vxspool {
namespace {

// Keeps each printer as a row of the store's printers table and hands callers handles that hold
// just the row's id and the rights granted at opening. Calls on a handle load the row afresh by
// id, so they see changes made since. Reads copy rows into PrinterRow under the store mutex and
// lay them out as PRINTER_INFO structures through PackInfo; writes check rights and run inside a
// VxStoreTx, which rolls back unless Commit is reached. The column order below must match the
// indexes in ReadRow, since fields are fetched by position.
constexpr const char* kPrinterColumns =
    "SELECT id, name, server, share, port, driver, comment, location, sep_file, print_processor, datatype,"
    " parameters, attributes, priority, default_priority, start_time, until_time, status, devmode,"
    " users_may_write FROM printers ";

// A device mode read back from the database: callers trust dmSize + dmDriverExtra,
// so a row whose sizes disagree with its length (another writer, a damaged file)
// reads as no device mode rather than sending them past its end.
bool StoredDevmodeOk(const std::vector<BYTE>& dm) {
  // No device mode is a valid state, so an empty vector passes.
  if (dm.empty()) return true;
  // The bytes must reach through dmFields before dmSize and dmDriverExtra, which lie in front of
  // it, can be read.
  if (dm.size() < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return false;
  WORD size, extra;
  std::memcpy(&size, dm.data() + offsetof(DEVMODEW, dmSize), 2);
  std::memcpy(&extra, dm.data() + offsetof(DEVMODEW, dmDriverExtra), 2);
  // The length must match exactly: a dmSize of 220 with 100 bytes of driver extra passes only as a
  // 320-byte blob.
  return size >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD) && size <= sizeof(DEVMODEW) &&
         static_cast<size_t>(size) + extra == dm.size();
}

// The statement must be standing on a row selected with kPrinterColumns. An invalid stored device
// mode is dropped here, and the rest of the row is still used.
void ReadRow(const VxStmt& st, PrinterRow* p) {
  p->id = st.Int(0);
  p->name = st.Wide(1);
  p->server = st.Wide(2);
  p->share = st.Wide(3);
  p->port = st.Wide(4);
  p->driver = st.Wide(5);
  p->comment = st.Wide(6);
  p->location = st.Wide(7);
  p->sepFile = st.Wide(8);
  p->printProcessor = st.Wide(9);
  p->datatype = st.Wide(10);
  p->parameters = st.Wide(11);
  p->attributes = static_cast<DWORD>(st.Int(12));
  p->priority = static_cast<DWORD>(st.Int(13));
  p->defaultPriority = static_cast<DWORD>(st.Int(14));
  p->startTime = static_cast<DWORD>(st.Int(15));
  p->untilTime = static_cast<DWORD>(st.Int(16));
  p->status = static_cast<DWORD>(st.Int(17));
  p->devmode = st.IsNull(18) ? std::vector<BYTE>() : st.Blob(18);
  if (!StoredDevmodeOk(p->devmode)) p->devmode.clear();
  p->usersMayWrite = st.Int(19) != 0;
}

// A device mode from outside: its stated sizes must be sane before it is copied.
bool DevmodeBytes(const DEVMODEW* dm, std::vector<BYTE>* out) {
  // A null pointer fails here, so callers for whom a device mode is optional test the pointer
  // first.
  if (!dm) return false;
  WORD size, extra;
  // Copied out bytewise because the caller's pointer need not be aligned for the structure.
  std::memcpy(&size, reinterpret_cast<const BYTE*>(dm) + offsetof(DEVMODEW, dmSize), 2);
  std::memcpy(&extra, reinterpret_cast<const BYTE*>(dm) + offsetof(DEVMODEW, dmDriverExtra), 2);
  if (size < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || size > sizeof(DEVMODEW)) return false;
  const BYTE* p = reinterpret_cast<const BYTE*>(dm);
  // The driver's private bytes follow the public part directly, so both are copied as one block of
  // dmSize + dmDriverExtra bytes. The caller's memory must really extend that far; only dmSize is
  // bounded above.
  out->assign(p, p + size + extra);
  return true;
}

bool IsLocal(const PrinterRow& p) { return p.server.empty(); }

// Levels a printer query can answer, and their structure sizes.
size_t LevelSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    case 7: return sizeof(PRINTER_INFO_7W);
    case 8: return sizeof(PRINTER_INFO_8W);
    default: return 0;
  }
}

// Lays out one printer's structure at index i (buf null: sizing only).
void FillPrinter(DWORD level, const PrinterRow& p, BYTE* buf, size_t i, Packer& pk) {
  LPDEVMODEW dm = nullptr;
  switch (level) {
    case 1: {
      PRINTER_INFO_1W v{};
      v.Flags = PRINTER_ENUM_ICON8;
      v.pDescription = pk.Str(p.name + u"," + p.driver + u"," + p.location);
      v.pName = pk.Str(p.name);
      v.pComment = pk.Str(p.comment);
      if (buf) Put(buf, i, v);
      break;
    }
    case 2: {
      PRINTER_INFO_2W v{};
      v.pServerName = pk.StrOrNull(p.server);
      v.pPrinterName = pk.Str(p.name);
      v.pShareName = pk.Str(p.share);
      v.pPortName = pk.Str(p.port);
      v.pDriverName = pk.Str(p.driver);
      v.pComment = pk.Str(p.comment);
      v.pLocation = pk.Str(p.location);
      if (!p.devmode.empty()) dm = reinterpret_cast<LPDEVMODEW>(pk.Bytes(p.devmode.data(), p.devmode.size(), 8));
      v.pDevMode = dm;
      v.pSepFile = pk.Str(p.sepFile);
      v.pPrintProcessor = pk.Str(p.printProcessor);
      v.pDatatype = pk.Str(p.datatype);
      v.pParameters = pk.Str(p.parameters);
      // Rows hold no security descriptor; rights come from GrantAccess and CheckWrite instead.
      v.pSecurityDescriptor = nullptr;
      v.Attributes = p.attributes;
      v.Priority = p.priority;
      v.DefaultPriority = p.defaultPriority;
      v.StartTime = p.startTime;
      v.UntilTime = p.untilTime;
      v.Status = p.status;
      if (buf) Put(buf, i, v);
      break;
    }
    case 4: {
      PRINTER_INFO_4W v{};
      v.pPrinterName = pk.Str(p.name);
      v.pServerName = pk.StrOrNull(p.server);
      v.Attributes = p.attributes;
      if (buf) Put(buf, i, v);
      break;
    }
    case 5: {
      PRINTER_INFO_5W v{};
      v.pPrinterName = pk.Str(p.name);
      v.pPortName = pk.Str(p.port);
      v.Attributes = p.attributes;
      // The two timeouts are in milliseconds, 15 and 45 seconds. They are not stored, so every
      // printer reports the same values.
      v.DeviceNotSelectedTimeout = 15000;
      v.TransmissionRetryTimeout = 45000;
      if (buf) Put(buf, i, v);
      break;
    }
    case 7: {
      PRINTER_INFO_7W v{};
      // Reports the printer as not published, which agrees with SetPrinterW accepting level 7
      // without storing anything.
      v.dwAction = DSPRINT_UNPUBLISH;
      if (buf) Put(buf, i, v);
      break;
    }
    case 8: {
      PRINTER_INFO_8W v{};
      if (!p.devmode.empty()) dm = reinterpret_cast<LPDEVMODEW>(pk.Bytes(p.devmode.data(), p.devmode.size(), 8));
      v.pDevMode = dm;
      if (buf) Put(buf, i, v);
      break;
    }
    default: break;
  }
}

// What a handle may do: the requested rights with generic ones mapped; null
// defaults or MAXIMUM_ALLOWED give what the identity is granted.
bool GrantAccess(const PrinterRow& p, const PRINTER_DEFAULTSW* def, ACCESS_MASK* granted) {
  bool mayWrite = IdentityMayWrite(p);
  ACCESS_MASK all = mayWrite ? PRINTER_ALL_ACCESS : (PRINTER_ACCESS_USE | READ_CONTROL);
  if (!def) {
    *granted = all;
    return true;
  }
  ACCESS_MASK want = def->DesiredAccess;
  // MAXIMUM_ALLOWED adds what the identity may have, so by itself it does not lead to a refusal.
  // Rights named beside it are still tested.
  if (want & MAXIMUM_ALLOWED) want = (want & ~static_cast<ACCESS_MASK>(MAXIMUM_ALLOWED)) | all;
  if (want & GENERIC_READ) want |= PRINTER_READ;
  if (want & GENERIC_WRITE) want |= PRINTER_WRITE;
  if (want & GENERIC_EXECUTE) want |= PRINTER_EXECUTE;
  if (want & GENERIC_ALL) want |= PRINTER_ALL_ACCESS;
  // The generic bits have been expanded, and later checks look at specific bits only.
  want &= ~static_cast<ACCESS_MASK>(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
  // Asking for nothing in particular, as with a DesiredAccess of 0, still yields a handle that can
  // use the printer.
  if (want == 0) want = PRINTER_ACCESS_USE;
  const ACCESS_MASK manage = kWriteAccess | DELETE | WRITE_DAC | WRITE_OWNER;
  if ((want & manage) && !mayWrite) return false;
  *granted = want;
  return true;
}

// A comma is refused because FillPrinter joins name, driver and location with commas in the level
// 1 description, where a name holding one could not be told apart.
bool ValidPrinterName(std::u16string_view name) {
  if (name.empty() || name.size() > 220) return false;
  return name.find(u',') == std::u16string_view::npos;
}

}  // namespace

std::shared_ptr<PrinterObject> GetHandle(HANDLE h) { return VxHandleGetAs<PrinterObject>(h, VxKind::Printer); }

// Within a read batch the row can come from the kept copy instead of a query. The mutex is taken
// before the static copy is touched, and it is recursive, so callers that already hold it may call
// this.
bool LoadPrinter(sqlite3* db, int64_t id, PrinterRow* out) {
  static BatchKeptRow<PrinterRow> kept;
  std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
  const std::string key = std::to_string(id);
  bool found = false;
  // A recalled answer may also be that the printer does not exist, hence the separate found flag.
  if (kept.Recall(key, out, &found)) return found;
  VxStmt st(db, (std::string(kPrinterColumns) + "WHERE id = ?").c_str());
  st.Bind(id);
  found = st.Row();
  if (found) ReadRow(st, out);
  // Only a query that ran properly is remembered. Otherwise a passing database error would be kept
  // as a missing printer.
  if (st.ok() && !st.failed()) kept.Keep(key, found ? out : nullptr);
  return found;
}

// A handle can outlive its printer. Once the row is deleted, calls on the handle end here with
// ERROR_INVALID_PRINTER_NAME.
bool LoadHandlePrinter(sqlite3* db, const PrinterObject& h, PrinterRow* out) {
  if (LoadPrinter(db, h.id, out)) return true;
  SetLastError(ERROR_INVALID_PRINTER_NAME);
  return false;
}

bool ReadHandlePrinter(const PrinterObject& h, PrinterRow* out) {
  std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
  sqlite3* db = VxStoreDb();
  // VxStoreDb has set the error itself when it returns null.
  return db && LoadHandlePrinter(db, h, out);
}

// Matches on the folded name, so "Office" and "OFFICE" find the same row; the fold column is
// unique, so there is at most one. This takes no lock: callers hold the store mutex, directly or
// through a VxStoreTx.
bool FindPrinter(sqlite3* db, std::u16string_view name, PrinterRow* out) {
  VxStmt st(db, (std::string(kPrinterColumns) + "WHERE fold = ?").c_str());
  st.Bind(VxStoreFold(name));
  if (!st.Row()) return false;
  ReadRow(st, out);
  return true;
}

bool IdentityMayWrite(const PrinterRow& p) { return VxIsAdministrator() || p.usersMayWrite; }

// Tests both the rights fixed at opening and the permission in the row as it is now. A handle
// opened while users could write is thus refused once that permission is withdrawn. The code is
// returned, not set as the last error; the caller does that.
DWORD CheckWrite(const PrinterObject& h, const PrinterRow& p) {
  if (!(h.granted & kWriteAccess) || !IdentityMayWrite(p)) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

}  // namespace vxspool

using namespace vxspool;

BOOL OpenPrinterW(LPCWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  try {
    if (!phPrinter) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    *phPrinter = nullptr;
    // A name is required, so no handle to the print server itself is given out.
    if (!pPrinterName || !*pPrinterName) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return FALSE;
    }
    PrinterRow p;
    {
      // The lock covers only the lookup; p is a full copy, so rights and handle are worked out
      // after it is released.
      std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
      sqlite3* db = VxStoreDb();
      if (!db) return FALSE;
      if (!FindPrinter(db, pPrinterName, &p)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
      }
    }
    auto obj = std::make_shared<PrinterObject>();
    obj->id = p.id;
    if (!GrantAccess(p, pDefault, &obj->granted)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    HANDLE h = VxHandleAdd(obj);
    if (!h) return FALSE;
    *phPrinter = h;
    return TRUE;
  } catch (...) {
    // Exceptions must not leave these API functions. Unwinding has already released the locks and
    // rolled back an open transaction by the time the error is set.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL ClosePrinter(HANDLE hPrinter) { return VxHandleClose(hPrinter, VxKind::Printer) ? TRUE : FALSE; }

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  try {
    auto h = GetHandle(hPrinter);
    if (!h) return FALSE;
    size_t fixed = LevelSize(Level);
    if (!fixed) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    PrinterRow p;
    if (!ReadHandlePrinter(*h, &p)) return FALSE;
    return PackInfo(
        fixed, [&](BYTE* buf, Packer& pk) { FillPrinter(Level, p, buf, 0, pk); }, pPrinter, cbBuf, pcbNeeded);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned) {
  try {
    // Cleared first so that a failing call reports no printers.
    if (pcReturned) *pcReturned = 0;
    // Levels 7 and 8 can be read through a handle with GetPrinterW but not enumerated.
    if (Level != 1 && Level != 2 && Level != 4 && Level != 5) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    if (!pcbNeeded || !pcReturned) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Only this machine's printers: a named server other than none is unknown.
    if ((Flags & PRINTER_ENUM_NAME) && Name && *Name) {
      SetLastError(ERROR_INVALID_NAME);
      return FALSE;
    }
    // An empty server marks a printer as local. PRINTER_ENUM_CONNECTIONS alone therefore lists
    // just the rows that name a server, and flags with none of these bits select no rows.
    bool local = (Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME | PRINTER_ENUM_DEFAULT)) != 0;
    bool connections = (Flags & PRINTER_ENUM_CONNECTIONS) != 0;
    std::vector<PrinterRow> rows;
    {
      // The rows are copied under the lock and laid out after it, so sizing and filling work from
      // the same list.
      std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
      sqlite3* db = VxStoreDb();
      if (!db) return FALSE;
      VxStmt st(db, (std::string(kPrinterColumns) + "ORDER BY id").c_str());
      while (st.Row()) {
        PrinterRow p;
        ReadRow(st, &p);
        if ((IsLocal(p) && local) || (!IsLocal(p) && connections)) rows.push_back(std::move(p));
      }
    }
    size_t each = LevelSize(Level);
    // The fixed structures form one array at the front: three printers at level 4 need 3 *
    // sizeof(PRINTER_INFO_4W) bytes plus their strings.
    BOOL ok = PackInfo(
        each * rows.size(),
        [&](BYTE* buf, Packer& pk) {
          for (size_t i = 0; i < rows.size(); ++i) FillPrinter(Level, rows[i], buf, i, pk);
        },
        pPrinterEnum, cbBuf, pcbNeeded);
    if (ok) *pcReturned = static_cast<DWORD>(rows.size());
    return ok;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// Loads the row, overlays the caller's fields and writes it back, all in one transaction.
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  try {
    auto h = GetHandle(hPrinter);
    if (!h) return FALSE;
    if (Level != 2 && Level != 7 && Level != 8) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    // Control commands such as pause, resume and purge arrive as a nonzero Command and are
    // refused.
    if (!pPrinter || Command != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The outermost transaction begins immediate, taking the write lock before the row is read, so
    // no other process can change it between load and UPDATE. Each early return below rolls back.
    VxStoreTx tx;
    if (!tx.ok()) return FALSE;
    PrinterRow p;
    if (!LoadHandlePrinter(tx.db(), *h, &p)) return FALSE;
    if (DWORD rc = CheckWrite(*h, p); rc != ERROR_SUCCESS) {
      SetLastError(rc);
      return FALSE;
    }
    if (Level == 7) {
      // Directory publishing: nothing to publish to; the request is accepted.
      return tx.Commit();
    }
    if (Level == 8) {
      PRINTER_INFO_8W v;
      // Copied because a byte pointer promises no alignment. The strings it points to are still
      // the caller's.
      std::memcpy(&v, pPrinter, sizeof v);
      // A null device mode at level 8 leaves the stored one in place.
      if (v.pDevMode && !DevmodeBytes(v.pDevMode, &p.devmode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
    } else {
      PRINTER_INFO_2W v;
      std::memcpy(&v, pPrinter, sizeof v);
      // A null member keeps what the printer has.
      auto take = [](LPWSTR s, std::u16string* field) {
        // Null and empty differ: an empty string clears the field.
        if (s) *field = s;
      };
      // A change of case alone skips the check. Renaming "office" to "Office" would otherwise find
      // the printer itself under the same fold and be refused.
      if (v.pPrinterName && VxWideCompareI(v.pPrinterName, p.name) != 0) {
        PrinterRow other;
        if (!ValidPrinterName(v.pPrinterName)) {
          SetLastError(ERROR_INVALID_PRINTER_NAME);
          return FALSE;
        }
        if (FindPrinter(tx.db(), v.pPrinterName, &other)) {
          SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
          return FALSE;
        }
      }
      take(v.pPrinterName, &p.name);
      take(v.pShareName, &p.share);
      take(v.pPortName, &p.port);
      if (v.pDriverName) {
        DriverRow d;
        if (!FindDriver(tx.db(), v.pDriverName, nullptr, &d)) {
          SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
          return FALSE;
        }
        // Stores the driver's name as its own row spells it, not as the caller typed it.
        p.driver = d.name;
      }
      take(v.pComment, &p.comment);
      take(v.pLocation, &p.location);
      take(v.pSepFile, &p.sepFile);
      take(v.pPrintProcessor, &p.printProcessor);
      take(v.pDatatype, &p.datatype);
      take(v.pParameters, &p.parameters);
      if (v.pDevMode && !DevmodeBytes(v.pDevMode, &p.devmode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      // Numbers have no null to mean "unchanged", so all five are overwritten. A caller changing
      // one of them should start from what GetPrinterW returned.
      p.attributes = v.Attributes;
      p.priority = v.Priority;
      p.defaultPriority = v.DefaultPriority;
      p.startTime = v.StartTime;
      p.untilTime = v.UntilTime;
    }
    // Level 8 takes this path too, writing back the values just loaded for the other columns.
    // Server, status and users_may_write are not touched.
    VxStmt st(tx.db(),
              "UPDATE printers SET name = ?, fold = ?, share = ?, port = ?, driver = ?, comment = ?, location = ?,"
              " sep_file = ?, print_processor = ?, datatype = ?, parameters = ?, attributes = ?, priority = ?,"
              " default_priority = ?, start_time = ?, until_time = ?, devmode = ? WHERE id = ?");
    // Binds are positional and must follow the order of the question marks. The fold is written
    // with the name because FindPrinter searches by it.
    st.BindText(p.name).Bind(VxStoreFold(p.name)).BindText(p.share).BindText(p.port).BindText(p.driver);
    st.BindText(p.comment).BindText(p.location).BindText(p.sepFile).BindText(p.printProcessor);
    st.BindText(p.datatype).BindText(p.parameters).Bind(p.attributes).Bind(p.priority).Bind(p.defaultPriority);
    st.Bind(p.startTime).Bind(p.untilTime);
    // No device mode is stored as NULL; BindBlob would store an empty blob instead.
    if (p.devmode.empty()) {
      st.BindNull();
    } else {
      st.BindBlob(p.devmode.data(), p.devmode.size());
    }
    st.Bind(p.id);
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

// The server argument is ignored. Arguments and rights are checked before the transaction, so a
// bad request never takes the write lock.
HANDLE AddPrinterW(LPCWSTR, DWORD Level, LPBYTE pPrinter) {
  try {
    if (Level != 2) {
      SetLastError(ERROR_INVALID_LEVEL);
      return nullptr;
    }
    if (!pPrinter) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Unlike SetPrinterW, this has no row yet whose users_may_write could let others in.
    if (!VxIsAdministrator()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    PRINTER_INFO_2W v;
    std::memcpy(&v, pPrinter, sizeof v);
    if (!v.pPrinterName || !ValidPrinterName(v.pPrinterName)) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return nullptr;
    }
    if (!v.pPortName || !*v.pPortName || !v.pDriverName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::vector<BYTE> devmode;
    if (v.pDevMode && !DevmodeBytes(v.pDevMode, &devmode)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    VxStoreTx tx;
    if (!tx.ok()) return nullptr;
    PrinterRow existing;
    // Checked under the write lock, so no other process can add the name before the INSERT.
    if (FindPrinter(tx.db(), v.pPrinterName, &existing)) {
      SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
      return nullptr;
    }
    DriverRow d;
    if (!FindDriver(tx.db(), v.pDriverName, nullptr, &d)) {
      SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
      return nullptr;
    }
    // Status starts at 0, and users_may_write is left to its schema default of 0, so a new printer
    // is writable by administrators alone.
    VxStmt st(tx.db(),
              "INSERT INTO printers(name, fold, server, share, port, driver, comment, location, sep_file,"
              " print_processor, datatype, parameters, attributes, priority, default_priority, start_time,"
              " until_time, status, devmode) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)");
    std::u16string name = v.pPrinterName;
    st.BindText(name).Bind(VxStoreFold(name)).BindText(VxView(v.pServerName)).BindText(VxView(v.pShareName));
    st.BindText(v.pPortName).BindText(d.name).BindText(VxView(v.pComment)).BindText(VxView(v.pLocation));
    st.BindText(VxView(v.pSepFile));
    st.BindText(v.pPrintProcessor && *v.pPrintProcessor ? std::u16string_view(v.pPrintProcessor) : u"winprint");
    st.BindText(v.pDatatype && *v.pDatatype ? std::u16string_view(v.pDatatype) : u"RAW");
    // Priority is raised to at least 1: 0 is stored as 1, while 5 stays 5.
    st.BindText(VxView(v.pParameters)).Bind(v.Attributes).Bind(std::max<DWORD>(v.Priority, 1));
    st.Bind(v.DefaultPriority).Bind(v.StartTime).Bind(v.UntilTime);
    if (devmode.empty()) {
      st.BindNull();
    } else {
      st.BindBlob(devmode.data(), devmode.size());
    }
    if (!st.Run()) {
      SetLastError(ERROR_CANTWRITE);
      return nullptr;
    }
    // Read while the transaction still holds the store mutex, before another insert on this
    // connection can replace the value.
    int64_t id = sqlite3_last_insert_rowid(tx.db());
    // The handle is made after the commit, so it cannot refer to a printer that was rolled back.
    if (!tx.Commit()) return nullptr;
    auto obj = std::make_shared<PrinterObject>();
    obj->id = id;
    obj->granted = PRINTER_ALL_ACCESS;
    return VxHandleAdd(obj);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL DeletePrinter(HANDLE hPrinter) {
  try {
    auto h = GetHandle(hPrinter);
    if (!h) return FALSE;
    VxStoreTx tx;
    if (!tx.ok()) return FALSE;
    PrinterRow p;
    if (!LoadHandlePrinter(tx.db(), *h, &p)) return FALSE;
    // users_may_write does not extend to deletion: the handle needs DELETE and the caller must be
    // an administrator.
    if (!(h->granted & DELETE) || !VxIsAdministrator()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // Rows in printer_data follow through ON DELETE CASCADE.
    VxStmt st(tx.db(), "DELETE FROM printers WHERE id = ?");
    st.Bind(p.id);
    if (!st.Run()) {
      SetLastError(ERROR_CANTWRITE);
      return FALSE;
    }
    // Must come before Commit, which reads this mark to decide whether to empty the write-ahead
    // log of the old values.
    tx.Scrub();  // its printer data goes with it
    return tx.Commit();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL VxPrinterSetUsersMayWrite(LPCWSTR pPrinterName, BOOL allow) {
  try {
    if (!VxIsAdministrator()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    VxStoreTx tx;
    if (!tx.ok()) return FALSE;
    VxStmt st(tx.db(), "UPDATE printers SET users_may_write = ? WHERE fold = ?");
    st.Bind(allow ? 1 : 0).Bind(VxStoreFold(VxView(pPrinterName)));
    if (!st.Run()) {
      SetLastError(ERROR_CANTWRITE);
      return FALSE;
    }
    // SQLite counts matched rows even when the value stays the same, so 0 means that no printer
    // has this name.
    if (sqlite3_changes(tx.db()) == 0) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return FALSE;
    }
    return tx.Commit();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// Needs no administrator rights. With a null allow it simply tells whether the printer exists.
BOOL VxPrinterGetUsersMayWrite(LPCWSTR pPrinterName, BOOL* allow) {
  try {
    std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
    sqlite3* db = VxStoreDb();
    if (!db) return FALSE;
    PrinterRow p;
    if (!FindPrinter(db, VxView(pPrinterName), &p)) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return FALSE;
    }
    if (allow) *allow = p.usersMayWrite ? TRUE : FALSE;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
