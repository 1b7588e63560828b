// Hostile calls a page can make to the file-system and HTTP plug-ins: FIFOs,
// huge files, set-id modes, and more fetches to a stalled server than the
// blocking pool has threads.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "framework/paths.hpp"
#include "framework/plugins/scope.hpp"
#include "framework/runtime.hpp"
#include "test_network_util.hpp"
#include "test_plugins_support.hpp"

namespace belvaren {
namespace {

namespace fs = std::filesystem;

// The method fs() and the namespace alias fs share a name without a clash: before `::` the
// compiler looks only for namespaces and types, so fs::exists still means the library while
// fs("mkdir", ...) calls the plug-in.
struct HostileFs : ::testing::Test {
  HostileFs() { h.builder.plugin(make_fs_plugin()); }
  std::string tmp(const std::string& rel) const { return (h.root.path() / "tmp" / rel).string(); }
  test::Outcome fs(const std::string& command, Json args) { return h.call("plugin:fs|" + command, std::move(args)); }
  test::PluginHarness h;
};

TEST_F(HostileFs, FifosAreRefusedWithoutHoldingAThread) {
  // Opening a FIFO for reading normally blocks until a writer opens it, and no writer ever comes
  // here. A plain open would therefore hold its thread for good.
  ASSERT_EQ(::mkfifo(tmp("pipe").c_str(), 0600), 0);
  const std::string refused = "failed to open file at path: " + tmp("pipe") + " with error: not a regular file";
  // More than the command workers: none may be left waiting for a writer.
  std::vector<std::future<test::Outcome>> calls;
  // With 8 hardware threads this makes 32 calls at once. hardware_concurrency() may return 0 when
  // the number is unknown, and the added 8 still leaves some calls then.
  for (int i = 0; i < 3 * static_cast<int>(std::thread::hardware_concurrency()) + 8; ++i)
    calls.push_back(std::async(std::launch::async, [&] { return fs("read_file", Json{{"path", tmp("pipe")}}); }));
  for (auto& c : calls) EXPECT_EQ(c.get().error(), refused);

  // The same pipe as source and as target, for reads, writes and a copy. The wording of the errors
  // may differ between commands, so only the failure and the path in the message are checked.
  struct Case {
    const char* command;
    Json args;
  } cases[] = {
      {"read_text_file", Json{{"path", tmp("pipe")}}},
      {"read_text_file_lines", Json{{"path", tmp("pipe")}}},
      {"copy_file", Json{{"fromPath", tmp("pipe")}, {"toPath", tmp("copy")}}},
      {"write_text_file", Json{{"path", tmp("pipe")}, {"data", "x"}}},
      {"write_file", Json{{"path", tmp("pipe")}, {"data", {1}}}},
  };
  for (const auto& c : cases) {
    auto r = fs(c.command, c.args);
    EXPECT_FALSE(r.ok) << c.command;
    EXPECT_NE(r.error().find(tmp("pipe")), std::string::npos) << c.command << ": " << r.error();
  }
  // The copy has to check its source before it creates the target, or an empty file would stay
  // behind.
  EXPECT_FALSE(fs::exists(tmp("copy")));

  // The workers still answer.
  std::promise<void> ran;
  // A trivial task that can only run if a worker is free; the wait of 10 seconds bounds the test
  // if all are stuck.
  Runtime::global().spawn([&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(HostileFs, OneReadIsBoundedAndModesKeepOnlyPermissionBits) {
  // Sparse: the size is there, the disk blocks are not.
  {
    int fd = ::open(tmp("big.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // 16,777,217 bytes, one more than a single read may return.
    ASSERT_EQ(::ftruncate(fd, (16 << 20) + 1), 0);
    ::close(fd);
  }
  EXPECT_EQ(fs("read_file", Json{{"path", tmp("big.bin")}}).error(),
            "failed to read file at path: " + tmp("big.bin") +
                " with error: the file is larger than the 16777216 bytes one read may return");
  // Cut back to exactly 16,777,216 bytes: the limit is inclusive, so this read has to succeed.
  ASSERT_EQ(::truncate(tmp("big.bin").c_str(), 16 << 20), 0);
  auto whole = fs("read_file", Json{{"path", tmp("big.bin")}});
  ASSERT_TRUE(whole.ok) << whole.error();
  // The answer holds one element per byte of the file.
  EXPECT_EQ(whole.value.size(), 16u << 20);

  // Copying a large file works and copying onto itself keeps it.
  ASSERT_TRUE(fs("copy_file", Json{{"fromPath", tmp("big.bin")}, {"toPath", tmp("big2.bin")}}).ok);
  EXPECT_EQ(fs::file_size(tmp("big2.bin")), 16u << 20);
  std::ofstream(tmp("same.txt")) << "keep me";
  // Opening the target with truncation before reading the source would empty the file here, as
  // both paths name the same one.
  ASSERT_TRUE(fs("copy_file", Json{{"fromPath", tmp("same.txt")}, {"toPath", tmp("same.txt")}}).ok);
  EXPECT_EQ(fs("read_text_file", Json{{"path", tmp("same.txt")}}).value, "keep me");

  struct stat st {};
  for (const char* command : {"write_text_file", "write_file"}) {
    std::string path = tmp(std::string(command) + ".out");
    // write_file takes a list of byte values and write_text_file a string; 65 is the letter A, so
    // both write the same content.
    Json data = std::string(command) == "write_file" ? Json{65} : Json("A");
    // 06777 is set-user-id (04000) and set-group-id (02000) on top of 0777.
    ASSERT_TRUE(fs(command, Json{{"path", path}, {"data", data}, {"options", {{"mode", 06777}}}}).ok);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask 07000 covers set-user-id, set-group-id and the sticky bit.
    EXPECT_EQ(st.st_mode & 07000, 0u) << command;
    // The owner's execute bit is a good witness: files are commonly created with 0666, so it shows
    // that the requested mode was applied and not dropped as a whole.
    EXPECT_NE(st.st_mode & 0100, 0u) << command;  // the permission bits stay
  }
  // Adds the sticky bit to the request, which is meaningful on folders.
  ASSERT_TRUE(fs("mkdir", Json{{"path", tmp("dir")}, {"options", {{"mode", 07777}}}}).ok);
  ASSERT_EQ(::stat(tmp("dir").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07000, 0u);
}

TEST(HostileTemp, TheTemporaryScopeIsThisProcessesOwnFolder) {
  test::TestApp app;  // no test folder: the application's own
  const fs::path temp = app.temp_dir();
  EXPECT_EQ(temp, app.temp_dir()) << "one folder for the whole run";
  EXPECT_NE(temp, paths::system_temp_dir());
  EXPECT_EQ(temp.parent_path(), paths::system_temp_dir());
  struct stat st {};
  // lstat does not follow links, so a symbolic link in place of the folder would fail the S_ISDIR
  // check.
  ASSERT_EQ(::lstat(temp.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  // The variable used in path scopes must lead to this private folder and not to the system's
  // shared one.
  EXPECT_EQ(plugins::resolve_path_variable(app, "$TEMP"), temp);
}

// Each folder stands for one state of a run, and remove_stale_temp_dirs returns how many it
// removed. A held lock or a recent change keeps a folder; a free lock or great age without a lock
// lets it go.
TEST(HostileTemp, FoldersOfRunsThatAreOverGoAtStart) {
  test::TempDir parent;
  // The file inside makes sure that removal copes with folders that are not empty.
  auto made = [&](const std::string& name) {
    fs::create_directories(parent.path() / name);
    std::ofstream(parent.path() / name / "nolka-thumbnail-abc123.jpg") << "x";
    return parent.path() / name;
  };
  auto lock_file = [](const fs::path& dir) {
    return ::open((dir / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  };
  // A run still going: another process holds the lock.
  fs::path live = made("belvaren-Live01");
  int held = lock_file(live);
  ASSERT_GE(held, 0);
  // An flock lock belongs to the open file description, which parent and child share after the
  // fork. The parent closes its copy afterwards, so the lock lives exactly as long as the child.
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  // The child only takes the lock and sleeps until it is killed. _exit keeps it from running the
  // test program's exit handlers should pause() return.
  if (holder == 0) {
    ::flock(held, LOCK_EX);
    ::pause();
    ::_exit(0);
  }
  ::close(held);
  // Give the holder its lock.
  for (int i = 0; i < 200; ++i) {
    // A new open gets its own file description, so the non-blocking attempt fails once the child
    // has the lock. If the probe wins instead, closing it gives the lock back at once. 200 rounds
    // of 5 ms allow about a second.
    int probe = lock_file(live);
    bool taken = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
    ::close(probe);
    if (taken) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  fs::path over = made("belvaren-Over01");
  ::close(lock_file(over));  // a lock nobody holds: its run is over
  // The time is set after made() has put its file in, because creating an entry updates the
  // folder's own modification time. It becomes one second after the epoch.
  fs::path old = made("belvaren-Old001");  // no lock, unchanged for long
  ::utimensat(AT_FDCWD, old.c_str(), std::array<timespec, 2>{timespec{1, 0}, timespec{1, 0}}.data(), 0);
  fs::path fresh = made("belvaren-Fresh1");  // no lock yet: a run that is starting
  // The name lacks the `belvaren-` prefix, so the folder must be left alone whatever its state.
  fs::path other = made("someone-else1");
  // The link has a matching name and leads to a folder that is removed. It must itself be neither
  // followed nor deleted.
  fs::create_directory_symlink(over, parent.path() / "belvaren-Link01");

  // The two are `over`, whose lock is free, and `old`, which has no lock and an old time.
  EXPECT_EQ(paths::remove_stale_temp_dirs(parent.path()), 2u);
  struct Case {
    fs::path path;
    bool stays;
  } cases[] = {{live, true}, {over, false}, {old, false}, {fresh, true}, {other, true},
               {parent.path() / "belvaren-Link01", true}};
  // symlink_status looks at the link itself. Its target is gone by now, so a plain exists() would
  // follow it and report false although the link is still there.
  for (const auto& c : cases) EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), c.stays) << c.path;
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // waitpid has returned, so the child is gone and the kernel has released its lock. `fresh` is
  // still recent, which leaves `live` as the only one to remove.
  EXPECT_EQ(paths::remove_stale_temp_dirs(parent.path()), 1u);  // its run has ended now
  EXPECT_FALSE(fs::exists(live));
}

using test::SilentServer;

TEST(HostileHttp, StalledFetchesLeaveThreadsForTheApplication) {
  SilentServer silent;
  const std::string base = "http://127.0.0.1:" + std::to_string(silent.port());
  GrantTable grants = test::default_grants();
  for (std::uint64_t id = 1; id <= 5; ++id) grants.command_scopes.at(id).allow.push_back(Json{{"url", base + "/**"}});
  test::PluginHarness h(std::move(grants));
  h.builder.plugin(make_http_plugin());

  // More fetches than the blocking pool has threads.
  std::vector<Json> rids;
  // The calls run one after another, so each fetch has to hand back its id without waiting for the
  // server's reply.
  for (int i = 0; i < 520; ++i) {
    auto r = h.call("plugin:http|fetch",
                    Json{{"clientConfig", {{"method", "GET"}, {"url", base + "/slow"}, {"headers", Json::array()}}}});
    ASSERT_TRUE(r.ok) << r.error();
    rids.push_back(r.value);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let them connect and wait

  // Blocking work of the application's own commands still runs.
  auto done = std::make_shared<std::promise<int>>();
  // The job shares ownership of the promise, so it can still run after the test has given up its
  // wait of 20 seconds.
  Runtime::global().spawn_blocking([done] { done->set_value(7); });
  auto answered = done->get_future();
  EXPECT_EQ(answered.wait_for(std::chrono::seconds(20)), std::future_status::ready);

  silent.close();
  // Cancelling has to succeed for each id, even though the server has been closed by then.
  for (const auto& rid : rids) EXPECT_TRUE(h.call("plugin:http|fetch_cancel", Json{{"rid", rid}}).ok);
}

}  // namespace
}  // namespace belvaren
