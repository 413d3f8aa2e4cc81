// What the spooler's files share (private to libvoxtplatform): printer
// handles, printer and driver rows, rights, and the packer that lays out
// information structures and their strings in a caller's buffer.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "handles.h"
#include "platform/base.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "store.h"

namespace vxspool {

// Rights that let a handle write to its printer.
constexpr ACCESS_MASK kWriteAccess = PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_MANAGE_LIMITED |
                                     SERVER_ACCESS_ADMINISTER;

struct PrinterObject : VxObject {
  PrinterObject() : VxObject(VxKind::Printer) {}
  int64_t id = 0;
  ACCESS_MASK granted = 0;
};

struct PrinterRow {
  int64_t id = 0;
  std::u16string name, server, share, port, driver, comment, location, sepFile, printProcessor, datatype,
      parameters;
  DWORD attributes = 0, priority = 1, defaultPriority = 1, startTime = 0, untilTime = 0, status = 0;
  std::vector<BYTE> devmode;
  bool usersMayWrite = false;
};

struct DriverRow {
  int64_t id = 0;
  std::u16string name, environment, driverPath, dataFile, configFile, helpFile, monitor, defaultDatatype;
  std::vector<std::u16string> dependentFiles;
  DWORD version = 3;
};

// One row lookup kept for the read batch's read it was made under, so that
// the lookups of one context's creation ask the database once: answered from
// memory while VxStoreBatchRead() stays the number it was kept under (a
// write, the batch's end or another root changes it). Guarded by the store's
// lock; never used inside a transaction, where that number is 0.
template <class Row>
class BatchKeptRow {
 public:
  // Whether the kept answer for key stands; *found, and *out when found, set.
  bool Recall(const std::string& key, Row* out, bool* found) const {
    const uint64_t open = VxStoreBatchRead();
    if (!open || open != read_ || key != key_) return false;
    *found = found_;
    if (found_) *out = row_;
    return true;
  }
  // Keeps what one statement found, when it ran under a batch's read. May throw
  // std::bad_alloc (the kept answer is then dropped).
  void Keep(const std::string& key, const Row* row) {
    read_ = 0;
    const uint64_t open = VxStoreBatchRead();
    if (!open) return;
    key_ = key;
    found_ = row != nullptr;
    if (row) row_ = *row;
    read_ = open;
  }

 private:
  uint64_t read_ = 0;
  std::string key_;
  bool found_ = false;
  Row row_;
};

// The printer object of a handle; null with ERROR_INVALID_HANDLE.
std::shared_ptr<PrinterObject> GetHandle(HANDLE h);
// LoadPrinter and FindDriver answer from the batch's kept row while it stands.
bool LoadPrinter(sqlite3* db, int64_t id, PrinterRow* out);
// The printer row of an open handle; false with ERROR_INVALID_PRINTER_NAME when
// the printer was deleted since the handle was opened.
bool LoadHandlePrinter(sqlite3* db, const PrinterObject& h, PrinterRow* out);
// The same read under the store's lock, for a caller outside a transaction;
// false with the last error set (ERROR_CANTOPEN when the store cannot be opened).
bool ReadHandlePrinter(const PrinterObject& h, PrinterRow* out);
bool FindPrinter(sqlite3* db, std::u16string_view name, PrinterRow* out);
// The driver by name for an environment (null: the default one).
bool FindDriver(sqlite3* db, std::u16string_view name, LPCWSTR environment, DriverRow* out);
// "Windows x64" for null, else the name as given.
std::u16string EnvironmentName(LPCWSTR environment);
// The driver directory of an environment ("C:\...\drivers\x64"); empty when unknown.
std::u16string DriverDirectory(LPCWSTR environment);
// Full Windows path of a driver file; empty for an empty name.
std::u16string DriverFilePath(const DriverRow& d, const std::u16string& file);

// Whether the identity may write to the printer (administrator, or the printer
// lets users write).
bool IdentityMayWrite(const PrinterRow& p);
// ERROR_SUCCESS when this handle may write to its printer, else ERROR_ACCESS_DENIED.
DWORD CheckWrite(const PrinterObject& h, const PrinterRow& p);

// Lays out strings and blobs after the fixed structures of a buffer. With a
// null buffer it only counts, so the same code gives the size and the fill.
class Packer {
 public:
  Packer(BYTE* buf, size_t fixed) : buf_(buf), off_(fixed) {}
  LPWSTR Str(std::u16string_view s) {
    Align(2);
    LPWSTR p = buf_ ? reinterpret_cast<LPWSTR>(buf_ + off_) : nullptr;
    if (buf_) {
      if (!s.empty()) std::memcpy(buf_ + off_, s.data(), s.size() * 2);
      std::memset(buf_ + off_ + s.size() * 2, 0, 2);
    }
    off_ += (s.size() + 1) * 2;
    return p;
  }
  LPWSTR StrOrNull(std::u16string_view s) { return s.empty() ? nullptr : Str(s); }
  // A list of strings, each terminated, and a final terminator.
  LPWSTR Multi(const std::vector<std::u16string>& list) {
    Align(2);
    LPWSTR first = buf_ ? reinterpret_cast<LPWSTR>(buf_ + off_) : nullptr;
    for (const auto& s : list) Str(s);
    Str(u"");
    return first;
  }
  BYTE* Bytes(const void* data, size_t n, size_t align) {
    Align(align);
    BYTE* p = buf_ ? buf_ + off_ : nullptr;
    if (buf_ && n) std::memcpy(p, data, n);
    off_ += n;
    return p;
  }
  size_t size() const { return off_; }

 private:
  void Align(size_t a) { off_ = (off_ + a - 1) / a * a; }
  BYTE* buf_;
  size_t off_;
};

// Writes a structure into a caller's buffer that may not be aligned for it.
template <class T>
void Put(BYTE* buf, size_t index, const T& value) {
  std::memcpy(buf + index * sizeof(T), &value, sizeof(T));
}

// The two-call protocol for information structures: fill(buf or null, packer)
// lays out count structures of size `each`. Returns FALSE with
// ERROR_INSUFFICIENT_BUFFER and the size when cbBuf is too small.
template <class Fill>
BOOL PackInfo(size_t fixed, Fill fill, LPBYTE out, DWORD cbBuf, LPDWORD pcbNeeded) {
  Packer sizing(nullptr, fixed);
  fill(static_cast<BYTE*>(nullptr), sizing);
  size_t need = sizing.size();
  if (pcbNeeded) *pcbNeeded = static_cast<DWORD>(need);
  if (!out || cbBuf < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Packer writing(out, fixed);
  fill(out, writing);
  return TRUE;
}

}  // namespace vxspool
