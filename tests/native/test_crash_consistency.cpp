// The real command tool killed with SIGKILL at seeded random points: the cache
// and the downloaded files must come back whole or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "db/queries.hpp"
#include "test_network_util.hpp"

extern char** environ;

namespace belvaren {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 20261216;
constexpr int kRounds = 8;

// One run of tools/invoke with its own application data folder.
class Invoke {
 public:
  Invoke(const fs::path& data_home, std::vector<std::string> args, const std::optional<fs::path>& input,
         const fs::path& output) {
    // Headless: no display, and loopback addresses never go through a proxy.
    auto replaced = [](std::string_view kv) {
      for (std::string_view name : {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_DATA_HOME=", "NO_PROXY=", "no_proxy="})
        if (kv.starts_with(name)) return true;
      return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (!replaced(*e)) env.emplace_back(*e);
    env.push_back("XDG_DATA_HOME=" + data_home.string());
    env.push_back("NO_PROXY=127.0.0.1,localhost");
    env.push_back("no_proxy=127.0.0.1,localhost");

    args.insert(args.begin(), BELVAREN_INVOKE_TOOL);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string in = input ? input->string() : "/dev/null";
    const std::string out = output.string();
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, BELVAREN_INVOKE_TOOL, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Invoke() {
    if (pid_ > 0 && !status_) kill_now();
  }

  bool started() const { return pid_ > 0; }

  bool running() {
    if (status_) return false;
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) != pid_) return true;
    status_ = st;
    return false;
  }

  // Exit code, or nothing after the timeout (the child is then killed).
  std::optional<int> wait(std::chrono::seconds timeout = std::chrono::seconds(120)) {
    const auto until = Clock::now() + timeout;
    while (!status_) {
      int st = 0;
      if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        status_ = st;
        break;
      }
      if (Clock::now() > until) {
        kill_now();
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
  }

  // SIGKILL and reap; true when the child was still running.
  bool kill_now() {
    if (!running()) return false;
    ::kill(pid_, SIGKILL);  // an exit in between leaves a zombie, still ours to reap
    int st = 0;
    ::waitpid(pid_, &st, 0);
    status_ = st;
    return true;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct AppFolder {
  test::TempDir dir;
  fs::path data_home = dir.path() / "data";
  fs::path app_dir = data_home / kAppIdentifier;
  fs::path db_file = app_dir / db::kDatabaseFile;
  fs::path media_dir = app_dir / "media_cache";
  fs::path out = dir.path() / "out.txt";

  // Runs one command to its end and answers its exit code.
  int run(const std::vector<std::string>& args, const std::optional<fs::path>& input = std::nullopt) {
    Invoke child(data_home, args, input, out);
    EXPECT_TRUE(child.started());
    auto code = child.wait();
    return code ? *code : -1;
  }
  std::string output() const { return test::read_file(out) + test::read_file(fs::path(out.string() + ".err")); }
};

// What the cache file holds after a kill, read through a fresh connection as
// the next start would open it.
struct Reopened {
  std::string integrity;
  std::string foreign_keys;
  std::vector<long long> per_round;
};

Reopened reopen(const fs::path& file) {
  Reopened r;
  auto connection = db::open_database(file.string());
  if (!connection) {
    r.integrity = "open failed: " + connection.error();
    return r;
  }
  sqlite3* c = connection.value().get();
  auto text = [&](const char* sql) {
    std::string out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c, sql, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      if (!out.empty()) out += "; ";
      out += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    return out;
  };
  r.integrity = text("PRAGMA integrity_check");
  r.foreign_keys = text("SELECT \"table\" FROM pragma_foreign_key_check");
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(c, "SELECT COUNT(*) FROM messages WHERE id LIKE ?1", -1, &s, nullptr);
  for (int round = 0; round <= kRounds; ++round) {
    const std::string like = "r" + std::to_string(round) + "-%";
    sqlite3_bind_text(s, 1, like.c_str(), -1, SQLITE_TRANSIENT);
    r.per_round.push_back(sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  return r;
}

// A batch of 10,000 messages in one argument text, read by the tool from
// standard input (a command line could not hold it).
fs::path write_batch(const fs::path& dir, int round) {
  Json messages = Json::array();
  for (int i = 0; i < 10000; ++i) {
    messages.push_back(Json{{"id", "r" + std::to_string(round) + "-" + std::to_string(i)},
                            {"conversationId", "c1"},
                            {"senderId", "u" + std::to_string(i % 7)},
                            {"sender", Json{{"name", "Mme Kalala"}, {"id", i % 7}}},
                            {"content", "Réunion des parents, message " + std::to_string(i)},
                            {"type", "TEXT"},
                            {"attachments", Json::array({Json{{"name", "convocation.pdf"}, {"size", i}}})},
                            {"readCount", i % 3},
                            {"reactionCount", 0},
                            {"isEdited", false},
                            {"isDeleted", false},
                            {"createdAt", "2026-12-16T08:00:" + std::to_string(10000 + i)}});
  }
  const fs::path file = dir / ("batch-" + std::to_string(round) + ".json");
  std::ofstream(file) << Json{{"messages", messages}}.dump();
  return file;
}

TEST(CrashConsistency, AKilledMessageBatchIsWhollyPresentOrWhollyAbsent) {
  AppFolder app;
  ASSERT_EQ(
      app.run({"cache_upsert_conversations",
               R"({"conversations":[{"id":"c1","type":"GROUP","unreadCount":0,"isPinned":false,)"
               R"("isMuted":false,"isArchived":false,"participants":[],"createdAt":"2026","updatedAt":"2026"}]})"}),
      0)
      << app.output();

  // An uninterrupted batch first: it shows the reading from standard input
  // and sets the span over which the kills are spread.
  const auto started = Clock::now();
  ASSERT_EQ(app.run({"cache_upsert_messages", "-"}, write_batch(app.dir.path(), 0)), 0) << app.output();
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
  std::vector<long long> expected{10000};
  ASSERT_EQ(reopen(app.db_file).per_round[0], 10000);

  // Reading and decoding the batch take most of the run and the commit comes
  // last, so the kills are spread over its later part.
  std::mt19937 rng(kSeed);
  std::uniform_int_distribution<long long> at(span.count() / 2, span.count() * 11 / 10);
  int cut = 0;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path batch = write_batch(app.dir.path(), round);
    Invoke child(app.data_home, {"cache_upsert_messages", "-"}, batch, app.out);
    ASSERT_TRUE(child.started());
    std::this_thread::sleep_for(std::chrono::microseconds(at(rng)));
    cut += child.kill_now() ? 1 : 0;

    const Reopened r = reopen(app.db_file);
    EXPECT_EQ(r.integrity, "ok");
    EXPECT_EQ(r.foreign_keys, "");
    ASSERT_EQ(r.per_round.size(), static_cast<std::size_t>(kRounds + 1));
    EXPECT_TRUE(r.per_round[round] == 0 || r.per_round[round] == 10000) << r.per_round[round] << " rows";
    // Earlier batches are untouched by a later kill.
    for (int earlier = 0; earlier < round; ++earlier) EXPECT_EQ(r.per_round[earlier], expected[earlier]);
    expected.push_back(r.per_round[round]);
  }
  RecordProperty("killed_while_running", cut);
}

// A slow loopback file: 2 MiB in 32 KiB pieces, two milliseconds apart.
struct SlowFile {
  std::string body = test::pattern_bytes(2u << 20);
  test::LoopServer loop;
  SlowFile() {
    loop.server.Get("/file.bin", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(body.size(), "application/octet-stream",
                               [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                 sink.write(body.data() + offset, std::min<std::size_t>(32768, body.size() - offset));
                                 return true;
                               });
    });
    loop.start();
  }
  std::string url(int round) const { return loop.url("/file.bin?round=" + std::to_string(round)); }
};

// The loopback server is let through as the service origin; the target lies
// in the application's downloaded-media folder.
std::vector<std::string> download_args(const SlowFile& file, int round, const fs::path& dest) {
  return {"--allow-origin", file.loop.url("/"), "net_download_file",
          Json{{"url", file.url(round)}, {"authToken", "jeton"}, {"destPath", dest.string()}}.dump()};
}

// Waits until the file appears while the child runs; false when the child ended first.
bool wait_for_file(Invoke& child, const fs::path& file) {
  const auto until = Clock::now() + std::chrono::seconds(30);
  std::error_code ec;
  while (!fs::exists(file, ec)) {
    if (!child.running() || Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

TEST(CrashConsistency, AKilledDownloadLeavesNoCutTargetAndALaterOneSucceeds) {
  SlowFile file;
  AppFolder app;
  fs::create_directories(app.media_dir);

  // An uninterrupted download first, timing its stream: from the partial
  // file's creation to the end of the process.
  const fs::path first = app.media_dir / "round-0.bin";
  Clock::duration stream{};
  {
    Invoke child(app.data_home, download_args(file, 0, first), std::nullopt, app.out);
    ASSERT_TRUE(wait_for_file(child, first.string() + ".tmp-download")) << app.output();
    const auto streaming = Clock::now();
    ASSERT_EQ(child.wait(), 0) << app.output();
    stream = Clock::now() - streaming;
  }
  ASSERT_EQ(test::read_file(first), file.body);

  // Each kill lands at a seeded point of the stream or just after it.
  std::mt19937 rng(kSeed);
  std::uniform_int_distribution<long long> at(
      0, std::chrono::duration_cast<std::chrono::microseconds>(stream).count() * 11 / 10);
  std::optional<int> last_cut;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path target = app.media_dir / ("round-" + std::to_string(round) + ".bin");
    const fs::path partial = target.string() + ".tmp-download";
    Invoke child(app.data_home, download_args(file, round, target), std::nullopt, app.out);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(wait_for_file(child, partial)) << app.output();
    std::this_thread::sleep_for(std::chrono::microseconds(at(rng)));
    child.kill_now();

    std::error_code ec;
    if (fs::exists(target, ec)) {
      EXPECT_EQ(fs::file_size(target), file.body.size());
      EXPECT_TRUE(test::read_file(target) == file.body) << "the target holds other bytes";
    } else {
      last_cut = round;
    }
    if (fs::exists(partial, ec)) {
      EXPECT_LE(fs::file_size(partial), file.body.size());
    }
  }

  // The same download again, uninterrupted, replaces whatever was cut.
  const int round = last_cut.value_or(kRounds);
  const fs::path target = app.media_dir / ("round-" + std::to_string(round) + ".bin");
  ASSERT_EQ(app.run(download_args(file, round, target)), 0) << app.output();
  EXPECT_EQ(test::read_file(target), file.body);
  const Json answer = Json::parse(test::read_file(app.out), nullptr, false);
  EXPECT_EQ(answer.value("sizeBytes", Json()), Json(file.body.size())) << answer.dump();
  EXPECT_FALSE(fs::exists(target.string() + ".tmp-download"));
  RecordProperty("rounds_cut", last_cut ? 1 : 0);
}

}  // namespace
}  // namespace belvaren
