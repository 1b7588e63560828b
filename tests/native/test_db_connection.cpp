// Opening the cache database and creating or repairing its schema.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "db/queries.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

// The connection has no mutex of its own, so a library switched to
// single-thread mode must be refused before any file is touched. The switch is
// process-wide, hence the child process.
TEST(DbConnectionDeathTest, SingleThreadModeIsRefusedBeforeOpening) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const auto path = std::filesystem::path(::testing::TempDir()) /
                          ("belvaren-single-thread-" + std::to_string(::getpid()) + ".db");
        sqlite3_shutdown();
        if (sqlite3_config(SQLITE_CONFIG_SINGLETHREAD) != SQLITE_OK) std::_Exit(3);
        auto conn = db::open_database(path.string());
        const bool created = std::filesystem::exists(path);
        std::filesystem::remove(path);
        if (conn.ok()) std::_Exit(1);
        std::_Exit(!created && conn.error() == "SQLite library is in single-thread mode" ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

struct Db {
  test::TempDir dir;
  std::unique_ptr<db::DbState> state;

  Db() {
    auto conn = db::open_database((dir.path() / db::kDatabaseFile).string());
    if (!conn) throw std::runtime_error(conn.error());
    state = std::make_unique<db::DbState>(std::move(conn).value());
  }

  void exec(const std::string& sql) {
    auto st = state->with_connection([&](sqlite3* c) -> Status {
      if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return err(db::last_error(c));
      return ok_status();
    });
    ASSERT_TRUE(st.ok()) << sql << ": " << st.error();
  }

  // Names of the schema objects, in name order.
  std::string objects() {
    std::string out;
    (void)state->with_connection([&](sqlite3* c) -> Status {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(c, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name", -1, &stmt,
                         nullptr);
      while (sqlite3_step(stmt) == SQLITE_ROW)
        out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + " ";
      sqlite3_finalize(stmt);
      return ok_status();
    });
    return out;
  }

  std::string count(const std::string& table) {
    std::string out = "?";
    (void)state->with_connection([&](sqlite3* c) -> Status {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(c, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &stmt, nullptr);
      if (sqlite3_step(stmt) == SQLITE_ROW) out = std::to_string(sqlite3_column_int64(stmt, 0));
      sqlite3_finalize(stmt);
      return ok_status();
    });
    return out;
  }
};

const std::string kAllObjects =
    "conversations idx_conversations_last_message idx_conversations_pinned idx_media_cache_accessed "
    "idx_messages_conversation idx_messages_type media_cache messages metadata pending_messages preferences "
    "sync_state ";

TEST(DbSchema, RerunRecreatesDroppedObjectsAndKeepsRows) {
  Db d;
  ASSERT_TRUE(db::init_schema(*d.state).ok());
  EXPECT_EQ(d.objects(), kAllObjects);
  d.exec("INSERT INTO preferences VALUES ('theme', 'dark'); DROP TABLE metadata; DROP INDEX idx_messages_type;");
  ASSERT_TRUE(db::init_schema(*d.state).ok());
  EXPECT_EQ(d.objects(), kAllObjects);
  EXPECT_EQ(d.count("preferences"), "1");
  EXPECT_EQ(d.count("metadata"), "0");
}

TEST(DbSchema, AnOlderMessagesTableStopsTheBatchAtTheFirstIndexItCannotBuild) {
  Db d;
  d.exec("CREATE TABLE messages (id TEXT PRIMARY KEY, conversation_id TEXT, created_at TEXT)");
  auto st = db::init_schema(*d.state);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), "no such column: type");
  // Objects before the failing index stay; the rest of the batch did not run.
  EXPECT_EQ(d.objects(),
            "conversations idx_conversations_last_message idx_conversations_pinned idx_messages_conversation "
            "messages ");
}

// The check that open_database runs after switching foreign keys on: it must
// tell an enforcing connection from one that silently is not.
TEST(DbConnection, ForeignKeyCheckRefusesAConnectionThatDoesNotEnforceThem) {
  Db d;
  (void)d.state->with_connection([](sqlite3* c) -> Status {
    EXPECT_TRUE(db::check_foreign_keys(c).ok());
    sqlite3_exec(c, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    auto st = db::check_foreign_keys(c);
    EXPECT_EQ(st.ok() ? std::string("ok") : st.error(), db::kForeignKeysOff);
    return ok_status();
  });
}

}  // namespace
}  // namespace belvaren
