// The cache commands through the dispatcher, on a real database.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <regex>
#include <thread>

#include "db/cache_ops.hpp"
#include "test_cache_support.hpp"

namespace belvaren {
namespace {

using test::CacheDb;
using test::conversation;
using test::message;
using test::pending;

// Runs the cache commands by name against a real SQLite database and compares their JSON answers
// and error texts. A large table of cases drives the main test: each case opens its own CacheDb,
// adds rows by SQL if needed, runs setup steps that must succeed, then runs its checks in order,
// so a check sees the changes made by those before it. Small builders turn arguments into steps.
// The other tests go beneath the commands, with raw SQL, statement tracing and threads, for what
// the answers alone cannot show.
struct Step {
  std::string command;
  // An empty object by default, so a command without arguments can be written as its name alone.
  Json args = Json::object();
};

// When error is set, expected is ignored and the call has to fail with exactly that text.
// Otherwise the answer must equal expected, whose null default fits the commands that answer
// nothing.
struct Check {
  Step step;
  Json expected = nullptr;   // the whole result, or with `project` the projected list
  std::string error = {};    // non-empty: the call must fail with this text
  std::string project = {};  // member taken from each element of an array result
};

// The rows and the setup are applied once, and all the checks then share that one database.
struct CommandCase {
  std::string what;
  std::string sql = {};  // rows no command writes (media records)
  std::vector<Step> setup = {};
  std::vector<Check> checks = {};
};

// Keeps the order of the list, so one short array checks both content and sorting: conversations
// stored as a, b, c, d, e read back as c, b, e, a, d, with the pinned ones first and a missing
// last message time at the end of each group. A missing key throws instead of passing as null.
Json project(const Json& value, const std::string& key) {
  Json out = Json::array();
  for (const auto& e : value) out.push_back(e.at(key));
  return out;
}

// A batch may name one id twice, and the later one wins. Storing an existing id replaces the
// conversation but keeps its messages, outbox entries and sync state.
Step upsert_convs(Json list) {
  return {"cache_upsert_conversations", {{"conversations", std::move(list)}}};
}
// A batch is stored as a whole or not at all: if the second of three messages names an unknown
// conversation, the first is not kept either. Replacing a message rewrites the whole row, so a
// local media path set by an update goes back to null.
Step upsert_msgs(Json list) {
  return {"cache_upsert_messages", {{"messages", std::move(list)}}};
}
// The limit is Json rather than an integer so that cases can pass 2.5 or 3000000000 and check the
// refusal. Extra arguments are merged in separately because an absent beforeCursor and an explicit
// null are two inputs to test, though both mean no cursor.
Step page(const std::string& conv, Json limit, Json extra = Json::object()) {
  Json args = {{"conversationId", conv}, {"limit", std::move(limit)}};
  for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
  return {"cache_get_messages", args};
}
// Purging deletes from the oldest access until the sum fits the limit. The three records hold 400
// + 300 + 500 = 1200 bytes: a limit of 1000 deletes one (800 left), 500 deletes two (exactly 500
// left) and 499 deletes all three. With two zero-size records added, a limit of 0 deletes four:
// the sum is 0 once the newest of the three has gone, so the later empty record stays.
Step media_purge(Json limit) {
  return {"cache_purge_media", {{"maxSizeBytes", std::move(limit)}}};
}
// Without arguments, or with a null conversationId, the entries of all conversations are listed;
// an empty text selects the conversation whose id is empty. Creation times sort as text, not as
// instants: 08:30+00:00 comes before 09:00+01:00, although the second is 08:00 in UTC.
Step pending_list(Json args = Json::object()) {
  return {"cache_get_pending_messages", std::move(args)};
}

// 400, 300 and 500 bytes from the oldest access to the newest.
const std::string kThreeMedia =
    "INSERT INTO media_cache (url, local_path, size_bytes, last_accessed_at, created_at) VALUES "
    "('https://f/old', '/m/old', 400, '2024-01-01T00:00:00+00:00', 't'),"
    "('https://f/mid', '/m/mid', 300, '2024-01-02T00:00:00+00:00', 't'),"
    "('https://f/new', '/m/new', 500, '2024-01-03T00:00:00+00:00', 't');";

TEST(CacheCommands, EdgeCasesOfEveryCommand) {
  // Listed oldest first, so an answer of m3, m2, m1 shows that the query sorts. A cursor keeps the
  // messages whose time is less than it as text: "2024-01-03" is a prefix of m3's time and sorts
  // before it, so the next page starts at m2. No time is less than the empty text, so that cursor
  // gives an empty page.
  const Json three_msgs =
      Json::array({message("m1", "c1", "2024-01-01T09:00:00+00:00"), message("m2", "c1", "2024-01-02T09:00:00+00:00"),
                   message("m3", "c1", "2024-01-03T09:00:00+00:00")});
  // Messages, outbox entries and sync states refer to a conversation by foreign key, so nearly all
  // of those cases store this one first.
  const Json c1 = Json::array({conversation("c1")});
  // Shares the id p1 with an entry queued earlier in one case, where queueing it again must
  // replace the whole row, creation time included. In another case its retry count of 2 is the
  // starting point: it stays 2 without an error, becomes 3 with "boom" and 4 with an empty error
  // text, and stays 4 when the error is null.
  Json with_retry = pending("p1", "c1", "t");
  with_retry["retryCount"] = 2;
  with_retry["lastError"] = "timeout";

  // The members are filled by position. In a check, the "" between the expected value and a name
  // such as "id" is an empty error text, needed only so that the projected member can follow it.
  // Where a case expects a refusal, a later check often reads the row back: content sent along
  // with a bad readCount must not have been stored.
  const std::vector<CommandCase> cases = {
      {"pinned first, NULL last message last in its group",
       "",
       {upsert_convs(Json::array({conversation("a", false, "2024-01-02"), conversation("b", true),
                                  conversation("c", true, "2024-01-01"), conversation("d", false),
                                  conversation("e", false, "2024-01-03")}))},
       {{{"cache_get_conversations"}, Json::array({"c", "b", "e", "a", "d"}), "", "id"}}},
      {"a conversation reads back whole, in field order",
       "",
       {upsert_convs(Json::array({{{"participants", {{"b", 1}, {"a", nullptr}}},
                                   {"isArchived", true},
                                   {"id", "k"},
                                   {"type", "GROUP"},
                                   {"name", "Parents 6e A"},
                                   {"unreadCount", -1},
                                   {"isPinned", false},
                                   {"isMuted", true},
                                   {"createdAt", "2024-01-01"},
                                   {"updatedAt", "2024-01-02"},
                                   {"lastMessageSender", "Awa"}}}))},
       {{{"cache_get_conversations"},
         Json::parse(R"([{"id":"k","type":"GROUP","name":"Parents 6e A","lastMessageAt":null,)"
                     R"("lastMessageContent":null,"lastMessageSender":"Awa","unreadCount":-1,"isPinned":false,)"
                     R"("isMuted":true,"isArchived":true,"participants":{"a":null,"b":1},"createdAt":"2024-01-01",)"
                     R"("updatedAt":"2024-01-02"}])")}}},
      {"empty table and empty batch",
       "",
       {upsert_convs(Json::array())},
       {{{"cache_get_conversations"}, Json::array()}, {{"cache_init"}, nullptr}}},
      {"same id twice in a batch keeps the later one",
       "",
       {upsert_convs(Json::array({conversation("a"), conversation("a", true)}))},
       {{{"cache_get_conversations"}, Json::array({true}), "", "isPinned"}}},
      {"a batch whose second message breaks a foreign key stores nothing",
       "",
       {upsert_convs(c1)},
       {{upsert_msgs(Json::array({message("m1", "c1", "1"), message("m2", "nope", "2"), message("m3", "c1", "3")})),
         nullptr, "FOREIGN KEY constraint failed"},
        {page("c1", -1), Json::array()}}},
      {"replacing a conversation keeps its children",
       "",
       {upsert_convs(c1),
        upsert_msgs(three_msgs),
        {"cache_queue_pending_message", {{"message", pending("p", "c1", "t")}}},
        {"cache_set_sync_state",
         {{"syncState", {{"conversationId", "c1"}, {"lastSyncedAt", "t"}, {"messageCount", 3}}}}}},
       {{upsert_convs(Json::array({conversation("c1", true)})), nullptr},
        {page("c1", -1), Json::array({"m3", "m2", "m1"}), "", "id"},
        {pending_list(), Json::array({"p"}), "", "tempId"},
        {{"cache_get_sync_state", {{"conversationId", "c1"}}},
         {{"conversationId", "c1"}, {"lastCursor", nullptr}, {"lastSyncedAt", "t"}, {"messageCount", 3}}},
        {{"cache_get_conversations"}, Json::array({true}), "", "isPinned"}}},
      {"cursor: absent, null, empty text and a time",
       "",
       {upsert_convs(c1), upsert_msgs(three_msgs)},
       {{page("c1", 50), Json::array({"m3", "m2", "m1"}), "", "id"},
        {page("c1", 50, {{"beforeCursor", nullptr}}), Json::array({"m3", "m2", "m1"}), "", "id"},
        {page("c1", 50, {{"beforeCursor", ""}}), Json::array(), "", "id"},
        {page("c1", 50, {{"beforeCursor", "2024-01-03T09:00:00+00:00"}}), Json::array({"m2", "m1"}), "", "id"},
        {page("c1", 1, {{"beforeCursor", "2024-01-03"}}), Json::array({"m2"}), "", "id"},
        {page("other", 50), Json::array()}}},
      {"limits: negative, zero and bad values",
       "",
       {upsert_convs(c1), upsert_msgs(three_msgs)},
       {{page("c1", -1), Json::array({"m3", "m2", "m1"}), "", "id"},
        {page("c1", 0), Json::array()},
        {page("c1", 2.5), nullptr,
         "invalid args `limit` for command `cache_get_messages`: invalid type: floating point `2.5`, expected i32"},
        {page("c1", 3000000000LL), nullptr,
         "invalid args `limit` for command `cache_get_messages`: invalid value: integer `3000000000`, expected i32"},
        {{"cache_get_messages", {{"limit", 1}}},
         nullptr,
         "invalid args `conversationId` for command `cache_get_messages`: command cache_get_messages missing required "
         "key conversationId"}}},
      {"purge keeps the newest per conversation",
       "",
       {upsert_convs(Json::array({conversation("c1"), conversation("c2")})), upsert_msgs(three_msgs),
        upsert_msgs(Json::array({message("n1", "c2", "2024-01-05")}))},
       {{{"cache_purge_old_messages", {{"keepPerConversation", 3}}}, 0},
        {{"cache_purge_old_messages", {{"keepPerConversation", 1}}}, 2},
        {page("c1", -1), Json::array({"m3"}), "", "id"},
        {page("c2", -1), Json::array({"n1"}), "", "id"},
        {{"cache_purge_old_messages", {{"keepPerConversation", -4}}}, 2},
        {page("c1", -1), Json::array()}}},
      {"purge with 0 deletes every message",
       "",
       {upsert_convs(c1), upsert_msgs(three_msgs)},
       {{{"cache_purge_old_messages", {{"keepPerConversation", 0}}}, 3}}},
      {"upsert replaces the whole row",
       "",
       {upsert_convs(c1),
        upsert_msgs(three_msgs),
        {"cache_update_message", {{"messageId", "m1"}, {"updates", {{"localMediaPath", "/m/1"}}}}}},
       {{page("c1", 1, {{"beforeCursor", "2024-01-02"}}), Json::array({"/m/1"}), "", "localMediaPath"},
        {upsert_msgs(Json::array({three_msgs[0]})), nullptr},
        {page("c1", 1, {{"beforeCursor", "2024-01-02"}}), Json::array({nullptr}), "", "localMediaPath"}}},
      {"update: fields in table order, unknown keys ignored",
       "",
       {upsert_convs(c1), upsert_msgs(three_msgs)},
       {{{"cache_update_message",
          {{"messageId", "m1"},
           {"updates", {{"isDeleted", true}, {"content", "modifié"}, {"Content", "x"}, {"senderId", "u9"}}}}},
         nullptr},
        {page("c1", 1, {{"beforeCursor", "2024-01-02"}}), Json::array({"modifié"}), "", "content"},
        {page("c1", 1, {{"beforeCursor", "2024-01-02"}}), Json::array({true}), "", "isDeleted"},
        {page("c1", 1, {{"beforeCursor", "2024-01-02"}}), Json::array({false}), "", "isEdited"},
        {page("c1", 1, {{"beforeCursor", "2024-01-02"}}), Json::array({"u1"}), "", "senderId"},
        {{"cache_update_message", {{"messageId", "ghost"}, {"updates", {{"content", "x"}}}}}, nullptr},
        {{"cache_update_message", {{"messageId", "m1"}, {"updates", Json::object()}}}, nullptr},
        {{"cache_update_message", {{"messageId", "m1"}, {"updates", {{"unknown", 1}}}}}, nullptr}}},
      {"update: reactionsSummary stored in the record's form, paths cleared by null",
       "",
       {upsert_convs(c1), upsert_msgs(three_msgs)},
       {{{"cache_update_message",
          {{"messageId", "m3"},
           {"updates", {{"reactionsSummary", {{"b", 1}, {"a", 2}}}, {"localMediaPath", nullptr}, {"readCount", 4}}}}},
         nullptr},
        {page("c1", 1), Json::array({{{"a", 2}, {"b", 1}}}), "", "reactionsSummary"},
        {page("c1", 1), Json::array({4}), "", "readCount"}}},
      {"update: refused values leave the row readable and unchanged",
       "",
       {upsert_convs(c1), upsert_msgs(three_msgs)},
       {{{"cache_update_message", {{"messageId", "m3"}, {"updates", nullptr}}},
         nullptr,
         "updates must be a JSON object"},
        {{"cache_update_message", {{"messageId", "m3"}, {"updates", Json::array({1})}}},
         nullptr,
         "updates must be a JSON object"},
        {{"cache_update_message", {{"messageId", "m3"}}},
         nullptr,
         "invalid args `updates` for command `cache_update_message`: command cache_update_message missing required key "
         "updates"},
        {{"cache_update_message", {{"messageId", "m3"}, {"updates", {{"content", "x"}, {"readCount", "beaucoup"}}}}},
         nullptr,
         "invalid value for `readCount` in updates: string \"beaucoup\", expected i32 or a boolean"},
        {{"cache_update_message", {{"messageId", "m3"}, {"updates", {{"reactionCount", 2.5}}}}},
         nullptr,
         "invalid value for `reactionCount` in updates: floating point `2.5`, expected i32 or a boolean"},
        {{"cache_update_message", {{"messageId", "m3"}, {"updates", {{"isEdited", 4294967296LL}}}}},
         nullptr,
         "invalid value for `isEdited` in updates: integer `4294967296`, expected i32 or a boolean"},
        {{"cache_update_message", {{"messageId", "m3"}, {"updates", {{"reactionsSummary", "pas du JSON"}}}}},
         nullptr,
         "invalid value for `reactionsSummary` in updates: string \"pas du JSON\" is not JSON text"},
        {{"cache_update_message", {{"messageId", "m3"}, {"updates", {{"content", nullptr}}}}},
         nullptr,
         "NOT NULL constraint failed: messages.content"},
        {page("c1", 1), Json::array({"bonjour m3"}), "", "content"}}},
      {"update: values that read back are still accepted",
       "",
       {upsert_convs(c1), upsert_msgs(three_msgs)},
       {{{"cache_update_message",
          {{"messageId", "m3"}, {"updates", {{"isEdited", 1}, {"readCount", true}, {"reactionsSummary", "[1, 2]"}}}}},
         nullptr},
        {page("c1", 1), Json::array({true}), "", "isEdited"},
        {page("c1", 1), Json::array({1}), "", "readCount"},
        {page("c1", 1), Json::array({Json::array({1, 2})}), "", "reactionsSummary"},
        // A JSON text is stored as given but answered in the record's form.
        {{"cache_update_message", {{"messageId", "m3"}, {"updates", {{"reactionsSummary", R"({"b":1,"a":2})"}}}}},
         nullptr},
        {page("c1", 1), Json::array({Json::parse(R"({"a":2,"b":1})")}), "", "reactionsSummary"}}},
      {"outbox: foreign key, replace whole row, listing by conversation",
       "",
       {upsert_convs(Json::array({conversation("c1"), conversation("")})),
        {"cache_queue_pending_message", {{"message", pending("p1", "c1", "2024-01-01T09:00:00+01:00")}}},
        {"cache_queue_pending_message", {{"message", pending("p2", "c1", "2024-01-01T08:30:00+00:00")}}},
        {"cache_queue_pending_message", {{"message", pending("p3", "", "2024-01-02")}}}},
       {{{"cache_queue_pending_message", {{"message", pending("px", "nope", "t")}}},
         nullptr,
         "FOREIGN KEY constraint failed"},
        {pending_list(), Json::array({"p2", "p1", "p3"}), "", "tempId"},
        {pending_list({{"conversationId", nullptr}}), Json::array({"p2", "p1", "p3"}), "", "tempId"},
        {pending_list({{"conversationId", ""}}), Json::array({"p3"}), "", "tempId"},
        {pending_list({{"conversationId", "c1"}}), Json::array({"p2", "p1"}), "", "tempId"},
        {{"cache_queue_pending_message", {{"message", with_retry}}}, nullptr},
        {pending_list({{"conversationId", "c1"}}), Json::array({"p2", "p1"}), "", "tempId"},
        {pending_list({{"conversationId", "c1"}}), Json::array({0, 2}), "", "retryCount"},
        {pending_list({{"conversationId", "c1"}}), Json::array({"2024-01-01T08:30:00+00:00", "t"}), "", "createdAt"},
        {{"cache_delete_pending_message", {{"tempId", "p2"}}}, nullptr},
        {{"cache_delete_pending_message", {{"tempId", "ghost"}}}, nullptr},
        {pending_list(), Json::array({"p3", "p1"}), "", "tempId"}}},
      {"outbox: retry counting, the empty text counts as an error",
       "",
       {upsert_convs(c1), {"cache_queue_pending_message", {{"message", with_retry}}}},
       {{{"cache_update_pending_status", {{"tempId", "p1"}, {"status", "SENDING"}}}, nullptr},
        {pending_list(), Json::array({2}), "", "retryCount"},
        {pending_list(), Json::array({nullptr}), "", "lastError"},
        {{"cache_update_pending_status", {{"tempId", "p1"}, {"status", "failed"}, {"error", "boom"}}}, nullptr},
        {pending_list(), Json::array({3}), "", "retryCount"},
        {pending_list(), Json::array({"boom"}), "", "lastError"},
        {{"cache_update_pending_status", {{"tempId", "p1"}, {"status", "x y"}, {"error", ""}}}, nullptr},
        {pending_list(), Json::array({4}), "", "retryCount"},
        {pending_list(), Json::array({""}), "", "lastError"},
        {pending_list(), Json::array({"x y"}), "", "status"},
        {{"cache_update_pending_status", {{"tempId", "p1"}, {"status", "SENT"}, {"error", nullptr}}}, nullptr},
        {pending_list(), Json::array({4}), "", "retryCount"},
        {{"cache_update_pending_status", {{"tempId", "ghost"}, {"status", "SENT"}, {"error", "e"}}}, nullptr}}},
      {"sync state: absent, stored, replaced, exact match, foreign key",
       "",
       {upsert_convs(c1)},
       {{{"cache_get_sync_state", {{"conversationId", "c1"}}}, nullptr},
        {{"cache_set_sync_state", {{"syncState", Json::array({"c1", "cur-1", "2024-01-01", 10})}}}, nullptr},
        {{"cache_get_sync_state", {{"conversationId", "c1"}}},
         {{"conversationId", "c1"}, {"lastCursor", "cur-1"}, {"lastSyncedAt", "2024-01-01"}, {"messageCount", 10}}},
        {{"cache_set_sync_state",
          {{"syncState", {{"conversationId", "c1"}, {"lastSyncedAt", "2024-02-01"}, {"messageCount", -1}}}}},
         nullptr},
        {{"cache_get_sync_state", {{"conversationId", "c1"}}},
         {{"conversationId", "c1"}, {"lastCursor", nullptr}, {"lastSyncedAt", "2024-02-01"}, {"messageCount", -1}}},
        {{"cache_get_sync_state", {{"conversationId", "C1"}}}, nullptr},
        {{"cache_get_sync_state", {{"conversationId", " c1"}}}, nullptr},
        {{"cache_set_sync_state", {{"syncState", Json::array({"nope", nullptr, "t", 1})}}},
         nullptr,
         "FOREIGN KEY constraint failed"}}},
      {"media purge at 1000 deletes the oldest",
       kThreeMedia,
       {},
       {{media_purge(1000), 1}, {{"cache_purge_media", {{"maxSizeBytes", 1000}}}, 0}}},
      {"media purge at 500 leaves exactly 500", kThreeMedia, {}, {{media_purge(500), 2}}},
      {"media purge at 499 deletes all three", kThreeMedia, {}, {{media_purge(499), 3}}},
      {"media purge at the total deletes nothing", kThreeMedia, {}, {{media_purge(1200), 0}}},
      {"media purge at INT64_MIN deletes all without overflow",
       kThreeMedia,
       {},
       {{media_purge(std::numeric_limits<std::int64_t>::min()), 3}}},
      {"media purge at INT64_MAX deletes nothing",
       kThreeMedia,
       {},
       {{media_purge(std::numeric_limits<std::int64_t>::max()), 0}}},
      {"media purge on an empty table", "", {}, {{media_purge(-1), 0}}},
      {"media purge at 0 keeps later zero-size records",
       kThreeMedia + "INSERT INTO media_cache (url, local_path, size_bytes, last_accessed_at, created_at) VALUES "
                     "('https://f/zero-late', '/m/z', 0, '2024-02-01', 't'), ('https://f/zero-early', '/m/e', 0, "
                     "'2023-12-01', 't');",
       {},
       {{media_purge(0), 4}}},
      {"media purge refuses a limit outside i64",
       "",
       {},
       {{media_purge(9223372036854775808ULL), nullptr,
         "invalid args `maxSizeBytes` for command `cache_purge_media`: invalid value: integer `9223372036854775808`, "
         "expected i64"},
        {media_purge(1e3), nullptr,
         "invalid args `maxSizeBytes` for command `cache_purge_media`: invalid type: floating point `1000.0`, expected "
         "i64"}}},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new database for each case, so cases cannot see one another's rows and their order does
    // not matter.
    CacheDb cache;
    // Runs before the setup steps, so a step already finds these rows.
    if (!c.sql.empty()) cache.exec(c.sql);
    for (const auto& s : c.setup) {
      auto out = cache.call(s.command, s.args);
      // Ends the whole test, not just this case: checks on a half-prepared database would report
      // misleading differences.
      ASSERT_TRUE(out.ok) << s.command << " " << s.args.dump() << ": " << out.error();
    }
    for (const auto& check : c.checks) {
      SCOPED_TRACE(check.step.command + " " + check.step.args.dump());
      auto out = cache.call(check.step.command, check.step.args);
      // A refused call has no result to compare. The loop goes on to the next check, because the
      // following ones may verify that the refusal changed nothing.
      if (!check.error.empty()) {
        EXPECT_FALSE(out.ok) << out.value.dump();
        EXPECT_EQ(out.error(), check.error);
        continue;
      }
      // Stops here on a failure, since the answer would have no value to project or compare.
      ASSERT_TRUE(out.ok) << out.error();
      Json got = check.project.empty() ? out.value : project(out.value, check.project);
      EXPECT_EQ(got, check.expected) << got.dump();
    }
  }
}

// SQLite calls this as each traced statement starts, with the prepared statement in the third
// argument. sqlite3_sql gives its text with the ? marks still in place, so a value pasted into the
// SQL would show up while a bound one does not.
int trace_statement(unsigned, void* ctx, void* stmt, void*) {
  auto* seen = static_cast<std::vector<std::string>*>(ctx);
  // Copied into a string because SQLite owns the text and frees it together with the statement.
  seen->push_back(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
  return 0;
}

// Checks both halves of the rule: the text of the UPDATE comes from a fixed list of columns, and
// the caller's keys and values cannot change it.
TEST(CacheCommands, UpdateSqlNamesOnlyFixedColumnsAndBindsEveryValue) {
  CacheDb cache;
  cache.ok("cache_upsert_conversations", {{"conversations", Json::array({conversation("c1")})}});
  cache.ok("cache_upsert_messages", {{"messages", Json::array({message("m1", "c1", "1"), message("m2", "c1", "2")})}});
  std::vector<std::string> seen;
  // The trace is set on the connection that the commands themselves use, and only after the rows
  // are stored, so the list holds nothing but the statements of the updates.
  ASSERT_TRUE(cache.state()
                  .with_connection([&](sqlite3* db) -> Status {
                    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, trace_statement, &seen);
                    return ok_status();
                  })
                  .ok());
  // One key and one value contain SQL. The key is not a known field and is skipped, while the
  // value belongs to content and has to be stored letter for letter.
  const Json updates = {
      {"isDeleted", true}, {"content = 'pwned', read_count", 9}, {"content", "x'); DROP TABLE messages; --"}};
  // The id is bound as well. Read as SQL it would match all rows; as a plain value it matches
  // none, and an update of no row still succeeds.
  cache.ok("cache_update_message", {{"messageId", "m1' OR '1'='1"}, {"updates", updates}});
  cache.ok("cache_update_message", {{"messageId", "m1"}, {"updates", updates}});
  (void)cache.state().with_connection([](sqlite3* db) -> Status {
    // Tracing ends before the list is counted and before the page is read, since that SELECT would
    // otherwise be added to it.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return ok_status();
  });
  // Each update runs as one statement, with no separate query before or after it.
  ASSERT_EQ(seen.size(), 2u);
  // content stands before is_deleted although the caller gave isDeleted first: the order follows
  // the table, not the JSON object.
  EXPECT_EQ(seen[0], "UPDATE messages SET content = ?, is_deleted = ? WHERE id = ?");
  Json page = cache.ok("cache_get_messages", {{"conversationId", "c1"}, {"limit", -1}});
  // The newer m2 comes first and is unchanged, so the id with SQL in it touched nothing. The
  // messages table still exists, and m1 holds the hostile text as ordinary content.
  EXPECT_EQ(project(page, "content"), Json::array({"bonjour m2", "x'); DROP TABLE messages; --"}));
  EXPECT_EQ(project(page, "isDeleted"), Json::array({false, true}));
}

// Arrays nested `depth` deep, as JSON text.
std::string nested_arrays(std::size_t depth) {
  // A depth of 2 gives [[]], so the innermost array is empty and the text has twice as many
  // characters as levels.
  return std::string(depth, '[') + std::string(depth, ']');
}

// A value nested far deeper than any record holds once exhausted a worker's
// stack in the JSON copies; it is refused at decoding, and the limit sits
// exactly at 128 levels of the argument value.
TEST(CacheCommands, DeeplyNestedArgumentsAreRefusedBeforeTheyReachTheBody) {
  CacheDb cache;
  cache.ok("cache_upsert_conversations", {{"conversations", Json::array({conversation("c1")})}});
  cache.ok("cache_upsert_messages", {{"messages", Json::array({message("m1", "c1", "1")})}});
  struct Case {
    std::string command;
    std::string args;   // JSON text: a deep value cannot be built by copying
    std::string error;  // empty: accepted
  };
  // Stops right where the value of participants begins, so a nested array and the closing }]}
  // complete it. The other members are present and well formed, which leaves the depth as the only
  // reason to refuse.
  const std::string conv_head =
      R"({"conversations":[{"id":"c2","type":"GROUP","unreadCount":0,"isPinned":false,"isMuted":false,)"
      R"("isArchived":false,"createdAt":"a","updatedAt":"b","participants":)";
  const std::vector<Case> cases = {
      // updates (1) + reactionsSummary arrays: 128 levels in all, then 129.
      {"cache_update_message", R"({"messageId":"m1","updates":{"reactionsSummary":)" + nested_arrays(127) + "}}", ""},
      {"cache_update_message", R"({"messageId":"m1","updates":{"reactionsSummary":)" + nested_arrays(128) + "}}",
       "invalid args `updates` for command `cache_update_message`: recursion limit exceeded"},
      {"cache_upsert_conversations", conv_head + nested_arrays(200000) + "}]}",
       "invalid args `conversations` for command `cache_upsert_conversations`: recursion limit exceeded"},
      {"cache_get_pending_messages", R"({"conversationId":)" + nested_arrays(200000) + "}",
       "invalid args `conversationId` for command `cache_get_pending_messages`: recursion limit exceeded"},
  };
  for (const auto& c : cases) {
    // The label is cut because two of the argument texts hold 400000 brackets.
    SCOPED_TRACE(c.command + " " + c.args.substr(0, 80));
    auto out = cache.call(c.command, Json::parse(c.args));
    if (c.error.empty()) {
      EXPECT_TRUE(out.ok) << out.error();
    } else {
      EXPECT_FALSE(out.ok);
      EXPECT_EQ(out.error(), c.error);
    }
  }
  // The accepted value was stored whole and reads back.
  Json page = cache.ok("cache_get_messages", {{"conversationId", "c1"}, {"limit", -1}});
  ASSERT_EQ(page.size(), 1u);
  // The updates object is level 1 and the arrays are levels 2 to 128, so 127 of them are the
  // deepest value accepted. Comparing the text shows that no level was lost on the way in or out.
  EXPECT_EQ(page[0]["reactionsSummary"].dump(), nested_arrays(127));
  // The refused batch did not store c2.
  EXPECT_EQ(cache.ok("cache_get_conversations").size(), 1u);
}

// The case table above checks how many records a purge deletes; this one checks which ones stay.
TEST(CacheCommands, MediaPurgeTakesTheLeastRecentlyUsedAndLeavesFiles) {
  // Each pair holds a limit and the addresses that must remain, from the oldest access to the
  // newest.
  const std::vector<std::pair<std::int64_t, std::vector<std::string>>> cases = {
      {1000, {"https://f/mid", "https://f/new"}},
      {500, {"https://f/new"}},
      {499, {}},
  };
  for (const auto& [limit, left] : cases) {
    SCOPED_TRACE(limit);
    CacheDb cache;
    cache.exec(kThreeMedia);
    auto file = cache.file().parent_path() / "kept.bin";
    { std::ofstream(file) << "x"; }
    cache.ok("cache_purge_media", {{"maxSizeBytes", limit}});
    // group_concat over no rows gives NULL, which COALESCE turns into an empty text, so the case
    // with nothing left can be compared like the others. The inner query puts the rows in the
    // order in which the expected text is built.
    std::string rows = cache.scalar(
        "SELECT COALESCE(group_concat(url, ' '), '') FROM (SELECT url FROM media_cache ORDER BY last_accessed_at)");
    std::string expected;
    // A space goes before each address but the first, to match the separator in the query.
    for (const auto& u : left) expected += (expected.empty() ? "" : " ") + u;
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(std::filesystem::exists(file));
  }
}

// Follows one database from empty to filled to cleared, and then shows that it can still be used.
TEST(CacheCommands, StatsCountEveryTableAndClearAllEmptiesThem) {
  CacheDb cache;
  Json fresh = cache.ok("cache_get_stats");
  ASSERT_EQ(fresh.size(), 5u);
  EXPECT_EQ(fresh["conversationsCount"], 0);
  EXPECT_EQ(fresh["messagesCount"], 0);
  EXPECT_EQ(fresh["pendingCount"], 0);
  EXPECT_EQ(fresh["mediaCacheSizeBytes"], 0);
  // The tables themselves take up pages, so the size is above zero before any row is stored.
  EXPECT_GT(fresh["dbSizeBytes"].get<std::int64_t>(), 0);
  // The size is the page count times the page size as SQLite reports them, which need not equal
  // the file's length on disk while pages are still in the write-ahead log.
  EXPECT_EQ(fresh["dbSizeBytes"].get<std::int64_t>(),
            std::stoll(cache.scalar("SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()")));

  cache.ok("cache_upsert_conversations", {{"conversations", Json::array({conversation("c1"), conversation("c2")})}});
  cache.ok("cache_upsert_messages",
           {{"messages", Json::array({message("m1", "c1", "1"), message("m2", "c2", "2"), message("m3", "c2", "3")})}});
  cache.ok("cache_queue_pending_message", {{"message", pending("p1", "c1", "t")}});
  // The record is given as an array, so its members go by position: conversation, cursor, sync
  // time and message count.
  cache.ok("cache_set_sync_state", {{"syncState", Json::array({"c1", nullptr, "t", 3})}});
  cache.exec(kThreeMedia);
  // Neither table is part of the statistics. They get rows so that the check after clearing is not
  // true from the start.
  cache.exec("INSERT INTO preferences VALUES ('theme', 'dark'); INSERT INTO metadata VALUES ('v', '1');");
  Json full = cache.ok("cache_get_stats");
  Json counts = full;
  // The size depends on how many pages SQLite uses, so it is taken out before the exact
  // comparison.
  counts.erase("dbSizeBytes");
  // Comparing the text rather than the values also fixes the order of the members. The media
  // figure is a sum of bytes, 400 + 300 + 500, not a count of records.
  EXPECT_EQ(counts.dump(), R"({"conversationsCount":2,"messagesCount":3,"pendingCount":1,"mediaCacheSizeBytes":1200})");
  auto it = full.begin();
  // The removed member is checked for its place here: it has to be the fifth and last.
  std::advance(it, 4);
  EXPECT_EQ(it.key(), "dbSizeBytes");

  EXPECT_EQ(cache.ok("cache_clear_all"), nullptr);
  for (const char* table :
       {"conversations", "messages", "pending_messages", "sync_state", "media_cache", "preferences", "metadata"}) {
    EXPECT_EQ(cache.scalar(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
  }
  // An unknown sync state is answered as null and not as an error, so a cleared one looks as if it
  // had never been set.
  EXPECT_EQ(cache.ok("cache_get_sync_state", {{"conversationId", "c1"}}), nullptr);
  // The schema stays: every command works again.
  EXPECT_EQ(cache.ok("cache_clear_all"), nullptr);
  // Initialising again after a clear must succeed on the tables already there.
  EXPECT_EQ(cache.ok("cache_init"), nullptr);
  cache.ok("cache_upsert_conversations", {{"conversations", Json::array({conversation("c1")})}});
  EXPECT_EQ(cache.ok("cache_get_stats")["conversationsCount"], 1);
}

// SQLite's SUM over integers fails with "integer overflow" when the total leaves 64 bits, and both
// commands pass that error on. The two sizes are the largest 64-bit value and 1.
TEST(CacheCommands, MediaSumOverflowFailsStatsAndPurgeWithoutDeleting) {
  CacheDb cache;
  cache.exec(
      "INSERT INTO media_cache (url, local_path, size_bytes, last_accessed_at, created_at) VALUES "
      "('a', 'p', 9223372036854775807, 't', 't'), ('b', 'p', 1, 't', 't')");
  EXPECT_EQ(cache.fails("cache_get_stats"), "integer overflow");
  // A limit of 0 would normally delete both records, but the failing sum comes first and the
  // command ends before it deletes anything.
  EXPECT_EQ(cache.fails("cache_purge_media", {{"maxSizeBytes", 0}}), "integer overflow");
  EXPECT_EQ(cache.scalar("SELECT COUNT(*) FROM media_cache"), "2");
}

// The stamp is internal to the table: one value for a whole batch, and not a member of the
// answered records.
TEST(CacheCommands, UpsertStampsOneSyncedAtPerBatchAndNeverAnswersIt) {
  CacheDb cache;
  cache.ok("cache_upsert_conversations",
           {{"conversations", Json::array({conversation("a"), conversation("b"), conversation("c")})}});
  // A time taken separately for each row could give more than one value here.
  EXPECT_EQ(cache.scalar("SELECT COUNT(DISTINCT synced_at) FROM conversations"), "1");
  std::string stamp = cache.scalar("SELECT synced_at FROM conversations LIMIT 1");
  // The fraction has 0, 3, 6 or 9 digits, depending on the instant, so the pattern has to accept
  // each of these forms; the offset is written as +00:00, not as Z.
  EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
      << stamp;
  Json list = cache.ok("cache_get_conversations");
  ASSERT_EQ(list.size(), 3u);
  // The size catches an extra member under any name, while the next check names the one to keep
  // out.
  EXPECT_EQ(list[0].size(), 13u);
  EXPECT_FALSE(list[0].contains("syncedAt"));
}

// The fraction is written in groups of three digits and only as far as needed: 1500 ms ends in
// .500, 1001 microseconds in .001001, and a whole second has no fraction at all.
TEST(CacheCommands, Rfc3339TextsUseTheFewestFractionDigits) {
  using namespace std::chrono;
  const system_clock::time_point epoch{};
  // Offsets from 1970-01-01 in UTC. The last one falls on a leap day, in the final second before
  // March.
  const std::vector<std::pair<nanoseconds, std::string>> cases = {
      {nanoseconds(0), "1970-01-01T00:00:00+00:00"},
      {milliseconds(1), "1970-01-01T00:00:00.001+00:00"},
      {milliseconds(1500), "1970-01-01T00:00:01.500+00:00"},
      {microseconds(1), "1970-01-01T00:00:00.000001+00:00"},
      {microseconds(1001), "1970-01-01T00:00:00.001001+00:00"},
      {nanoseconds(1), "1970-01-01T00:00:00.000000001+00:00"},
      {seconds(1709251199) + nanoseconds(123456789), "2024-02-29T23:59:59.123456789+00:00"},
  };
  for (const auto& [offset, text] : cases) {
    // The explicit cast is needed because nanoseconds do not convert by themselves to a clock with
    // a coarser tick.
    auto r = db::rfc3339_utc(epoch + duration_cast<system_clock::duration>(offset));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, text);
  }
  // A time before 1970 is refused with an error instead of being written as a date.
  EXPECT_FALSE(db::rfc3339_utc(epoch - seconds(1)).ok());
}

// Eight threads write and read through the same state. This checks that whole commands take turns
// on the connection, so that no reader sees the middle of another thread's batch.
TEST(CacheCommands, ConcurrentCallsAreSerialisedOnTheOneConnection) {
  CacheDb cache;
  cache.ok("cache_upsert_conversations", {{"conversations", Json::array({conversation("c1")})}});
  std::vector<std::thread> threads;
  // Atomic because the threads add to it at the same time; the total is checked once, after they
  // have all ended.
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        // The ids combine thread, round and position, so no message replaces another and the final
        // count can be exact.
        Json batch = Json::array();
        for (int k = 0; k < 5; ++k)
          batch.push_back(
              message("t" + std::to_string(t) + "-" + std::to_string(i) + "-" + std::to_string(k), "c1", "2024-01-01"));
        if (!cache.call("cache_upsert_messages", {{"messages", batch}}).ok) ++failures;
        // Reads without a limit, so the size is the number of messages stored so far. Batches hold
        // five, so a size such as 13 would mean that a batch was seen half written.
        auto page = cache.call("cache_get_messages", {{"conversationId", "c1"}, {"limit", -1}});
        // A reader sees whole batches only.
        if (!page.ok || page.value.size() % 5 != 0) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  // 8 threads with 20 batches of 5 make 800 messages; fewer would mean that a batch was lost
  // although its call answered success.
  EXPECT_EQ(cache.ok("cache_get_stats")["messagesCount"], 8 * 20 * 5);
}

}  // namespace
}  // namespace belvaren
