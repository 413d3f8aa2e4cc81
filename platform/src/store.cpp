// The platform's database: connection per root, transactions, statements, schema.
#include "store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "platform/base.h"
#include "platform/spooler.h"
#include "sys-internal.h"

namespace {

constexpr int kSchemaVersion = 1;

// Ordered so that a statement never names a table created after it.
const char* const kSchema[] = {
    "CREATE TABLE reg_keys(id INTEGER PRIMARY KEY, hive TEXT NOT NULL, fold TEXT NOT NULL,"
    " path TEXT NOT NULL, parent TEXT, name TEXT NOT NULL, written INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE(hive, fold))",
    "CREATE INDEX reg_keys_parent ON reg_keys(hive, parent)",
    "CREATE TABLE reg_values(id INTEGER PRIMARY KEY,"
    " key_id INTEGER NOT NULL REFERENCES reg_keys(id) ON DELETE CASCADE,"
    " fold TEXT NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
    " UNIQUE(key_id, fold))",
    "CREATE TABLE drivers(id INTEGER PRIMARY KEY, name TEXT NOT NULL, fold TEXT NOT NULL,"
    " environment TEXT NOT NULL, env_fold TEXT NOT NULL, version INTEGER NOT NULL,"
    " driver_path TEXT NOT NULL, data_file TEXT NOT NULL, config_file TEXT NOT NULL,"
    " help_file TEXT NOT NULL, dependent_files BLOB, monitor TEXT NOT NULL,"
    " default_datatype TEXT NOT NULL, UNIQUE(fold, env_fold))",
    "CREATE TABLE printers(id INTEGER PRIMARY KEY, name TEXT NOT NULL, fold TEXT NOT NULL UNIQUE,"
    " server TEXT NOT NULL, share TEXT NOT NULL, port TEXT NOT NULL, driver TEXT NOT NULL,"
    " comment TEXT NOT NULL, location TEXT NOT NULL, sep_file TEXT NOT NULL,"
    " print_processor TEXT NOT NULL, datatype TEXT NOT NULL, parameters TEXT NOT NULL,"
    " attributes INTEGER NOT NULL, priority INTEGER NOT NULL, default_priority INTEGER NOT NULL,"
    " start_time INTEGER NOT NULL, until_time INTEGER NOT NULL, status INTEGER NOT NULL,"
    " devmode BLOB, users_may_write INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE printer_data(id INTEGER PRIMARY KEY,"
    " printer_id INTEGER NOT NULL REFERENCES printers(id) ON DELETE CASCADE,"
    " key_fold TEXT NOT NULL, key TEXT NOT NULL, fold TEXT NOT NULL, name TEXT NOT NULL,"
    " type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(printer_id, key_fold, fold))",
    "CREATE TABLE forms(id INTEGER PRIMARY KEY, name TEXT NOT NULL, fold TEXT NOT NULL UNIQUE,"
    " flags INTEGER NOT NULL, cx INTEGER NOT NULL, cy INTEGER NOT NULL, left_edge INTEGER NOT NULL,"
    " top_edge INTEGER NOT NULL, right_edge INTEGER NOT NULL, bottom_edge INTEGER NOT NULL)",
};

// A prepared statement kept for the connection's life, lent to one VxStmt at a time.
struct KeptStmt {
  sqlite3_stmt* st = nullptr;
  bool lent = false;
};

struct Connection {
  std::string root;
  pid_t pid = 0;
  sqlite3* db = nullptr;
  int depth = 0;  // transaction nesting
  bool scrub = false;  // the open transaction overwrote or deleted a value
  int readBatches = 0;  // VxStoreReadBatch instances counted on this connection
  uint64_t batchRead = 0;  // the open batch read transaction, or 0
  std::unordered_map<std::string, KeptStmt> kept;  // by SQL text
};

Connection g_conn;
// Counts connections closed, so a statement lent by a closed one is finalized, not returned.
uint64_t g_generation = 0;
// Set in a child after fork, so the connection is checked against the process
// id only then.
std::atomic<bool> g_forked{false};
[[maybe_unused]] const int g_atFork = pthread_atfork(nullptr, nullptr, [] { g_forked = true; });
// Numbers the batch read transactions of this process (never reused, across a fork too).
uint64_t g_lastBatchRead = 0;

void CloseConnection() {
  for (auto& [sql, k] : g_conn.kept)
    if (!k.lent) sqlite3_finalize(k.st);
  g_conn.kept.clear();
  sqlite3_close_v2(g_conn.db);
  g_conn = Connection{};
  ++g_generation;
}

// The result of this thread's last failed step, for a failure told in words.
thread_local int t_lastFailure = SQLITE_OK;

bool Failed(sqlite3* db) {
  if (db) t_lastFailure = sqlite3_extended_errcode(db) & 0xFF;
  return false;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Waiting for another connection's lock: short sleeps, growing, up to ten
// seconds for one lock (a hold is brief: one write, one checkpoint).
constexpr int kBusyMillis = 10000;
std::atomic<uint64_t> g_waits{0};

int WaitForLock(void*, int tries) {
  static const int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  constexpr int kSteps = static_cast<int>(sizeof kDelays / sizeof kDelays[0]);
  int waited = 0;
  for (int i = 0; i < tries && i < kSteps; ++i) waited += kDelays[i];
  if (tries > kSteps) waited += (tries - kSteps) * kDelays[kSteps - 1];
  if (waited >= kBusyMillis) return 0;
  g_waits.fetch_add(1, std::memory_order_relaxed);
  sqlite3_sleep(std::min(kDelays[std::min(tries, kSteps - 1)], kBusyMillis - waited));
  return 1;
}

void WaitForLocks(sqlite3* db) { sqlite3_busy_handler(db, WaitForLock, nullptr); }

// ---- scrubbing the log
//
// A write that replaced or deleted a value empties the log after its commit,
// so the old bytes live on neither there nor (secure_delete) in the file. The
// log can be emptied only while no other connection reads from it or writes;
// waiting for that would hold the write lock the whole time and stall every
// other writer, so the checkpoint never waits. One that cannot finish at once
// leaves a mark in the root ("platform.db-scrub-<pid>-<n>"); while marks
// stand, every commit (of any process) and every opening tries again, and
// removes the marks it saw before once the log is empty. A mark made after
// that look belongs to a write the emptying may not have covered: it stays.

constexpr std::string_view kScrubMark = "platform.db-scrub-";

std::vector<std::string> ScrubMarks(const std::string& root) {
  std::vector<std::string> marks;
  DIR* d = opendir(root.c_str());
  if (!d) return marks;
  while (const dirent* e = readdir(d))
    if (std::string_view(e->d_name).starts_with(kScrubMark)) marks.emplace_back(e->d_name);
  closedir(d);
  return marks;
}

void LeaveScrubMark(const std::string& root) {
  static std::atomic<uint64_t> made{0};
  const std::string mark = root + "/" + std::string(kScrubMark) + std::to_string(getpid()) + "-" +
                           std::to_string(made.fetch_add(1, std::memory_order_relaxed));
  const int fd = open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) close(fd);
}

// A checkpoint that copies the whole log into the file and empties it, or, when
// another connection holds the log, copies what it can and gives up at once.
bool EmptyLogNow(sqlite3* db) {
  sqlite3_busy_handler(db, nullptr, nullptr);
  int log = -1, copied = -1;
  const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &copied);
  WaitForLocks(db);
  return rc == SQLITE_OK && log == 0;
}

// After a commit (and on opening): `scrub` when this write replaced or deleted
// a value. Nothing to do, and no checkpoint, when neither it nor a mark asks.
void ScrubLog(sqlite3* db, const std::string& root, bool scrub) {
  try {
    const std::vector<std::string> marks = ScrubMarks(root);
    if (!scrub && marks.empty()) return;
    if (EmptyLogNow(db)) {
      for (const std::string& mark : marks) unlink((root + "/" + mark).c_str());
    } else if (scrub) {
      LeaveScrubMark(root);
    }
  } catch (...) {
    // Out of memory: the log stays until the next scrubbing write.
  }
}

// Ends the read transaction a batch left open, if any (outside VxStoreTx only).
void EndBatchRead(sqlite3* db) {
  if (db != g_conn.db || g_conn.depth != 0) return;
  g_conn.batchRead = 0;
  if (!sqlite3_get_autocommit(db)) Exec(db, "COMMIT");
}

int UserVersion(sqlite3* db) {
  VxStmt st(db, "PRAGMA user_version");
  return st.Row() ? static_cast<int>(st.Int(0)) : -1;
}

// Creates the tables and seeds the forms once; other processes wait on the
// immediate transaction and then find the version set.
bool EnsureSchema(sqlite3* db) {
  if (UserVersion(db) >= kSchemaVersion) return true;
  if (!Exec(db, "BEGIN IMMEDIATE")) return false;
  bool ok = true;
  if (UserVersion(db) < kSchemaVersion) {
    for (const char* sql : kSchema) ok = ok && Exec(db, sql);
    for (size_t i = 0; ok && i < kVxStandardFormCount; ++i) {
      const VxStandardForm& f = kVxStandardForms[i];
      VxStmt st(db,
                "INSERT INTO forms(name, fold, flags, cx, cy, left_edge, top_edge, right_edge, bottom_edge)"
                " VALUES(?, ?, 1, ?, ?, 0, 0, ?, ?)");
      st.BindText(f.name).Bind(VxStoreFold(f.name)).Bind(f.cx).Bind(f.cy).Bind(f.cx).Bind(f.cy);
      ok = st.Run();
    }
    // The version is a constant: no outside text reaches this statement.
    ok = ok && Exec(db, "PRAGMA user_version = 1");
  }
  if (ok) ok = Exec(db, "COMMIT");
  if (!ok) Exec(db, "ROLLBACK");
  return ok;
}

// A root that cannot be written is still read: the store opens read-only,
// and every write then fails with the database's own refusal. When no writer
// has the database open, its shared-memory index is gone and cannot be made
// here; the file is then read as unchanging (a writer that starts meanwhile,
// one allowed to make the index, is not seen by this connection).
sqlite3* OpenReadOnly(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    static const char kHex[] = "0123456789ABCDEF";
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  uri += "?immutable=1";
  for (const std::string& name : {path, uri}) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK && UserVersion(db) >= kSchemaVersion) {
      WaitForLocks(db);
      return db;
    }
    sqlite3_close(db);
  }
  return nullptr;
}

sqlite3* Open(const std::string& root) {
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  std::string path = root + "/platform.db";
  sqlite3* db = nullptr;
  // Never through a link planted in the root; secrets overwritten or deleted
  // are zeroed in the file, not left in free pages.
  if (sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return OpenReadOnly(path);
  }
  WaitForLocks(db);
  bool ok = Exec(db, "PRAGMA journal_mode = WAL") && Exec(db, "PRAGMA foreign_keys = ON") &&
            Exec(db, "PRAGMA synchronous = NORMAL") && Exec(db, "PRAGMA secure_delete = ON") && EnsureSchema(db);
  if (!ok && sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close(db);
    return OpenReadOnly(path);
  }
  if (!ok) {
    sqlite3_close(db);
    return nullptr;
  }
  ScrubLog(db, root, false);  // what an earlier process could not finish
  return db;
}

}  // namespace

const VxStandardForm kVxStandardForms[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"A6", 105000, 148000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope Monarch", 98425, 190500},
    {u"Japanese Postcard", 100000, 148000},
    {u"12x18", 304800, 457200},
    {u"SRA3", 320000, 450000},
};
const size_t kVxStandardFormCount = sizeof(kVxStandardForms) / sizeof(kVxStandardForms[0]);

std::string VxStoreFold(std::u16string_view name) {
  // Names are nearly always ASCII: folded byte by byte, the same as the general form.
  std::string out(name.size(), '\0');
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c >= 0x80) return VxWideToUtf8(VxWideToLower(name));
    out[i] = static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
  }
  return out;
}

std::recursive_mutex& VxStoreMutex() {
  static std::recursive_mutex m;
  return m;
}

sqlite3* VxStoreDb() {
  pid_t pid = g_conn.pid;
  if (!g_conn.db || g_forked.exchange(false)) pid = getpid();
  if (g_conn.db && g_conn.pid != pid) {
    // Inherited across fork: the parent's connection and statements are not ours to use or close.
    g_conn.kept.clear();
    g_conn = Connection{};
    ++g_generation;
  }
  // The open connection stands while the root is the one it was opened under
  // (compared in place: this runs for every store access).
  if (g_conn.db && g_conn.depth == 0 && !VxRootIs(g_conn.root)) CloseConnection();
  if (!g_conn.db) {
    std::string root = VxGetRoot();
    sqlite3* db = Open(root);
    if (!db) {
      SetLastError(ERROR_CANTOPEN);
      return nullptr;
    }
    g_conn.db = db;
    g_conn.root = root;
    g_conn.pid = pid;
  }
  return g_conn.db;
}

VxStoreTx::VxStoreTx() : lock_(VxStoreMutex()) {
  sqlite3* db = VxStoreDb();
  if (!db) return;
  if (g_conn.depth == 0) {
    EndBatchRead(db);
    if (!Exec(db, "BEGIN IMMEDIATE")) {
      Failed(db);
      SetLastError(t_lastFailure == SQLITE_READONLY ? ERROR_CANTWRITE : ERROR_BUSY);
      return;
    }
    outer_ = true;
  }
  ++g_conn.depth;
  db_ = db;
}

VxStoreTx::~VxStoreTx() {
  if (!db_) return;
  if (outer_ && !done_) Exec(db_, "ROLLBACK");
  if (outer_) g_conn.scrub = false;
  --g_conn.depth;
}

void VxStoreTx::Scrub() {
  if (db_) g_conn.scrub = true;
}

bool VxStoreTx::Commit() {
  if (!db_ || done_) return false;
  done_ = true;
  if (!outer_) return true;
  if (Exec(db_, "COMMIT")) {
    const bool scrub = g_conn.scrub;
    g_conn.scrub = false;
    ScrubLog(db_, g_conn.root, scrub);
    return true;
  }
  Failed(db_);
  Exec(db_, "ROLLBACK");
  SetLastError(ERROR_CANTWRITE);
  return false;
}

// Inside a read batch a reading statement joins (or opens) the batch's read
// transaction; any other statement outside VxStoreTx first ends it, so it
// writes to the current state of the store.
void VxStmt::JoinBatch(sqlite3* db) {
  if (!st_ || db != g_conn.db || g_conn.depth != 0) return;
  if (!sqlite3_stmt_readonly(st_)) {
    EndBatchRead(db);
  } else if (g_conn.readBatches > 0 && sqlite3_get_autocommit(db)) {
    g_conn.batchRead = Exec(db, "BEGIN") ? ++g_lastBatchRead : 0;
  }
}

bool VxStoreInBatch() { return g_conn.db && g_conn.readBatches > 0; }

uint64_t VxStoreBatchRead() {
  sqlite3* db = g_conn.db;
  if (!db || g_conn.depth != 0 || g_conn.readBatches == 0 || sqlite3_get_autocommit(db)) return 0;
  return g_conn.batchRead;
}

VxStmt::VxStmt(sqlite3* db, const char* sql) {
  if (!db) return;
  Prepare(db, sql);
  JoinBatch(db);
}

void VxStmt::Prepare(sqlite3* db, const char* sql) {
  KeptStmt* k = nullptr;
  if (db == g_conn.db) {
    try {
      k = &g_conn.kept[sql];
    } catch (...) {
      k = nullptr;  // out of memory: a statement of its own, finalized after use
    }
  }
  if (k && k->st && !k->lent) {
    k->lent = true;
    st_ = k->st;
    lent_ = &k->lent;
    generation_ = g_generation;
    return;
  }
  unsigned flags = k && !k->st ? SQLITE_PREPARE_PERSISTENT : 0;
  if (sqlite3_prepare_v3(db, sql, -1, flags, &st_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st_);
    st_ = nullptr;
    return;
  }
  if (k && !k->st) {
    k->st = st_;
    k->lent = true;
    lent_ = &k->lent;
    generation_ = g_generation;
  }
}

VxStmt::~VxStmt() {
  if (lent_ && generation_ == g_generation) {
    // Back to the connection: reset ends any read it holds, and no value stays bound.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    *lent_ = false;
    return;
  }
  sqlite3_finalize(st_);
}

VxStmt& VxStmt::Bind(int64_t v) {
  if (st_ && sqlite3_bind_int64(st_, next_++, v) != SQLITE_OK) failed_ = true;
  return *this;
}

VxStmt& VxStmt::Bind(const std::string& v) {
  if (st_ && sqlite3_bind_text(st_, next_++, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    failed_ = true;
  return *this;
}

VxStmt& VxStmt::BindText(std::u16string_view v) { return Bind(VxWideToUtf8(v)); }

VxStmt& VxStmt::BindBlob(const void* data, size_t size) {
  // A zero-length blob stays a blob (not null): empty binary values exist.
  static const BYTE kEmpty = 0;
  if (st_ && sqlite3_bind_blob(st_, next_++, size ? data : &kEmpty, static_cast<int>(size), SQLITE_TRANSIENT) !=
                 SQLITE_OK)
    failed_ = true;
  return *this;
}

VxStmt& VxStmt::BindNull() {
  if (st_ && sqlite3_bind_null(st_, next_++) != SQLITE_OK) failed_ = true;
  return *this;
}

bool VxStmt::Row() {
  if (!st_ || failed_) return false;
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failed_ = !Failed(sqlite3_db_handle(st_));
  return false;
}

bool VxStmt::Run() {
  if (!st_ || failed_) return false;
  int rc;
  while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) failed_ = !Failed(sqlite3_db_handle(st_));
  return !failed_;
}

int64_t VxStmt::Int(int col) const { return sqlite3_column_int64(st_, col); }

std::string VxStmt::Text(int col) const {
  const unsigned char* p = sqlite3_column_text(st_, col);
  int n = sqlite3_column_bytes(st_, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::u16string VxStmt::Wide(int col) const { return VxUtf8ToWide(Text(col)); }

std::vector<BYTE> VxStmt::Blob(int col) const {
  const BYTE* p = static_cast<const BYTE*>(sqlite3_column_blob(st_, col));
  int n = sqlite3_column_bytes(st_, col);
  return p && n > 0 ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>();
}

bool VxStmt::IsNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }

VxStoreReadBatch::VxStoreReadBatch() {
  try {
    std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
    if (!VxStoreDb()) return;
    ++g_conn.readBatches;
    generation_ = g_generation + 1;
  } catch (...) {
    generation_ = 0;  // no batch: every read runs on its own
  }
}

VxStoreReadBatch::~VxStoreReadBatch() {
  if (!generation_) return;
  try {
    std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
    // A connection closed meanwhile (root changed, fork) took its count with it.
    if (generation_ != g_generation + 1 || !g_conn.db || g_conn.pid != VxProcessId()) return;
    if (--g_conn.readBatches == 0) EndBatchRead(g_conn.db);
  } catch (...) {
  }
}

uint64_t VxStoreWaits() { return g_waits.load(std::memory_order_relaxed); }

bool VxStoreIntegrityCheck(std::string* report) {
  try {
    std::lock_guard<std::recursive_mutex> lock(VxStoreMutex());
    report->clear();
    sqlite3* db = VxStoreDb();
    if (!db) {
      *report = "the store cannot be opened";
      return false;
    }
    VxStmt st(db, "PRAGMA integrity_check");
    while (st.Row()) {
      if (!report->empty()) *report += "; ";
      *report += st.Text(0);
    }
    if (report->empty()) *report = "the check could not run";
    return *report == "ok";
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

std::string VxStoreLastProblem() try {
  switch (t_lastFailure) {
    case SQLITE_OK: return std::string();
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY: return "the store is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "the store is busy in another process";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return "the store is damaged (see voxt root --check)";
    case SQLITE_IOERR: return "the disk could not be read or written";
    case SQLITE_CANTOPEN: return "the store cannot be opened";
    case SQLITE_NOMEM: return "out of memory";
    default: return sqlite3_errstr(t_lastFailure);
  }
} catch (...) {
  return std::string();
}
