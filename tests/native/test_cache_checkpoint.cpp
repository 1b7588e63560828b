// The write-ahead log is copied back into the database file after the
// committing command has answered, and never left to grow.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/cache_ops.hpp"
#include "db/queries.hpp"
#include "test_cache_support.hpp"

namespace belvaren {
namespace {

namespace fs = std::filesystem;

// Enough messages to leave the log past SQLite's automatic-checkpoint size.
std::vector<db::CachedMessage> batch(int round, int n = 4000) {
  std::vector<db::CachedMessage> out;
  for (int i = 0; i < n; ++i) {
    auto m = db::record_from_json<db::CachedMessage>(
        test::message("m" + std::to_string(round) + "-" + std::to_string(i), "c1", "2024-01-01T10:00:00+00:00"));
    m->content = std::string(1000, 'a' + static_cast<char>(i % 26));
    out.push_back(std::move(m).value());
  }
  return out;
}

std::shared_ptr<db::DbState> open_state(const fs::path& file) {
  auto connection = db::open_database(file.string());
  if (!connection) throw std::runtime_error(connection.error());
  auto state = std::make_shared<db::DbState>(std::move(connection).value());
  auto st = db::init_schema(*state);
  if (!st) throw std::runtime_error(st.error());
  st = db::upsert_conversations(*state, {*db::record_from_json<db::CachedConversation>(test::conversation("c1"))});
  if (!st) throw std::runtime_error(st.error());
  return state;
}

std::string scalar(db::DbState& state, const char* sql) {
  auto r = state.with_connection([&](sqlite3* db) -> Result<std::string> {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return err(db::last_error(db));
    std::string out = "<no row>";
    if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
  });
  return r ? *r : r.error();
}

// The database file holds every committed page once the log has been copied back.
bool copied_back(db::DbState& state, const fs::path& file) {
  const auto pages = std::stoull(scalar(state, "PRAGMA page_count"));
  const auto page_size = std::stoull(scalar(state, "PRAGMA page_size"));
  return fs::file_size(file) == pages * page_size;
}

fs::path wal_of(const fs::path& file) {
  return fs::path(file.string() + "-wal");
}

TEST(CacheCheckpoint, LargeBatchesAreCopiedBackAndTheLogDoesNotGrow) {
  test::TempDir dir;
  const fs::path file = dir.path() / db::kDatabaseFile;
  auto state = open_state(file);
  std::uintmax_t first_log = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(db::upsert_messages(*state, batch(round)).ok());
    state->wait_for_checkpoint();
    EXPECT_TRUE(copied_back(*state, file));
    // Each batch starts the log over instead of appending to it.
    if (round == 0) first_log = fs::file_size(wal_of(file));
    EXPECT_LE(fs::file_size(wal_of(file)), first_log + first_log / 2);
  }
  EXPECT_EQ(scalar(*state, "SELECT COUNT(*) FROM messages"), "16000");
}

TEST(CacheCheckpoint, ClosingWhileACheckpointIsDueLosesNothing) {
  test::TempDir dir;
  const fs::path file = dir.path() / db::kDatabaseFile;
  {
    // Closed without waiting: the checkpoint may be asked for, running or done.
    auto state = open_state(file);
    for (int round = 0; round < 2; ++round) ASSERT_TRUE(db::upsert_messages(*state, batch(round)).ok());
  }
  EXPECT_FALSE(fs::exists(wal_of(file)));  // the last connection closed copies all and removes the log
  auto again = open_state(file);
  EXPECT_EQ(scalar(*again, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(scalar(*again, "SELECT COUNT(*) FROM messages"), "8000");
}

TEST(CacheCheckpoint, CommandsGoOnWhileTheLogIsCopied) {
  test::TempDir dir;
  const fs::path file = dir.path() / db::kDatabaseFile;
  auto state = open_state(file);
  // Each batch asks for a copy; the next command waits for its turn at the
  // connection and finds every row of the batches before.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(db::upsert_messages(*state, batch(round)).ok());
    EXPECT_EQ(scalar(*state, "SELECT COUNT(*) FROM messages"), std::to_string(4000 * (round + 1)));
  }
  state->wait_for_checkpoint();
  EXPECT_TRUE(copied_back(*state, file));
  EXPECT_EQ(scalar(*state, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace belvaren
