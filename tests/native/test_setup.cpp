// The set-up step: data folder, database, schema, shared states; and DbState poisoning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "commands/network.hpp"
#include "db/queries.hpp"
#include "lib/setup.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

// Runs setup() on throwaway data folders and inspects the outcome from two sides: through the
// states it registers in the app, and by opening the database file directly with SQLite.
// Successful starts must yield the schema, the connection settings and a usable DbState. Failing
// starts must return an error text and register neither state. The last two tests cover what
// callers meet later: a DbState that refuses work after an exception under its lock, and a
// registry that keeps the first object of a type.
std::set<std::string> schema_objects(const std::filesystem::path& file, const char* type) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = ?1 AND name NOT LIKE 'sqlite_%'", -1, &stmt,
                     nullptr);
  sqlite3_bind_text(stmt, 1, type, -1, SQLITE_STATIC);
  std::set<std::string> names;
  while (sqlite3_step(stmt) == SQLITE_ROW) names.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return names;
}

TEST(Setup, FirstStartCreatesFolderDatabaseAndSchemaThenKeepsDataOnTheNext) {
  test::TempDir root;
  auto dir = root.path() / "deep" / "er" / kAppIdentifier;
  {
    // This scope destroys the first app and the extra state pointer before the file is read from
    // outside and the second start begins.
    test::TestApp app(dir);
    auto st = setup(app);
    ASSERT_TRUE(st.ok()) << st.error();
    ASSERT_TRUE(app.state().get<db::DbState>());
    auto watcher = app.state().get<ConnectivityWatcherState>();
    ASSERT_TRUE(watcher);
    // Setup registers the watcher state up front, with its stop member still null.
    EXPECT_EQ(watcher->stop, nullptr);
    auto state = app.state().get<db::DbState>();
    auto wrote = state->with_connection([](sqlite3* db) -> Status {
      // sqlite3_exec returns SQLITE_OK, which is 0, on success, so a non-zero result takes the
      // error branch.
      if (sqlite3_exec(db, "INSERT INTO preferences(key, value) VALUES ('k', 'v')", nullptr, nullptr, nullptr))
        return err(db::last_error(db));
      return ok_status();
    });
    ASSERT_TRUE(wrote.ok()) << wrote.error();
  }
  auto file = dir / db::kDatabaseFile;
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(schema_objects(file, "table"), (std::set<std::string>{"conversations", "messages", "pending_messages",
                                                                  "sync_state", "media_cache", "preferences",
                                                                  "metadata"}));
  EXPECT_EQ(schema_objects(file, "index"),
            (std::set<std::string>{"idx_conversations_last_message", "idx_conversations_pinned",
                                   "idx_messages_conversation", "idx_messages_type", "idx_media_cache_accessed"}));

  // A second start on the same folder must accept the existing tables. The one row written above
  // has to survive it, hence the count of 1 below.
  test::TestApp again(dir);
  ASSERT_TRUE(setup(again).ok());
  auto count = again.state().get<db::DbState>()->with_connection([](sqlite3* db) -> Result<int> {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM preferences", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    int n = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
  });
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(count.value(), 1);
}

TEST(Setup, DatabaseIsInWalModeWithForeignKeysOn) {
  test::TempDir root;
  test::TestApp app(root.path());
  ASSERT_TRUE(setup(app).ok());
  // Foreign keys, synchronous and cache size are settings of a connection, not of the file, so
  // they must be asked through the app's own connection; a new one would show its defaults.
  auto modes = app.state().get<db::DbState>()->with_connection([](sqlite3* db) -> Result<std::string> {
    std::string out;
    for (const char* q : {"PRAGMA journal_mode", "PRAGMA foreign_keys", "PRAGMA synchronous", "PRAGMA cache_size"}) {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(db, q, -1, &stmt, nullptr);
      sqlite3_step(stmt);
      // Integer results are converted to text here. The pointer dies with the statement, so the
      // text is appended before sqlite3_finalize.
      out += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      out += ",";
      sqlite3_finalize(stmt);
    }
    return out;
  });
  ASSERT_TRUE(modes.ok());
  EXPECT_EQ(modes.value(), "wal,1,1,2000,");
}

// One broken start: prepare spoils the given root and returns the data folder to use. The error is
// compared by its prefix, because the system's own wording may follow.
struct FailureCase {
  std::string name;
  std::function<std::filesystem::path(const std::filesystem::path&)> prepare;
  std::string prefix;
};

TEST(Setup, StartUpFailuresCarryTheirTexts) {
  const std::vector<FailureCase> cases = {
      {"regular file where the folder should be",
       [](const std::filesystem::path& root) {
         auto p = root / "occupied";
         // The temporary stream closes at the end of the statement, so the file is on disk before
         // setup() looks at it.
         std::ofstream(p) << "x";
         return p;
       },
       "Failed to create app data dir: "},
      {"file below a regular file",
       [](const std::filesystem::path& root) {
         // The parent of "sub" is a regular file, so the folder cannot be created beneath it.
         std::ofstream(root / "file") << "x";
         return root / "file" / "sub";
       },
       "Failed to create app data dir: "},
      {"database file that is not SQLite",
       [](const std::filesystem::path& root) {
         auto p = root / "data";
         std::filesystem::create_directories(p);
         // 4096 bytes of 'z' lack the SQLite header. SQLite reads the file lazily, so such content
         // is noticed at the first real access, not at the bare open.
         std::ofstream(p / db::kDatabaseFile) << std::string(4096, 'z');
         return p;
       },
       "Failed to open SQLite: file is not a database"},
      {"path that is not valid UTF-8",
       [](const std::filesystem::path& root) { return root / "bad\xff\xfe" / kAppIdentifier; },
       "Invalid DB path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh root for each case keeps one case's obstacle out of the next.
    test::TempDir root;
    test::TestApp app(c.prepare(root.path()));
    auto st = setup(app);
    ASSERT_FALSE(st.ok());
    // substr stops at the end of a shorter error, so a short text gives a plain mismatch instead
    // of an exception.
    EXPECT_EQ(st.error().substr(0, c.prefix.size()), c.prefix) << st.error();
    EXPECT_FALSE(app.state().get<db::DbState>());
    EXPECT_FALSE(app.state().get<ConnectivityWatcherState>());
  }
}

TEST(Setup, UnknownDataFolderIsReportedWithoutPrefix) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // The values are copied because unsetenv may invalidate the getenv pointers. The pointers
  // themselves are kept just for the null test, which tells an unset variable from an empty one.
  std::string saved_xdg = xdg ? xdg : "", saved_home = home ? home : "";
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  test::TestApp app;  // no override: the real resolution
  auto st = setup(app);
  // Restored before the assertions: a failing ASSERT leaves the test at once and would pass the
  // stripped environment on to later tests.
  if (xdg) setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
  if (home) setenv("HOME", saved_home.c_str(), 1);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), "unknown path");
}

TEST(Setup, OpenDatabaseInAMissingFolderNamesThePath) {
  test::TempDir root;
  // The parent folder does not exist and open_database does not create it; that is left to
  // setup().
  auto path = (root.path() / "missing" / "x.db").string();
  auto conn = db::open_database(path);
  ASSERT_FALSE(conn.ok());
  EXPECT_EQ(conn.error(), "unable to open database file: " + path);
}

TEST(DbState, AnExceptionUnderTheLockPoisonsEveryLaterUse) {
  test::TempDir root;
  test::TestApp app(root.path());
  ASSERT_TRUE(setup(app).ok());
  auto state = app.state().get<db::DbState>();
  // The same command succeeds before the exception, so its failures below come from the poisoning.
  ASSERT_TRUE(test::call(app, "cache_init").ok);

  // The exception must reach the caller unchanged and also leave the state marked as poisoned.
  EXPECT_THROW(state->with_connection([](sqlite3*) -> Status { throw std::runtime_error("holder failed"); }),
               std::runtime_error);
  EXPECT_TRUE(state->poisoned());
  // Two rounds show that reporting the poisoned lock does not clear it.
  for (int i = 0; i < 2; ++i) {
    auto out = test::call(app, "cache_init");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error(), "poisoned lock: another task failed inside");
  }
  EXPECT_EQ(db::init_schema(*state).error(), "poisoned lock: another task failed inside");
}

TEST(StateRegistry, FirstRegistrationWins) {
  // Objects are looked up by type: the second int is refused and the first stays, while a type
  // without a registration yields null.
  StateRegistry registry;
  EXPECT_TRUE(registry.manage(std::make_shared<int>(1)));
  EXPECT_FALSE(registry.manage(std::make_shared<int>(2)));
  EXPECT_EQ(*registry.get<int>(), 1);
  EXPECT_EQ(registry.get<double>(), nullptr);
}

}  // namespace
}  // namespace belvaren
