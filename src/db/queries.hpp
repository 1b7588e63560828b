#pragma once
// The one SQLite connection of the process and the cache schema.
#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>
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

// Read-write, created when missing, URI names, no SQLite mutex (DbState is the guard),
// extended codes, 5 s busy timeout, then the three pragmas; foreign keys on.
Result<Connection> open_database(const std::string& path);

// Fails with kForeignKeysOff unless the connection enforces foreign keys.
Status check_foreign_keys(sqlite3* db);

// One lock around the connection. An exception that leaves a holder poisons
// it for the rest of the process, as a panicking holder would.
class DbState {
 public:
  explicit DbState(Connection connection) : connection_(std::move(connection)) {}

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

 private:
  mutable std::mutex mutex_;
  bool poisoned_ = false;
  Connection connection_;
};

// Creates whichever of the seven tables and five indexes is missing.
Status init_schema(DbState& state);

// SQLite's current message for the connection.
std::string last_error(sqlite3* db);

}  // namespace belvaren::db
