/*
 * Gives each test its own database and two routes into it: named commands dispatched through the
 * app, and raw SQL run on the same DbState. A row written by one route can therefore be checked
 * through the other. Problems while building the fixture throw, whereas problems in later calls
 * are recorded as gtest failures and the test goes on. The JSON builders fill in fixed values for
 * the fields a test does not vary.
 */
#pragma once
// A real cache database in a temp folder, registered in a headless app, and
// small builders for the records the cache tests send.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "db/queries.hpp"
#include "support/test_app.hpp"

namespace belvaren::test {

class CacheDb {
 public:
  // A failure here throws because gtest's fatal assertions need a plain return, which a
  // constructor cannot use.
  CacheDb() : app_(dir_.path()) {
    auto connection = db::open_database((dir_.path() / db::kDatabaseFile).string());
    if (!connection) throw std::runtime_error(connection.error());
    state_ = std::make_shared<db::DbState>(std::move(connection).value());
    auto st = db::init_schema(*state_);
    if (!st) throw std::runtime_error(st.error());
    // Registered last, so no command can look up the state before its schema exists.
    app_.state().manage(state_);
  }

  TestApp& app() { return app_; }
  db::DbState& state() { return *state_; }
  std::filesystem::path file() const { return dir_.path() / db::kDatabaseFile; }

  Outcome call(const std::string& name, Json args = Json::object()) { return test::call(app_, name, std::move(args)); }

  // The result of a call that must succeed.
  Json ok(const std::string& name, Json args = Json::object()) {
    auto out = call(name, std::move(args));
    // The check is not fatal: after a failed call the value is still returned and the test
    // continues.
    EXPECT_TRUE(out.ok) << name << ": " << out.error();
    return out.value;
  }

  // The error text of a call that must fail.
  std::string fails(const std::string& name, Json args = Json::object()) {
    auto out = call(name, std::move(args));
    EXPECT_FALSE(out.ok) << name << " succeeded with " << out.value.dump();
    return out.error();
  }

  // Raw SQL for rows no command would write.
  void exec(const std::string& sql) {
    // Several statements may be given at once; they run in order up to the first that fails.
    auto st = state_->with_connection([&](sqlite3* db) -> Status {
      char* msg = nullptr;
      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        std::string text = msg ? msg : "?";
        // SQLite allocates the message, so it is copied into text first and then freed here.
        sqlite3_free(msg);
        return err(text);
      }
      return ok_status();
    });
    // This returns from exec only, so the calling test runs on after a failed statement.
    ASSERT_TRUE(st.ok()) << sql << ": " << st.error();
  }

  // First column of the first row, as text ("NULL" for NULL).
  std::string scalar(const std::string& sql) {
    auto r = state_->with_connection([&](sqlite3* db) -> Result<std::string> {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return err(db::last_error(db));
      // Kept when the query yields nothing, so an empty result differs from both "NULL" and empty
      // text.
      std::string out = "<no row>";
      if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        // The text belongs to the statement and must be copied before sqlite3_finalize.
        out = t ? reinterpret_cast<const char*>(t) : "NULL";
      }
      sqlite3_finalize(stmt);
      return out;
    });
    EXPECT_TRUE(r.ok()) << sql << ": " << r.error();
    return r.ok() ? *r : "";
  }

 private:
  // Declared first because app_ is built from its path; being destroyed last, the folder outlives
  // the app and the connection.
  TempDir dir_;
  TestApp app_;
  std::shared_ptr<db::DbState> state_;
};

inline Json conversation(const std::string& id, bool pinned = false, Json last_message_at = nullptr) {
  return Json{{"id", id},
              {"type", "DIRECT"},
              {"lastMessageAt", last_message_at},
              {"unreadCount", 0},
              {"isPinned", pinned},
              {"isMuted", false},
              {"isArchived", false},
              {"participants", Json::array({"u1", "u2"})},
              {"createdAt", "2024-01-01T00:00:00+00:00"},
              {"updatedAt", "2024-01-01T00:00:00+00:00"}};
}

inline Json message(const std::string& id, const std::string& conversation_id, const std::string& created_at) {
  return Json{{"id", id},
              {"conversationId", conversation_id},
              {"senderId", "u1"},
              {"sender", Json{{"id", "u1"}, {"name", "Awa"}}},
              {"content", "bonjour " + id},
              {"type", "TEXT"},
              {"readCount", 0},
              {"reactionCount", 0},
              {"isEdited", false},
              {"isDeleted", false},
              {"createdAt", created_at}};
}

inline Json pending(const std::string& temp_id, const std::string& conversation_id, const std::string& created_at) {
  return Json{{"tempId", temp_id}, {"conversationId", conversation_id}, {"content", "à envoyer"},
              {"type", "TEXT"},    {"createdAt", created_at},           {"status", "QUEUED"},
              {"retryCount", 0}};
}

inline std::string read_fixture(const std::string& name) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(std::string(BELVAREN_TEST_FIXTURES) + "/cache/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace belvaren::test
