/*
 * Opens the SQLite connection, creates the cache tables and moves write-ahead-log copying off the
 * committing thread. A connection from open_database goes into DbState, whose lock then covers
 * statement work, and init_schema runs through that lock. A commit that leaves the log long enough
 * fires a hook, which wakes the Checkpointer's thread; that thread calls back into DbState and
 * waits for the same lock. Two mutexes are therefore in play, and the order in which they are
 * taken keeps them from deadlocking.
 */
#include "db/queries.hpp"

#include <cstdint>
#include <cstring>

namespace belvaren::db {

// SQLite owns the message and may overwrite it on the next call, so it is copied here; call this
// before touching the connection again.
std::string last_error(sqlite3* db) {
  const char* msg = sqlite3_errmsg(db);
  return msg ? msg : "unknown SQLite error";
}

namespace {

// A batch succeeds when every statement steps to a row or to completion; rows are discarded.
Status run_batch(sqlite3* db, const char* sql) {
  const char* tail = sql;
  while (tail && *tail) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, tail, -1, &raw, &tail);
    Statement stmt(raw);
    if (prepared != SQLITE_OK) return err(last_error(db));
    // A null statement comes with SQLITE_OK; tail has already moved on, so the loop still ends.
    if (!stmt) continue;  // whitespace or comment
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) return err(last_error(db));
  }
  return ok_status();
}

// IF NOT EXISTS leaves an existing table as it is, so editing a column here has no effect on a
// database file already created.
constexpr const char* kSchema[] = {
    R"(CREATE TABLE IF NOT EXISTS conversations (
  id TEXT PRIMARY KEY,
  type TEXT NOT NULL,
  name TEXT,
  last_message_at TEXT,
  last_message_content TEXT,
  last_message_sender TEXT,
  unread_count INTEGER NOT NULL DEFAULT 0,
  is_pinned INTEGER NOT NULL DEFAULT 0,
  is_muted INTEGER NOT NULL DEFAULT 0,
  is_archived INTEGER NOT NULL DEFAULT 0,
  participants_json TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced_at TEXT NOT NULL
))",
    "CREATE INDEX IF NOT EXISTS idx_conversations_last_message ON conversations(last_message_at DESC)",
    "CREATE INDEX IF NOT EXISTS idx_conversations_pinned ON conversations(is_pinned DESC, last_message_at DESC)",
    R"(CREATE TABLE IF NOT EXISTS messages (
  id TEXT PRIMARY KEY,
  conversation_id TEXT NOT NULL,
  sender_id TEXT NOT NULL,
  sender_json TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '',
  type TEXT NOT NULL,
  file_url TEXT,
  file_name TEXT,
  file_size INTEGER,
  file_mime_type TEXT,
  thumbnail_url TEXT,
  file_width INTEGER,
  file_height INTEGER,
  file_duration REAL,
  file_display_mode TEXT,
  attachments_json TEXT,
  reply_to_id TEXT,
  reply_to_json TEXT,
  read_count INTEGER NOT NULL DEFAULT 0,
  reaction_count INTEGER NOT NULL DEFAULT 0,
  reactions_summary_json TEXT,
  is_edited INTEGER NOT NULL DEFAULT 0,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  local_media_path TEXT,
  local_thumbnail_path TEXT,
  FOREIGN KEY (conversation_id) REFERENCES conversations(id)
))",
    "CREATE INDEX IF NOT EXISTS idx_messages_conversation ON messages(conversation_id, created_at DESC)",
    "CREATE INDEX IF NOT EXISTS idx_messages_type ON messages(conversation_id, type)",
    R"(CREATE TABLE IF NOT EXISTS pending_messages (
  temp_id TEXT PRIMARY KEY,
  conversation_id TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '',
  type TEXT NOT NULL DEFAULT 'TEXT',
  reply_to_id TEXT,
  local_file_path TEXT,
  file_name TEXT,
  file_mime_type TEXT,
  file_width INTEGER,
  file_height INTEGER,
  file_duration REAL,
  attachments_json TEXT,
  caption TEXT,
  created_at TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'QUEUED',
  retry_count INTEGER NOT NULL DEFAULT 0,
  last_error TEXT,
  FOREIGN KEY (conversation_id) REFERENCES conversations(id)
))",
    R"(CREATE TABLE IF NOT EXISTS sync_state (
  conversation_id TEXT PRIMARY KEY,
  last_cursor TEXT,
  last_synced_at TEXT NOT NULL,
  message_count INTEGER NOT NULL DEFAULT 0,
  FOREIGN KEY (conversation_id) REFERENCES conversations(id)
))",
    R"(CREATE TABLE IF NOT EXISTS media_cache (
  url TEXT PRIMARY KEY,
  local_path TEXT NOT NULL,
  size_bytes INTEGER NOT NULL,
  mime_type TEXT,
  width INTEGER,
  height INTEGER,
  last_accessed_at TEXT NOT NULL,
  created_at TEXT NOT NULL
))",
    "CREATE INDEX IF NOT EXISTS idx_media_cache_accessed ON media_cache(last_accessed_at ASC)",
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS metadata (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
};

}  // namespace

// The length is passed on, so the view needs no terminating NUL. Text after the first statement is
// ignored, and blank SQL succeeds with a null Statement.
Result<Statement> prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement stmt(raw);
  if (rc != SQLITE_OK) return err(last_error(db));
  return stmt;
}

Status check_foreign_keys(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(db, "PRAGMA foreign_keys", -1, &raw, nullptr);
  Statement stmt(raw);
  if (prepared != SQLITE_OK) return err(kForeignKeysOff + (": " + last_error(db)));
  // A library built without foreign-key support answers no row at all.
  const bool on = sqlite3_step(stmt.get()) == SQLITE_ROW && sqlite3_column_int(stmt.get(), 0) == 1;
  stmt.reset();
  if (!on) return err(kForeignKeysOff);
  return ok_status();
}

Result<Connection> open_database(const std::string& path) {
  // c_str() would end at an embedded NUL and open a different, shorter path.
  if (std::memchr(path.data(), '\0', path.size())) return err("path contains a NUL character: " + path);
  if (!sqlite3_threadsafe()) return err("SQLite library is built without thread safety");
  // Switched to single-thread mode at run time, SQLite hands out its no-op
  // mutex, the pointer 8; the library's own locks would then be missing.
  if (sqlite3_mutex* probe = sqlite3_mutex_alloc(SQLITE_MUTEX_FAST)) {
    const bool single_thread = reinterpret_cast<std::uintptr_t>(probe) == 8;
    sqlite3_mutex_free(probe);
    if (single_thread) return err("SQLite library is in single-thread mode");
  }
  sqlite3* raw = nullptr;
  constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // SQLite usually returns a handle even when opening fails, and it must still be closed; owning
  // it before the check covers both outcomes. Without a handle, only the code can supply a
  // message.
  Connection db(raw);
  if (rc != SQLITE_OK) {
    std::string msg = raw ? last_error(raw) : sqlite3_errstr(rc);
    // The low byte is the primary code: SQLITE_CANTOPEN_ISDIR is 526, and 526 & 0xff gives 14,
    // SQLITE_CANTOPEN.
    if ((rc & 0xff) == SQLITE_CANTOPEN && raw) msg += ": " + path;
    return err(msg);
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), 5000);
  // Debian's SQLite leaves foreign keys off by default; the cache relies on them,
  // so a library that cannot enforce them is refused rather than used silently.
  int fk_on = 0;
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_FKEY, 1, &fk_on);
  if (auto st = check_foreign_keys(db.get()); !st) return std::move(st).take_error();
  // WAL with NORMAL skips the fsync at most commits and leaves it to checkpoints. run_batch
  // discards the mode that journal_mode answers, so an in-memory database, which cannot use WAL,
  // still opens.
  for (const char* pragma : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;", "PRAGMA cache_size=2000;"}) {
    auto st = run_batch(db.get(), pragma);
    if (!st) return std::move(st).take_error();
  }
  return db;
}

Checkpointer::Checkpointer(sqlite3* db, std::function<void()> checkpoint)
    : db_(db), checkpoint_(std::move(checkpoint)) {
  const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
  if (!file || !*file) return;  // in memory or temporary: nothing to copy back
  hooked_ = true;
  // A connection has one WAL hook, and SQLite's automatic checkpoint uses that same slot, so this
  // replaces it. Setting wal_autocheckpoint later would remove this hook in turn.
  sqlite3_wal_hook(db, &Checkpointer::on_commit, this);
}

// The thread is joined while the connection is still open. Never destroy this with the
// connection's lock held: a running checkpoint may be waiting for that lock, and the join would
// not return.
Checkpointer::~Checkpointer() {
  if (!hooked_) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  // The connection closes after this; its last commit needs no more hook.
  sqlite3_wal_hook(db_, nullptr, nullptr);
}

// Must not be called from inside with_connection, because the checkpoint waited for needs the lock
// the caller holds.
void Checkpointer::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return !requested_ && !running_; });
}

// Runs inside the commit, with the connection's lock held: it only hands the work on.
int Checkpointer::on_commit(void* self, sqlite3* db, const char* schema, int log_pages) {
  // log_pages is the length of the whole log, not of this commit: 999 does nothing, 1000 asks for
  // a copy. A result other than SQLITE_OK would surface as an error of a statement that has
  // already committed.
  if (log_pages >= kLogPages) static_cast<Checkpointer*>(self)->request(db, schema);
  return SQLITE_OK;
}

void Checkpointer::request(sqlite3* db, const char* schema) {
  bool inline_checkpoint = false;
  {
    std::lock_guard lock(mutex_);
    // The thread starts at the first request. A failed start is remembered and not retried, and
    // the exception stops here rather than unwinding through SQLite's C code.
    if (!failed_ && !thread_.joinable()) {
      try {
        thread_ = std::thread([this] { loop(); });
      } catch (...) {
        failed_ = true;
      }
    }
    inline_checkpoint = failed_;
    requested_ = !failed_;
  }
  // Uses db directly, since checkpoint_ would take the lock this thread already holds.
  if (inline_checkpoint) {
    // What SQLite's own automatic checkpoint does; its failure is left for the next commit.
    (void)sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return;
  }
  wake_.notify_one();
}

void Checkpointer::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return requested_ || stop_; });
    // Cleared before the copy, so a commit arriving after the unlock can ask for another pass;
    // several requests made meanwhile merge into one.
    requested_ = false;
    if (stop_) break;  // closing the connection checkpoints the rest
    running_ = true;
    // A committing thread holds the connection's lock and then takes mutex_. Keeping mutex_ while
    // checkpoint_ waits for the connection would reverse that order and deadlock.
    lock.unlock();
    // Must not throw: an exception leaving this thread ends the process.
    checkpoint_();
    lock.lock();
    running_ = false;
    idle_.notify_all();
  }
  idle_.notify_all();
}

// Stops at the first failure without undoing earlier statements, which are not wrapped in a
// transaction; a repeated call skips what exists and creates the rest.
Status init_schema(DbState& state) {
  return state.with_connection([](sqlite3* db) -> Status {
    for (const char* sql : kSchema) {
      auto st = run_batch(db, sql);
      if (!st) return st;
    }
    return ok_status();
  });
}

}  // namespace belvaren::db
