// The platform's database: registry, printers, drivers, printer data and forms
// (private to libvoxtplatform).
//
// Invariants:
// - One SQLite file per root, $VOXT_ROOT/platform.db, in WAL mode with foreign
//   keys on. A process keeps one connection, reopened when the root changes or
//   after a fork (a connection never crosses a fork).
// - Every use happens under VxStoreLock; every read-modify-write runs inside one
//   VxStoreTx (BEGIN IMMEDIATE), so other processes see all of it or none of it.
// - SQL text is constant; every outside value is a bound parameter.
// - Names compare without regard to case: each named row keeps the name as given
//   and a folded copy (VxStoreFold) that the unique keys and lookups use.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// Folded (lower-case) UTF-8 form of a name, used for comparisons.
std::string VxStoreFold(std::u16string_view name);

// The store's lock: held by VxStoreTx and by single statements outside one.
std::recursive_mutex& VxStoreMutex();

// The connection for the current root, opened (and the schema created) on first
// use; null with last error ERROR_CANTOPEN when the database cannot be opened.
// Call with the store's lock held.
sqlite3* VxStoreDb();

// The read transaction a VxStoreReadBatch holds open, as a number no other
// read of this process has; 0 when none is open (no batch, none begun yet, or
// a write ended it). Whatever was read under one number stays true until the
// number changes. Call with the store's lock held.
uint64_t VxStoreBatchRead();
// Whether a VxStoreReadBatch lives (its read may not have begun yet).
bool VxStoreInBatch();

// A transaction: BEGIN IMMEDIATE on the outermost level, nested levels join it.
// Commit() ends it; a transaction that is not committed rolls back.
class VxStoreTx {
 public:
  VxStoreTx();
  ~VxStoreTx();
  VxStoreTx(const VxStoreTx&) = delete;
  VxStoreTx& operator=(const VxStoreTx&) = delete;
  // False (last error ERROR_CANTOPEN / ERROR_BUSY) when no transaction began.
  bool ok() const { return db_ != nullptr; }
  sqlite3* db() const { return db_; }
  // Marks this write as one that overwrote or deleted a value (which may have
  // been a secret): the outermost commit then checkpoints and empties the log,
  // so the old bytes live on neither there nor (secure_delete) in the file;
  // without waiting for other connections, which finish it when they cannot
  // (see store.cpp).
  void Scrub();
  bool Commit();

 private:
  std::unique_lock<std::recursive_mutex> lock_;
  sqlite3* db_ = nullptr;
  bool outer_ = false;
  bool done_ = false;
};

// A prepared statement with bound parameters (1-based, in order of Bind calls).
// The connection keeps each statement text prepared once and lends it to one
// VxStmt at a time (a second user of the same text while it is lent prepares
// its own); giving it back resets it and clears its bindings.
class VxStmt {
 public:
  VxStmt(sqlite3* db, const char* sql);
  ~VxStmt();
  VxStmt(const VxStmt&) = delete;
  VxStmt& operator=(const VxStmt&) = delete;
  bool ok() const { return st_ != nullptr; }
  // A step or a binding failed.
  bool failed() const { return failed_; }
  VxStmt& Bind(int64_t v);
  VxStmt& Bind(const std::string& v);
  VxStmt& BindText(std::u16string_view v);
  VxStmt& BindBlob(const void* data, size_t size);
  VxStmt& BindNull();
  // Steps once: true while a row is ready.
  bool Row();
  // Runs to completion; false on an error.
  bool Run();
  int64_t Int(int col) const;
  std::string Text(int col) const;
  std::u16string Wide(int col) const;
  std::vector<BYTE> Blob(int col) const;
  bool IsNull(int col) const;

 private:
  void Prepare(sqlite3* db, const char* sql);
  void JoinBatch(sqlite3* db);
  sqlite3_stmt* st_ = nullptr;
  bool* lent_ = nullptr;     // the connection's mark when the statement is kept
  uint64_t generation_ = 0;  // the connection it was lent by
  int next_ = 1;
  bool failed_ = false;
};

// Standard forms seeded with the schema: name, width, height in 1/1000 mm.
struct VxStandardForm {
  const char16_t* name;
  int32_t cx;
  int32_t cy;
};
extern const VxStandardForm kVxStandardForms[];
extern const size_t kVxStandardFormCount;
