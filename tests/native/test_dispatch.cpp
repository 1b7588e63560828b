// Argument decoding, matching and result encoding of the command bridge.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <chrono>
#include <thread>

#include "commands/network.hpp"
#include "db/queries.hpp"
#include "lib/command_table.hpp"
#include "lib/setup.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

using test::TestApp;

// Runs a row's decoding and body the way the dispatcher does.
Result<Json> run_row(const cmd::CommandRow& row, AppHandle& app, Payload payload) {
  // Works in two steps: prepare decodes the arguments and, if that succeeds, hands back a thunk
  // holding the body. A decoding error is returned as it is and the body never starts.
  auto thunk = row.prepare(app, payload);
  if (!thunk) return std::move(thunk).take_error();
  return thunk.value()();
}

struct Probe {
  std::string name;
  std::vector<std::string> keys;
};

// One row per argument type; each body echoes what it decoded.
cmd::CommandRow typed_row(const std::string& type) {
  using cmd::command;
  // Every row uses the command name t and the key v, so all expected errors share one prefix.
  if (type == "i32") return command("t", {"v"}, [](std::int32_t v) -> Result<Json> { return Json(v); });
  if (type == "i64") return command("t", {"v"}, [](std::int64_t v) -> Result<Json> { return Json(v); });
  if (type == "u8") return command("t", {"v"}, [](std::uint8_t v) -> Result<Json> { return Json(v); });
  if (type == "u32") return command("t", {"v"}, [](std::uint32_t v) -> Result<Json> { return Json(v); });
  if (type == "u64") return command("t", {"v"}, [](std::uint64_t v) -> Result<Json> { return Json(v); });
  if (type == "f64") return command("t", {"v"}, [](double v) -> Result<Json> { return Json(v); });
  if (type == "bool") return command("t", {"v"}, [](bool v) -> Result<Json> { return Json(v); });
  if (type == "text") return command("t", {"v"}, [](std::string v) -> Result<Json> { return Json(v); });
  if (type == "any") return command("t", {"v"}, [](Json v) -> Result<Json> { return v; });
  if (type == "opt-text")
    return command("t", {"v"}, [](std::optional<std::string> v) -> Result<Json> {
      // A missing key and an explicit null both arrive as an empty optional; the marker text makes
      // that visible in the result.
      return v ? Json(*v) : Json("<none>");
    });
  // Unlike the plain "any" row, which passes null through as a value, the optional form turns null
  // into no value.
  if (type == "opt-any")
    return command("t", {"v"}, [](std::optional<Json> v) -> Result<Json> { return v ? *v : Json("<none>"); });
  if (type == "opt-u32")
    return command("t", {"v"}, [](std::optional<std::uint32_t> v) -> Result<Json> {
      return v ? Json(*v) : Json("<none>");
    });
  // A misspelt type in the case table ends the test with an exception and cannot pass unnoticed.
  throw std::logic_error(type);
}

struct DecodeCase {
  std::string type;
  std::string args;      // JSON text of the argument object
  bool ok;
  std::string expected;  // JSON text of the result, or the exact error
};

// The cases sit on the edges of each type: the last value that fits, the first that does not, a
// wrong JSON type, null and a missing key. Integers are judged by how the JSON is written, not by
// their numeric value: 20.0 and 1e2 are refused for i32 as floating point although both are whole.
// A number of the right form that does not fit gives "invalid value", while a wrong form gives
// "invalid type".
TEST(Decoding, EachArgumentTypeAcceptsExactlyItsValues) {
  const std::string wrap = "invalid args `v` for command `t`: ";
  const std::vector<DecodeCase> cases = {
      {"i32", R"({"v":20})", true, "20"},
      {"i32", R"({"v":-2147483648})", true, "-2147483648"},
      {"i32", R"({"v":2147483647})", true, "2147483647"},
      {"i32", R"({"v":2.5})", false, wrap + "invalid type: floating point `2.5`, expected i32"},
      {"i32", R"({"v":3000000000})", false, wrap + "invalid value: integer `3000000000`, expected i32"},
      {"i32", R"({"v":1e2})", false, wrap + "invalid type: floating point `100.0`, expected i32"},
      {"i32", R"({"v":20.0})", false, wrap + "invalid type: floating point `20.0`, expected i32"},
      {"i32", R"({"v":"20"})", false, wrap + "invalid type: string \"20\", expected i32"},
      {"i32", R"({"v":null})", false, wrap + "invalid type: null, expected i32"},
      {"i32", R"({})", false, wrap + "command t missing required key v"},
      {"i64", R"({"v":-9223372036854775808})", true, "-9223372036854775808"},
      {"i64", R"({"v":9223372036854775808})", false, wrap + "invalid value: integer `9223372036854775808`, expected i64"},
      {"u8", R"({"v":255})", true, "255"},
      {"u8", R"({"v":300})", false, wrap + "invalid value: integer `300`, expected u8"},
      {"u8", R"({"v":-1})", false, wrap + "invalid value: integer `-1`, expected u8"},
      {"u32", R"({"v":4294967295})", true, "4294967295"},
      {"u32", R"({"v":4294967296})", false, wrap + "invalid value: integer `4294967296`, expected u32"},
      {"u64", R"({"v":18446744073709551615})", true, "18446744073709551615"},
      {"u64", R"({"v":-5})", false, wrap + "invalid value: integer `-5`, expected u64"},
      {"f64", R"({"v":2})", true, "2.0"},
      {"f64", R"({"v":1.5e3})", true, "1500.0"},
      {"f64", R"({"v":"1"})", false, wrap + "invalid type: string \"1\", expected f64"},
      {"bool", R"({"v":true})", true, "true"},
      {"bool", R"({"v":1})", false, wrap + "invalid type: integer `1`, expected a boolean"},
      {"text", R"({"v":"école"})", true, "\"école\""},
      {"text", R"({"v":12})", false, wrap + "invalid type: integer `12`, expected a string"},
      {"text", R"({"v":null})", false, wrap + "invalid type: null, expected a string"},
      {"text", R"({"v":["a"]})", false, wrap + "invalid type: sequence, expected a string"},
      {"any", R"({"v":null})", true, "null"},
      {"any", R"({"v":{"a":[1,2]}})", true, R"({"a":[1,2]})"},
      {"any", R"({})", false, wrap + "command t missing required key v"},
      {"opt-text", R"({})", true, "\"<none>\""},
      {"opt-text", R"({"v":null})", true, "\"<none>\""},
      {"opt-text", R"({"v":"x"})", true, "\"x\""},
      {"opt-text", R"({"v":5})", false, wrap + "invalid type: integer `5`, expected a string"},
      {"opt-any", R"({"v":null})", true, "\"<none>\""},
      {"opt-u32", R"({"v":7,"other":1,"state":"ignored"})", true, "7"},
      {"opt-u32", R"({"v":7.5})", false, wrap + "invalid type: floating point `7.5`, expected u32"},
  };
  TestApp app;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.args);
    auto row = typed_row(c.type);
    auto r = run_row(row, app, Json::parse(c.args));
    // Fatal, because value() and error() below each suit only one of the two outcomes. The first
    // mismatch therefore ends the whole table.
    ASSERT_EQ(r.ok(), c.ok) << (r.ok() ? r.value().dump() : r.error());
    // Comparing the dumped text also checks the number's type: 2 decoded as f64 comes back as
    // "2.0", which a numeric comparison would not tell from 2.
    if (c.ok) EXPECT_EQ(r.value().dump(), c.expected);
    else EXPECT_EQ(r.error(), c.expected);
  }
}

// A raw byte payload has no keys to look in, so the error names the first key in the list. The
// AppHandle parameter comes from the application and takes no key, which is why three parameters
// go with two names.
TEST(Decoding, BytesPayloadFailsAtTheFirstKeyedArgument) {
  TestApp app;
  auto row = cmd::command("blob", {"first", "second"},
                          [](AppHandle&, std::string, std::optional<std::string>) -> Result<Json> { return Json(); });
  auto r = run_row(row, app, Bytes{1, 2, 3});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(),
            "invalid args `first` for command `blob`: command blob expected a value for key first but the IPC call "
            "used a bytes payload");
}

TEST(Decoding, FirstFailureWinsInTableOrder) {
  TestApp app;
  std::atomic<bool> ran{false};
  auto row = cmd::command("two", {"a", "b"}, [&](std::int32_t, std::string) -> Result<Json> {
    ran = true;
    return Json();
  });
  // Both arguments are bad here: a is missing and b is a number where text is expected. Only a is
  // reported, and ran stays false because the body needs every argument decoded.
  auto r = run_row(row, app, Json::parse(R"({"b":1})"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "invalid args `a` for command `two`: command two missing required key a");
  EXPECT_FALSE(ran);
}

TEST(Decoding, KeyListMustMatchTheBody) {
  // The mismatch is found when the row is built, before any call: one key is listed but the body
  // takes two arguments.
  EXPECT_THROW(cmd::command("bad", {"a"}, [](std::int32_t, std::int32_t) -> Result<Json> { return Json(); }),
               std::logic_error);
}

// The command table as the page sees it: names, keys in decoding order, which
// keys are required and the type each one decodes to. Only decoding runs.
struct Key {
  const char* name;
  const char* kind;  // text i32 i64 u8 u32 u64 f64 bool any record records
  // False when the key may be left out of the call.
  bool required;
};
struct Row {
  const char* command;
  std::vector<Key> keys;
};

// A second, hand-written list to compare with the real table. A command that is added, renamed or
// given other arguments needs the same change here, with keys in decoding order.
const std::vector<Row>& command_rows() {
  static const std::vector<Row> rows = {
      {"preview_bulletin_pdf", {{"templateName", "text", true}, {"jsonData", "text", true}}},
      {"generate_bulletin_pdf", {{"templateName", "text", true}, {"jsonData", "text", true}}},
      {"cache_init", {}},
      {"cache_get_conversations", {}},
      {"cache_upsert_conversations", {{"conversations", "records", true}}},
      {"cache_get_messages",
       {{"conversationId", "text", true}, {"limit", "i32", true}, {"beforeCursor", "text", false}}},
      {"cache_upsert_messages", {{"messages", "records", true}}},
      {"cache_update_message", {{"messageId", "text", true}, {"updates", "any", true}}},
      {"cache_queue_pending_message", {{"message", "record", true}}},
      {"cache_get_pending_messages", {{"conversationId", "text", false}}},
      {"cache_update_pending_status", {{"tempId", "text", true}, {"status", "text", true}, {"error", "text", false}}},
      {"cache_delete_pending_message", {{"tempId", "text", true}}},
      {"cache_get_sync_state", {{"conversationId", "text", true}}},
      {"cache_set_sync_state", {{"syncState", "record", true}}},
      {"cache_purge_old_messages", {{"keepPerConversation", "i32", true}}},
      {"cache_purge_media", {{"maxSizeBytes", "i64", true}}},
      {"cache_get_stats", {}},
      {"cache_clear_all", {}},
      {"media_compress_image",
       {{"inputPath", "text", true}, {"maxWidthOrHeight", "u32", false}, {"quality", "u8", false},
        {"format", "text", false}}},
      {"media_compress_video",
       {{"inputPath", "text", true}, {"quality", "text", false}, {"maxWidth", "u32", false},
        {"maxHeight", "u32", false}, {"generateThumbnail", "bool", false}, {"thumbnailAtSecs", "f64", false}}},
      {"media_extract_thumbnail", {{"inputPath", "text", true}, {"atSecs", "f64", false}, {"maxWidth", "u32", false}}},
      {"media_extract_metadata", {{"inputPath", "text", true}}},
      {"net_upload_file",
       {{"localPath", "text", true}, {"uploadUrl", "text", true}, {"authToken", "text", true},
        {"metadata", "any", false}, {"uploadId", "text", false}}},
      {"net_download_file", {{"url", "text", true}, {"authToken", "text", true}, {"destPath", "text", false}}},
      {"net_check_connectivity", {{"apiUrl", "text", true}}},
      {"net_start_connectivity_watcher", {{"apiUrl", "text", true}, {"checkIntervalSecs", "u64", false}}},
  };
  return rows;
}

// Gives a value the kind must accept. The record kinds have no sample, so the caller leaves them
// out and never asks for one.
Json valid_sample(const std::string& kind) {
  if (kind == "text") return "x";
  if (kind == "f64") return 1.5;
  if (kind == "bool") return true;
  if (kind == "any") return Json::object();
  return 1;  // integers
}

// Largest accepted value and the first refused one, per integer kind.
std::pair<Json, Json> int_bounds(const std::string& kind) {
  if (kind == "i32") return {Json(2147483647), Json(2147483648LL)};
  if (kind == "i64") return {Json(9223372036854775807LL), Json(9223372036854775808ULL)};
  if (kind == "u8") return {Json(255), Json(256)};
  if (kind == "u32") return {Json(4294967295ULL), Json(4294967296ULL)};
  return {Json(18446744073709551615ULL), Json(-1)};  // u64
}

bool is_int(const std::string& kind) {
  return kind == "i32" || kind == "i64" || kind == "u8" || kind == "u32" || kind == "u64";
}

// Compares the names first, then puts each command through prepare with arguments altered one key
// at a time: removed, of the wrong type, and at the limits of its integer range. The returned
// thunks are never called, so nothing is compressed, sent or cleared.
TEST(CommandTable, NamesKeysAndTypesAreThoseThePageUses) {
  test::TempDir dir;
  TestApp app(dir.path());
  ASSERT_TRUE(setup(app).ok());  // registers DbState and ConnectivityWatcherState

  std::set<std::string> expected_names, table_names;
  for (const Row& r : command_rows()) expected_names.insert(r.command);
  for (const auto& row : command_table()) table_names.insert(row.name);
  // The sets below would hide a name listed twice; the row count together with 26 distinct names
  // rules that out.
  EXPECT_EQ(command_table().size(), 26u);
  EXPECT_EQ(table_names, expected_names);

  for (const Row& r : command_rows()) {
    SCOPED_TRACE(r.command);
    const cmd::CommandRow* row = find_command(r.command);
    ASSERT_NE(row, nullptr);
    // Media work and transfers never run on the command workers.
    const std::string_view name(r.command);
    // Starting the watcher is the one net_ command exempt from this rule.
    if (name.substr(0, 6) == "media_" || (name.substr(0, 4) == "net_" && name != "net_start_connectivity_watcher")) {
      EXPECT_NE(row->pool, cmd::Pool::Worker);
    }
    auto wrap = [&](const std::string& key) {
      return "invalid args `" + key + "` for command `" + std::string(r.command) + "`: ";
    };
    // Commands that take records have no valid sample, so their accepting checks are skipped.
    // Their missing-key and wrong-type checks still run.
    bool has_record = false;
    Json valid = Json::object();
    for (const Key& k : r.keys) {
      std::string kind = k.kind;
      if (kind == "record" || kind == "records") has_record = true;
      else valid[k.name] = valid_sample(kind);
    }
    auto prepare = [&](const Json& args) { return row->prepare(app, args); };
    if (!has_record) {
      // Every key is present with a fitting value, so a failure here points to a wrong kind in the
      // list above.
      auto ok = prepare(valid);
      EXPECT_TRUE(ok.ok()) << ok.error();
      // Only the required keys: the optional ones may be left out.
      Json required = Json::object();
      for (const Key& k : r.keys)
        if (k.required) required[k.name] = valid[k.name];
      auto minimal = prepare(required);
      EXPECT_TRUE(minimal.ok()) << minimal.error();
    }
    for (const Key& k : r.keys) {
      SCOPED_TRACE(k.name);
      const std::string kind = k.kind;
      // Starts from valid arguments, so the key under test is the only one that can fail and must
      // be the one the error names.
      Json args = valid;
      if (k.required) {
        args.erase(k.name);
        auto missing = prepare(args);
        ASSERT_FALSE(missing.ok());
        EXPECT_EQ(missing.error(),
                  wrap(k.name) + "command " + r.command + " missing required key " + k.name);
      }
      // Any JSON value is accepted for this kind, so there is no wrong type to try.
      if (kind == "any") continue;
      args = valid;
      // Text gets a number and every other kind gets a string, even one that looks like a number:
      // "5" must not be converted to 5.
      args[k.name] = kind == "text" ? Json(5) : Json("5");
      auto wrong = prepare(args);
      ASSERT_FALSE(wrong.ok());
      // Only the prefix is compared, because the rest of the message differs with the expected
      // type.
      EXPECT_EQ(wrong.error().rfind(wrap(k.name), 0), 0u) << wrong.error();
      if (is_int(kind) && !has_record) {
        auto [largest, refused] = int_bounds(kind);
        args[k.name] = largest;
        EXPECT_TRUE(prepare(args).ok()) << largest.dump();
        args[k.name] = refused;
        auto out_of_range = prepare(args);
        ASSERT_FALSE(out_of_range.ok()) << refused.dump();
        // The message must complain about the value and not the type, since the argument is an
        // integer that merely does not fit.
        EXPECT_EQ(out_of_range.error().rfind(wrap(k.name) + "invalid value: ", 0), 0u) << out_of_range.error();
        args[k.name] = -1;
        // The signed kinds, i32 and i64, begin with i and accept -1; u8, u32 and u64 must refuse
        // it.
        EXPECT_EQ(prepare(args).ok(), kind[0] == 'i');
        args[k.name] = 2.5;
        // Fractions must be refused and not rounded.
        EXPECT_FALSE(prepare(args).ok());
      }
    }
  }
}

// Covers other letter case, a trailing space, a mere prefix, empty text and a plugin-style name.
// Each is tried on the lookup and through a full call, whose error must repeat the name unchanged.
TEST(Dispatch, MatchesNamesExactly) {
  TestApp app;
  for (const char* name : {"Cache_init", "cache_init ", "cache", "", "plugin:opener|open_url", "CACHE_INIT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(find_command(name), nullptr);
    auto out = test::call(app, name);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error(), std::string("Command ") + name + " not found");
  }
}

TEST(Dispatch, ContextValuesComeFromTheRegistryNeverFromTheCall) {
  test::TempDir dir;
  TestApp app(dir.path());
  auto conn = db::open_database((dir.path() / "db.sqlite").string());
  ASSERT_TRUE(conn.ok()) << conn.error();
  auto state = std::make_shared<db::DbState>(std::move(conn).value());
  ASSERT_TRUE(db::init_schema(*state).ok());
  // Must come before the call, since cache_init takes its database from this registry.
  app.state().manage(state);

  // The call supplies its own "state", which is text and no database. Success shows that this key
  // was ignored along with the unknown one.
  auto out = test::call(app, "cache_init", Json::parse(R"({"state":"not a database","extra":[1]})"));
  ASSERT_TRUE(out.ok) << out.error();
  EXPECT_TRUE(out.value.is_null());
}

TEST(Dispatch, CallsSettleInCompletionOrder) {
  TestApp app;
  // A private table: a slow and a fast command, run through the real runtime.
  std::vector<std::string> order;
  std::mutex m;
  std::atomic<int> done{0};
  auto record = [&](const std::string& what) {
    // Both tasks may record at once, so the lock guards order. The counter rises only after the
    // entry is added, so a reader that sees 2 knows both entries are there.
    std::lock_guard lock(m);
    order.push_back(what);
    ++done;
  };
  auto slow = cmd::command("slow", {}, []() -> Result<Json> {
    // Long enough for the fast command to finish first although it is started second. This relies
    // on the runtime running one task while another sleeps.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return Json("slow");
  });
  auto fast = cmd::command("fast", {}, []() -> Result<Json> { return Json("fast"); });
  for (auto* row : {&slow, &fast}) {
    auto thunk = row->prepare(app, Json::object());
    ASSERT_TRUE(thunk.ok());
    // The thunk is copied into the task because the local one ends with this loop pass. The other
    // captures are references, so the test must wait for both tasks before its locals go away.
    app.runtime().spawn([&, t = thunk.value()] { record(t().value().get<std::string>()); });
  }
  while (done < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST(Dispatch, ResponderSettlesOnlyOnce) {
  int delivered = 0;
  // Counts deliveries, so a second answer that reached the callback would show even if the return
  // value were right.
  Responder r([&](bool, Json) { ++delivered; });
  EXPECT_TRUE(r.resolve(Json(1)));
  // A late answer of either kind is refused with false, and the first result stands.
  EXPECT_FALSE(r.reject(Json("late")));
  EXPECT_FALSE(r.resolve(Json(2)));
  EXPECT_EQ(delivered, 1);
}

TEST(Dispatch, ABodyThatThrowsOnTheBlockingPoolIsAJoinError) {
  TestApp app;
  auto row = cmd::command(
      "boom", {}, []() -> Result<Json> { throw std::runtime_error("kaputt"); }, cmd::Pool::Blocking);
  // run_row chooses no pool itself, so the test places the call on the blocking pool. The
  // exception must come back as an error result with its text kept, and not escape into the
  // caller.
  auto r = app.runtime().run_blocking<Json>([&]() -> Result<Json> { return run_row(row, app, Json::object()); });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Task join error: task panicked: kaputt");
}

}  // namespace
}  // namespace belvaren
