// Messages a script in the page can send that once crashed or swelled the
// program: values nested far deeper than any command reads, line reads of
// files without line breaks, and fetched bodies the page never reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "framework/bridge.hpp"
#include "lib/command_table.hpp"
#include "test_plugins_support.hpp"

namespace belvaren {
namespace {

namespace fs = std::filesystem;

// Builds the text flat, without recursion: a depth of 3 gives "[[[]]]", valid JSON whose innermost
// array is empty, and 100,000 gives 200,000 characters.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A default-built value means that no answer came in time. `error` holds the text of the answer
// whether the call succeeded or failed, so a successful read leaves the file's content there.
struct Entered {
  bool answered = false;
  bool ok = false;
  std::string error;
};

// One message through the bridge's entry and the real router.
Entered enter(test::PluginHarness& h, const std::string& body) {
  // The promise is shared with the callback because enter() gives up after 30 seconds: a late
  // answer then still finds a live promise instead of a dead stack frame. A second answer to the
  // same message would make set_value throw.
  auto answer = std::make_shared<std::promise<std::pair<bool, Json>>>();
  enter_message(h.app, h.builder, h.authority, body, "n0nce",
                [answer](bool ok, Json value) { answer->set_value({ok, std::move(value)}); });
  auto got = answer->get_future();
  // The time limit turns a lost answer into answered == false, so the test fails instead of
  // hanging.
  if (got.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return {};
  auto [ok, value] = got.get();
  // A string answer is unwrapped so that tests compare plain text without JSON quotes; other
  // values are dumped, so null reads as "null".
  return {true, ok, value.is_string() ? value.get<std::string>() : value.dump()};
}

// The arguments are pasted in as raw text, so a value nested 100,000 deep reaches the bridge
// without the test first building it as a Json value. Nothing is escaped: cmd must hold no quote
// or backslash, and args_json must bring its own syntax.
std::string message(const std::string& cmd, const std::string& args_json) {
  return R"({"nonce":"n0nce","cmd":")" + cmd + R"(","args":)" + args_json + "}";
}

struct DeepMessages : ::testing::Test {
  DeepMessages() {
    h.builder.plugin(make_fs_plugin());
    // Sends commands through dispatch_command, so the cases can reach commands such as
    // `media_extract_metadata` besides the plug-in routes.
    h.builder.invoke_handler([](AppHandle& app, Invocation call) { return dispatch_command(app, std::move(call)); });
  }
  test::PluginHarness h;
};

TEST_F(DeepMessages, AreRefusedWhereTheyEnterAndTheProgramStillAnswers) {
  const std::string tmp = (h.root.path() / "tmp").string();
  // Written before the deep messages go in, and read back at the end to show that the file-system
  // route still works after the refusals.
  std::ofstream(tmp + "/kept.txt") << "kept";
  struct Case {
    const char* what;
    std::string body;
    std::string error;  // empty: accepted
  };
  const std::string deep = nested_arrays(100'000);
  // The 128 and 129 cases pin the limit from both sides. Depth is counted from the argument's own
  // value, so the message object and `args` around it use up none of the 128. The expected error
  // names the top-level argument even when the nesting starts further in: the deep value under `a`
  // is reported as `options`. Keys the command does not know, and `args` or `bytes` themselves,
  // meet the same limit.
  const std::vector<Case> cases = {
      {"event payload 100,000 deep", message("plugin:event|emit", R"({"event":"x","payload":)" + deep + "}"),
       "invalid args `payload` for command `plugin:event|emit`: recursion limit exceeded"},
      {"event payload 128 deep", message("plugin:event|emit", R"({"event":"x","payload":)" + nested_arrays(128) + "}"),
       ""},
      {"event payload 129 deep", message("plugin:event|emit", R"({"event":"x","payload":)" + nested_arrays(129) + "}"),
       "invalid args `payload` for command `plugin:event|emit`: recursion limit exceeded"},
      {"fs options", message("plugin:fs|write_text_file",
                             R"({"path":")" + tmp + R"(/w.txt","data":"x","options":{"a":)" + deep + "}}"),
       "invalid args `options` for command `plugin:fs|write_text_file`: recursion limit exceeded"},
      {"fs path", message("plugin:fs|read_dir", R"({"path":)" + deep + "}"),
       "invalid args `path` for command `plugin:fs|read_dir`: recursion limit exceeded"},
      {"table command", message("media_extract_metadata", R"({"inputPath":)" + deep + "}"),
       "invalid args `inputPath` for command `media_extract_metadata`: recursion limit exceeded"},
      {"unknown key of a table command", message("media_extract_metadata", R"({"inputPath":"/x","extra":)" + deep + "}"),
       "invalid args `extra` for command `media_extract_metadata`: recursion limit exceeded"},
      {"bytes payload", R"({"nonce":"n0nce","cmd":"plugin:event|emit","bytes":)" + deep + "}",
       "invalid args `bytes` for command `plugin:event|emit`: recursion limit exceeded"},
      {"arguments that are no object", message("plugin:event|emit", deep),
       "invalid args `args` for command `plugin:event|emit`: recursion limit exceeded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Entered out = enter(h, c.body);
    // Stops at the first lost answer; otherwise each further case could wait out its own 30
    // seconds.
    ASSERT_TRUE(out.answered);
    if (c.error.empty()) {
      EXPECT_TRUE(out.ok) << out.error;
    } else {
      EXPECT_FALSE(out.ok);
      EXPECT_EQ(out.error, c.error);
    }
  }
  // The refusal has to come before the command runs: path and data of that write were valid, so a
  // late check would leave the file behind.
  EXPECT_FALSE(fs::exists(tmp + "/w.txt"));

  // The same routes still answer ordinary calls.
  Entered emitted = enter(h, message("plugin:event|emit", R"({"event":"after","payload":[1]})"));
  EXPECT_TRUE(emitted.ok) << emitted.error;
  Entered read = enter(h, message("plugin:fs|read_text_file", R"({"path":")" + tmp + R"(/kept.txt"})"));
  EXPECT_TRUE(read.ok) << read.error;
  // enter() puts any string answer in `error`, so here the field holds the text of the file.
  EXPECT_EQ(read.error, "kept");
}

TEST_F(DeepMessages, MalformedAndForeignMessagesKeepTheirAnswers) {
  // The array is never closed, so parsing fails before a nonce or a command can be looked up.
  EXPECT_EQ(enter(h, "[1").error, "Invalid call: the message is not valid JSON");
  // This one parses and carries the right nonce, so it gets an answer, which then names the absent
  // command.
  EXPECT_EQ(enter(h, R"({"nonce":"n0nce"})").error, "Invalid call: no command name");
  // Another nonce: not the page's bridge, never answered, whatever it holds.
  bool answered = false;
  // The message says "other" while the bridge expects "n0nce". The deep payload makes sure that
  // the nesting error does not answer a sender the nonce already rules out.
  enter_message(h.app, h.builder, h.authority, R"({"nonce":"other","cmd":"plugin:event|emit","args":)" +
                                                   nested_arrays(100'000) + "}",
                "n0nce", [&](bool, Json) { answered = true; });
  EXPECT_FALSE(answered);
}

TEST(HostileLines, OneLineReaderHandsOutNoMoreThanOneTextRead) {
  test::PluginHarness h;
  h.builder.plugin(make_fs_plugin());
  const fs::path tmp = h.root.path() / "tmp";
  // Opening gives back a resource id. Each call of `next` with that id hands out one line, and
  // null marks the end.
  auto lines = [&](const fs::path& p) { return h.call("plugin:fs|read_text_file_lines", Json{{"path", p.string()}}); };
  auto next = [&](const Json& rid) { return h.call("plugin:fs|read_text_file_lines_next", Json{{"rid", rid}}); };
  {
    // Sparse, 3 GB of zero bytes and no line break: the disk holds none of it.
    int fd = ::open((tmp / "sparse.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // 3ll keeps the shift in 64 bits, since 3 << 30 is 3,221,225,472 and does not fit a 32-bit
    // int. ftruncate sets the size without writing any data.
    ASSERT_EQ(::ftruncate(fd, 3ll << 30), 0);
    ::close(fd);
  }
  // Covers a CRLF ending, whose carriage return must go too, an empty line that must come out as
  // "" and not as the end, and a last line without a line break.
  std::ofstream(tmp / "short.txt") << "un\r\ndeux\n\ntrois";

  struct Case {
    const char* file;
    // Lines expected before the closing answer. The sparse file has none: its first read already
    // passes 67108864 bytes (64 << 20) without finding a line break.
    std::vector<std::string> lines;  // then null
    std::string error;               // instead of null
  };
  const Case cases[] = {
      {"short.txt", {"un", "deux", "", "trois"}, ""},
      {"sparse.bin", {}, "failed to read file at path: " + (tmp / "sparse.bin").string() +
                             " with error: the file is larger than the 67108864 bytes one read may return"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Opening has to succeed for the 3 GB file as well; the limit applies to what one read
    // returns, not to the size of the file.
    auto rid = lines(tmp / c.file);
    ASSERT_TRUE(rid.ok) << rid.error();
    for (const auto& want : c.lines) EXPECT_EQ(next(rid.value).value, want);
    // One call past the listed lines, which brings either null or the error.
    auto last = next(rid.value);
    if (c.error.empty()) {
      EXPECT_TRUE(last.ok && last.value.is_null()) << last.error();
    } else {
      EXPECT_EQ(last.error(), c.error);
    }
    // The reader is gone with its last answer.
    EXPECT_EQ(next(rid.value).error(), "invalid resource id: " + rid.value.dump());
  }
}

// The plug-in is given 300 ms and the test sleeps 800 ms, so what was left alone is stale by the
// next fetch. That fetch has to drop both an unread body and a request never sent, while its own
// body stays readable.
TEST(HostileHttp, FinishedBodiesThePageNeverReadsAreDropped) {
  httplib::Server server;
  server.Get("/doc", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(100'000, 'a'), "application/pdf");
  });
  // The port is bound before the thread starts, so the base address is known and can go into the
  // grants.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  // Waits up to 2000 steps of about a millisecond for the server to run, so that the first fetch
  // does not race its start.
  for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  GrantTable grants = test::default_grants();
  // The scopes have to be extended before the table is moved into the harness below. Without an
  // entry for this port the fetches would have no matching URL. at() throws if one of the ids 1 to
  // 5 is absent.
  for (std::uint64_t id = 1; id <= 5; ++id) grants.command_scopes.at(id).allow.push_back(Json{{"url", base + "/**"}});
  test::PluginHarness h(std::move(grants));
  h.builder.plugin(make_http_plugin(std::chrono::milliseconds(300)));

  // Only creates the request and returns its id; fetch_send takes that id and answers with a
  // second one for the body. The check is an EXPECT because ASSERT returns without a value, which
  // a lambda returning the id does not allow.
  auto fetch = [&] {
    auto rid = h.call("plugin:http|fetch",
                      Json{{"clientConfig", {{"method", "GET"}, {"url", base + "/doc"}, {"headers", Json::array()}}}});
    EXPECT_TRUE(rid.ok) << rid.error();
    return rid.value;
  };
  // One body sent and never read, one request never sent, one read promptly.
  auto unread = h.call("plugin:http|fetch_send", Json{{"rid", fetch()}});
  ASSERT_TRUE(unread.ok) << unread.error();
  const Json body_rid = unread.value["rid"];
  const Json unsent = fetch();
  // Leaves about 500 ms beyond the 300 ms for the local requests to finish first.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // both finished, then left unclaimed

  auto fresh = h.call("plugin:http|fetch_send", Json{{"rid", fetch()}});  // a new fetch drops the stale ones
  ASSERT_TRUE(fresh.ok) << fresh.error();
  auto chunk = h.call("plugin:http|fetch_read_body", Json{{"rid", fresh.value["rid"]}});
  EXPECT_TRUE(chunk.ok) << chunk.error();

  EXPECT_EQ(h.call("plugin:http|fetch_read_body", Json{{"rid", body_rid}}).error(),
            "invalid resource id: " + body_rid.dump());
  EXPECT_EQ(h.call("plugin:http|fetch_send", Json{{"rid", unsent}}).error(), "invalid resource id: " + unsent.dump());
  // Stopping the server lets listen_after_bind return, so the join can end. The thread must be
  // joined before its destructor runs, or the program is terminated.
  server.stop();
  serving.join();
}

}  // namespace
}  // namespace belvaren
