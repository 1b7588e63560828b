#pragma once
// The one SQLite connection of the process and the cache schema.
#include <sqlite3.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "framework/result.hpp"

namespace belvaren::db {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";
inline constexpr const char* kDatabaseFile = "nolka_cache.db";
inline constexpr const char* kForeignKeysOff = "foreign key enforcement could not be switched on";

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// A prepared statement, finalized once whatever path leaves its scope.
struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// One statement of `sql`; the error is the connection's last message.
Result<Statement> prepare(sqlite3* db, std::string_view sql);

// Read-write, created when missing, URI names, no SQLite mutex (DbState is the guard),
// extended codes, 5 s busy timeout, then the three pragmas; foreign keys on.
Result<Connection> open_database(const std::string& path);

// Fails with kForeignKeysOff unless the connection enforces foreign keys.
Status check_foreign_keys(sqlite3* db);

// Copies the write-ahead log back into the database file once a commit leaves
// it at SQLite's automatic-checkpoint size, but after the committing command
// has answered: the copy runs on a thread of its own, through the one
// connection and under its lock, so the caller does not wait for it and its
// fsync. A database without a file keeps SQLite's own automatic checkpoint,
// and so does a process that cannot start the thread.
class Checkpointer {
 public:
  static constexpr int kLogPages = 1000;  // SQLite's automatic-checkpoint threshold

  // `checkpoint` takes the connection's lock itself and copies what is committed.
  Checkpointer(sqlite3* db, std::function<void()> checkpoint);
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // Returns once no checkpoint is asked for or running.
  void wait_idle();

 private:
  static int on_commit(void* self, sqlite3* db, const char* schema, int log_pages);
  void request(sqlite3* db, const char* schema);
  void loop();

  sqlite3* db_ = nullptr;
  bool hooked_ = false;
  std::function<void()> checkpoint_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool requested_ = false;
  bool running_ = false;
  bool stop_ = false;
  bool failed_ = false;  // no thread: checkpoint inline, as SQLite would
  std::thread thread_;
};

// One lock around the connection. An exception that leaves a holder poisons
// it for the rest of the process, as a panicking holder would.
class DbState {
 public:
  explicit DbState(Connection connection)
      : connection_(std::move(connection)),
        checkpointer_(std::make_unique<Checkpointer>(connection_.get(), [this] { checkpoint_now(); })) {}

  template <class F>
  auto with_connection(F&& fn) -> std::invoke_result_t<F, sqlite3*> {
    std::lock_guard lock(mutex_);
    if (poisoned_) return err(kPoisonedLock);
    try {
      return fn(connection_.get());
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  bool poisoned() const {
    std::lock_guard lock(mutex_);
    return poisoned_;
  }

  // Waits for the background checkpoint, if one is due or running.
  void wait_for_checkpoint() { checkpointer_->wait_idle(); }

 private:
  // On the checkpointer's thread: waits for the command under way, then copies.
  void checkpoint_now() {
    std::lock_guard lock(mutex_);
    if (!poisoned_) (void)sqlite3_wal_checkpoint_v2(connection_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  mutable std::mutex mutex_;
  bool poisoned_ = false;
  Connection connection_;
  // Declared after the connection: stopped and closed before it.
  std::unique_ptr<Checkpointer> checkpointer_;
};

// Creates whichever of the seven tables and five indexes is missing.
Status init_schema(DbState& state);

// SQLite's current message for the connection.
std::string last_error(sqlite3* db);

}  // namespace belvaren::db
