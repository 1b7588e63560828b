// The cached records: reading their two JSON forms, their stored form and
// their rows read back, through the commands that carry them.
#include <gtest/gtest.h>

#include "db/records.hpp"
#include "test_cache_support.hpp"

namespace belvaren {
namespace {

using test::CacheDb;

// Tells decode which record type to read, so one table of cases can mix all four types. A new
// record type needs an enumerator here and a branch in decode.
enum class Rec { Conversation, Message, Pending, Sync };

// Reads v as the type that kind names and writes the result straight back to JSON. A case
// therefore sees either the reader's error text or the written form, never the C++ struct, and a
// member it looks at has passed through both directions.
Result<Json> decode(Rec kind, const Json& v) {
  // Each record type has its own Result type, so this generic lambda is instantiated once per
  // branch and brings them all to Result<Json>. A failed read passes its error on unchanged, and
  // only a successful one is dereferenced.
  auto as_json = [](auto r) -> Result<Json> {
    if (!r) return std::move(r).take_error();
    return db::record_to_json(*r);
  };
  switch (kind) {
    case Rec::Conversation:
      return as_json(db::record_from_json<db::CachedConversation>(v));
    case Rec::Message:
      return as_json(db::record_from_json<db::CachedMessage>(v));
    case Rec::Pending:
      return as_json(db::record_from_json<db::PendingMessage>(v));
    case Rec::Sync:
      return as_json(db::record_from_json<db::SyncState>(v));
  }
  // Every enumerator returns inside the switch, so this is reached only by a value outside the
  // enum. It also gives the function a return on each path.
  return err("?");
}

// Returns a copy of base with the top-level members in changes set or removed. The text "<drop>"
// marks a removal, because null has to stay usable as a real value: {"sender": "<drop>"} erases
// the key, while {"sender": null} keeps it with a null. Since base is taken by value, the shared
// good records stay as they were for the next case. A nested value is replaced whole, not merged.
Json with(Json base, const Json& changes) {
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (it.value().is_string() && it.value() == "<drop>")
      base.erase(it.key());
    else
      base[it.key()] = it.value();
  }
  return base;
}

// One input and its expected outcome. An empty error means the input must be accepted, and then
// field and value are checked; a refused case leaves both out. The value is compared as dumped
// text, so that 12 and 12.0, or null and "null", count as different.
struct CodecCase {
  std::string what;
  Rec kind;
  Json input;
  std::string error = {};  // empty: accepted
  std::string field = {};  // when accepted, the member to look at
  std::string value = {};  // ... and its JSON text in the written form
};

// Nearly every case takes a good record and changes only what it tests, so the expected error has
// one cause. Where two faults are present, the case fixes which is reported. Wrong values come
// before missing fields, and among wrong values the smaller key wins: createdAt 5 is reported
// before isPinned "yes". Among missing fields the record's field order decides, so type is named
// before createdAt although it sorts after it.
TEST(CacheRecords, ReadingFollowsTypesRangesFormsAndKeyOrder) {
  const Json conv = test::conversation("c1");
  const Json msg = test::message("m1", "c1", "2024-01-01T10:00:00+00:00");
  // The array form has no names, so position decides: conversationId, lastCursor, lastSyncedAt,
  // messageCount. An absent cursor still needs its null, since leaving it out would shift the
  // later values and make the length wrong.
  const Json sync_array = Json::array({"c1", nullptr, "2024-01-01T00:00:00+00:00", 7});
  // The integer cases sit just past the limits: i32 ends at 2147483647 and -2147483648, i64 at
  // 9223372036854775807. The ULL suffix is needed for 9223372036854775808, which does not fit a
  // signed 64-bit integer. A number written with an exponent or a fraction counts as floating
  // point even when its value is whole, so both 3.0 and 1e3 are refused for a count, while the
  // integer 12 is accepted for a real and written as 12.0.
  const std::vector<CodecCase> cases = {
      // optional fields
      {"conversation without optional texts", Rec::Conversation, with(conv, {{"lastMessageAt", "<drop>"}}), "", "name",
       "null"},
      {"absent lastMessageAt", Rec::Conversation, with(conv, {{"lastMessageAt", "<drop>"}}), "", "lastMessageAt",
       "null"},
      {"sender missing", Rec::Message, with(msg, {{"sender", "<drop>"}}), "missing field `sender`"},
      {"sender null is a value", Rec::Message, with(msg, {{"sender", nullptr}}), "", "sender", "null"},
      {"optional JSON null is absent", Rec::Message, with(msg, {{"attachments", nullptr}}), "", "attachments", "null"},
      {"null for required text", Rec::Message, with(msg, {{"content", nullptr}}),
       "invalid type: null, expected a string"},
      // integers
      {"3.0 is no integer", Rec::Conversation, with(conv, {{"unreadCount", 3.0}}),
       "invalid type: floating point `3.0`, expected i32"},
      {"1e3 is no integer", Rec::Conversation, with(conv, {{"unreadCount", Json::parse("1e3")}}),
       "invalid type: floating point `1000.0`, expected i32"},
      {"above i32", Rec::Conversation, with(conv, {{"unreadCount", 2147483648LL}}),
       "invalid value: integer `2147483648`, expected i32"},
      {"below i32", Rec::Conversation, with(conv, {{"unreadCount", -2147483649LL}}),
       "invalid value: integer `-2147483649`, expected i32"},
      {"negative count", Rec::Conversation, with(conv, {{"unreadCount", -1}}), "", "unreadCount", "-1"},
      {"string count", Rec::Pending, with(test::pending("p", "c1", "t"), {{"retryCount", "2"}}),
       "invalid type: string \"2\", expected i32"},
      {"i64 at its top", Rec::Message, with(msg, {{"fileSize", 9223372036854775807LL}}), "", "fileSize",
       "9223372036854775807"},
      {"above i64", Rec::Message, with(msg, {{"fileSize", 9223372036854775808ULL}}),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {"negative size", Rec::Message, with(msg, {{"fileSize", -1}}), "", "fileSize", "-1"},
      {"width fraction", Rec::Message, with(msg, {{"fileWidth", 2.5}}),
       "invalid type: floating point `2.5`, expected i32"},
      // reals and flags
      {"12 comes back as 12.0", Rec::Message, with(msg, {{"fileDuration", 12}}), "", "fileDuration", "12.0"},
      {"real kept exactly", Rec::Pending, with(test::pending("p", "c1", "t"), {{"fileDuration", 0.1}}), "",
       "fileDuration", "0.1"},
      {"real refuses text", Rec::Message, with(msg, {{"fileDuration", "12"}}),
       "invalid type: string \"12\", expected f64"},
      {"flag 1 refused", Rec::Conversation, with(conv, {{"isPinned", 1}}),
       "invalid type: integer `1`, expected a boolean"},
      {"flag true", Rec::Conversation, with(conv, {{"isPinned", true}}), "", "isPinned", "true"},
      // keys
      {"key case matters", Rec::Message, with(msg, {{"id", "<drop>"}, {"Id", "m1"}}), "missing field `id`"},
      {"first missing in field order", Rec::Conversation, with(conv, {{"type", "<drop>"}, {"createdAt", "<drop>"}}),
       "missing field `type`"},
      {"value errors in ascending key order", Rec::Conversation, with(conv, {{"isPinned", "yes"}, {"createdAt", 5}}),
       "invalid type: integer `5`, expected a string"},
      {"value error before missing field", Rec::Conversation, with(conv, {{"updatedAt", 5}, {"id", "<drop>"}}),
       "invalid type: integer `5`, expected a string"},
      {"extra key ignored", Rec::Conversation, with(conv, {{"extra", Json::array({1, 2})}}), "", "id", "\"c1\""},
      {"participants sorted", Rec::Conversation,
       with(conv, {{"participants", Json::parse(R"({"b":1,"a":[true,null]})")}}), "", "participants",
       R"({"a":[true,null],"b":1})"},
      // forms
      {"sync state as array", Rec::Sync, sync_array, "", "messageCount", "7"},
      {"array of five", Rec::Sync, Json::array({"c1", nullptr, "t", 7, "x"}),
       "invalid length 5, expected fewer elements in array"},
      {"array of three", Rec::Sync, Json::array({"c1", nullptr, "t"}),
       "invalid length 3, expected struct SyncState with 4 elements"},
      {"empty array", Rec::Conversation, Json::array(),
       "invalid length 0, expected struct CachedConversation with 13 elements"},
      {"array element of wrong type", Rec::Sync, Json::array({"c1", 5, "t", 7}),
       "invalid type: integer `5`, expected a string"},
      {"array needs null for absent", Rec::Sync, Json::array({"c1", nullptr, "t", 7}), "", "lastCursor", "null"},
      {"a string is no record", Rec::Pending, Json("x"), "invalid type: string \"x\", expected struct PendingMessage"},
      {"null is no record", Rec::Message, Json(nullptr), "invalid type: null, expected struct CachedMessage"},
  };
  // An ASSERT that fails returns from the whole test, so the cases after it do not run; the trace
  // names the case that stopped it. A failing EXPECT lets the loop go on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = decode(c.kind, c.input);
    if (!c.error.empty()) {
      ASSERT_FALSE(r.ok()) << r->dump();
      EXPECT_EQ(r.error(), c.error);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error();
    // This check has to come before the lookup below. On a non-const object, operator[] adds a
    // missing key with a null value, so a member left out of the written form would otherwise pass
    // the cases that expect null.
    ASSERT_TRUE(r->contains(c.field));
    EXPECT_EQ((*r)[c.field].dump(), c.value);
  }
}

// The comparison is on the whole text, so a moved, renamed or omitted member fails it. Absent
// optional fields must appear as null, and non-ASCII text such as the à is written as it is, not
// escaped. The positional form depends on this same order.
TEST(CacheRecords, WrittenFormHasEveryFieldInTableOrder) {
  auto r = db::record_from_json<db::PendingMessage>(test::pending("p1", "c1", "t"));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(db::record_to_json(*r).dump(),
            R"({"tempId":"p1","conversationId":"c1","content":"à envoyer","type":"TEXT","replyToId":null,)"
            R"("localFilePath":null,"fileName":null,"fileMimeType":null,"fileWidth":null,"fileHeight":null,)"
            R"("fileDuration":null,"attachments":null,"caption":null,"createdAt":"t","status":"QUEUED",)"
            R"("retryCount":0,"lastError":null})");
  // Filled directly in member order, without the reader, so this half tests the writer alone.
  db::SyncState s{"c1", std::nullopt, "t", 1};
  EXPECT_EQ(db::record_to_json(s).dump(),
            R"({"conversationId":"c1","lastCursor":null,"lastSyncedAt":"t","messageCount":1})");
}

// Keys are sorted at every depth, including in objects inside arrays, while array elements keep
// their order. In the first input z moves behind a, and the inner d and c change places.
TEST(CacheRecords, JsonTextIsCompactSortedAndNullWhenUnwritable) {
  EXPECT_EQ(db::json_text(Json::parse(R"({ "z": {"b": 1, "a": 2}, "a": [ {"d":1,"c":2} ] })")),
            R"({"a":[{"c":2,"d":1}],"z":{"a":2,"b":1}})");
  EXPECT_EQ(db::json_text(Json(nullptr)), "null");
  EXPECT_EQ(db::json_text(Json("\xff")), "null");  // not UTF-8: the writer fails
  // The writer works again after a failure.
  EXPECT_EQ(db::json_text(Json{{"b", "é"}, {"a", 1}}), R"({"a":1,"b":"é"})");
  // An absent value stays absent and does not become the text "null", which is what json_text
  // gives for a JSON null just above.
  EXPECT_EQ(db::optional_json_text(std::nullopt), std::nullopt);
}

// Follows one message from the fixture through the upsert command into its table, looks at the raw
// columns, then reads it back with the get command. Checking the columns separately matters,
// because a writer and a reader that shared the same mistake would still round-trip.
TEST(CacheRecords, FullMessageRoundTripsThroughTheCommands) {
  CacheDb cache;
  cache.ok("cache_upsert_conversations", {{"conversations", Json::array({test::conversation("c-1")})}});
  Json input = Json::parse(test::read_fixture("full_message.json"));
  cache.ok("cache_upsert_messages", {{"messages", Json::array({input})}});
  // Stored form: flags as 1/0, JSON columns as compact sorted text, absent as NULL.
  EXPECT_EQ(cache.scalar("SELECT is_edited || '/' || is_deleted FROM messages"), "1/0");
  EXPECT_EQ(cache.scalar("SELECT sender_json FROM messages"),
            R"({"id":"u-7","name":"Mme Kabila \"Prof\"","role":"TEACHER"})");
  // The two type names are joined without a separator: "real" for the duration and "integer" for
  // the size. This pins the storage class of each column, which the value read back might not
  // show.
  EXPECT_EQ(cache.scalar("SELECT typeof(file_duration) || typeof(file_size) FROM messages"), "realinteger");
  Json page = cache.ok("cache_get_messages", {{"conversationId", "c-1"}, {"limit", 10}});
  ASSERT_EQ(page.size(), 1u);
  // Compared as text, so the expected fixture must match byte for byte, with its members in the
  // written order and its numbers in the same form.
  EXPECT_EQ(page[0].dump(), test::read_fixture("full_message.expected.json"));

  // The positional form of the same record stores the same row.
  Json positional = Json::array();
  // Builds the array form by taking the values in the order the written object lists them. This
  // works only because that order is the record's field order and absent fields are present as
  // null, which keeps each value at its position.
  for (auto it = page[0].begin(); it != page[0].end(); ++it) positional.push_back(it.value());
  // Position 0 is the id. A new one gives this copy a row of its own beside m-1, so both can be
  // read in one page.
  positional[0] = "m-2";
  cache.ok("cache_upsert_messages", {{"messages", Json::array({positional})}});
  Json both = cache.ok("cache_get_messages", {{"conversationId", "c-1"}, {"limit", -1}});
  ASSERT_EQ(both.size(), 2u);
  // Finds the copy by its id, so the test does not depend on the order in which the page returns
  // the two rows.
  Json second = both[0]["id"] == "m-2" ? both[0] : both[1];
  // Puts the first id back, leaving no intended difference, so the same expected text serves for
  // both forms.
  second["id"] = "m-1";
  EXPECT_EQ(second.dump(), test::read_fixture("full_message.expected.json"));
}

// A refusal covers the whole call: one bad element keeps the good ones beside it from being
// stored. Each expected error starts with the argument and command names and ends with the
// reader's own message.
TEST(CacheRecords, BadRecordsAreRefusedByTheBridgeAndNothingIsStored) {
  CacheDb cache;
  Json bad = test::conversation("c2");
  bad["isMuted"] = 0;
  // The list holds a good record, one with 0 where a boolean belongs, and a bare number. The last
  // two are both wrong, and the error must be that of the earlier one.
  EXPECT_EQ(cache.fails("cache_upsert_conversations",
                        {{"conversations", Json::array({test::conversation("c1"), bad, Json(3)})}}),
            "invalid args `conversations` for command `cache_upsert_conversations`: invalid type: integer `0`, "
            "expected a boolean");
  // A single good record is still refused when it is not wrapped in an array.
  EXPECT_EQ(cache.fails("cache_upsert_conversations", {{"conversations", test::conversation("c1")}}),
            "invalid args `conversations` for command `cache_upsert_conversations`: invalid type: map, expected a "
            "sequence");
  // Shows that the two failed calls above left nothing behind, not even the valid c1 that came
  // first in the mixed list.
  EXPECT_EQ(cache.ok("cache_get_conversations"), Json::array());
  EXPECT_EQ(cache.fails("cache_set_sync_state", {{"syncState", Json::array({"c1", nullptr, "t"})}}),
            "invalid args `syncState` for command `cache_set_sync_state`: invalid length 3, expected struct "
            "SyncState with 4 elements");
  EXPECT_EQ(cache.fails("cache_queue_pending_message", {{"message", "p1"}}),
            "invalid args `message` for command `cache_queue_pending_message`: invalid type: string \"p1\", expected "
            "struct PendingMessage");
  // An argument that is not there at all gets a different text from one of the wrong type: it
  // names the command and the missing key.
  EXPECT_EQ(cache.fails("cache_upsert_messages", {}),
            "invalid args `messages` for command `cache_upsert_messages`: command cache_upsert_messages missing "
            "required key messages");
}

// One row put in by plain SQL and what reading it must give. As in CodecCase, an empty error
// selects the success check, but here a non-empty error is compared only as the start of the
// actual message.
struct RowCase {
  std::string what;
  std::string sql;      // a stored row no command would write
  std::string command;  // the read that meets it
  Json args;
  std::string error = {};  // empty: read succeeds
  std::string field = {};  // ... and this member of the first element
  std::string value = {};
};

// Batches this large are read in parts on several threads; the answer must
// be the one a reading from first to last gives.
TEST(CacheRecords, LargeBatchesReportTheFirstBadElementInArrayOrder) {
  CacheDb cache;
  cache.ok("cache_upsert_conversations", {{"conversations", Json::array({test::conversation("c1")})}});
  // Has to stay large enough for the reading in parts; with a smaller batch the cases below could
  // pass without testing it. The row ids checked at the end, 4500 and 9000, also depend on this
  // number.
  constexpr int kBatch = 9000;
  // Makes kBatch good messages with ids m0 to m8999, then replaces those at the given positions.
  // Replacing keeps the length, so each position in bad must be below kBatch.
  auto batch = [](std::initializer_list<std::pair<int, Json>> bad) {
    Json list = Json::array();
    for (int i = 0; i < kBatch; ++i) list.push_back(test::message("m" + std::to_string(i), "c1", "t"));
    for (const auto& [at, value] : bad) list[at] = value;
    return list;
  };
  // One fault lies inside a message and the other, the text "late", is no message at all. Their
  // error texts differ, which is how a case can tell which of two bad elements was reported.
  Json wrong_count = test::message("x", "c1", "t");
  wrong_count["readCount"] = 1.5;
  const std::string prefix = "invalid args `messages` for command `cache_upsert_messages`: ";
  const std::string count_error = "invalid type: floating point `1.5`, expected i32";
  const std::string string_error = "invalid type: string \"late\", expected struct CachedMessage";
  // In each case with two faults the smaller index must win, whichever part finishes first. With
  // wrong_count at 10 and "late" at 8999 the count error is expected; with "late" at 4500 and
  // wrong_count at 8997 it is the string error. The pair at 8998 and 8999 checks the order near
  // the end of the list.
  const struct {
    std::string what;
    Json messages;
    std::string error;
  } cases[] = {
      {"only in the last part", batch({{kBatch - 1, "late"}}), string_error},
      {"in the first and the last part", batch({{10, wrong_count}, {kBatch - 1, "late"}}), count_error},
      {"two in the last part", batch({{kBatch - 2, wrong_count}, {kBatch - 1, "late"}}), count_error},
      {"in a middle part before a later one", batch({{kBatch / 2, "late"}, {kBatch - 3, wrong_count}}), string_error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cache.fails("cache_upsert_messages", {{"messages", c.messages}}), prefix + c.error);
  }
  // Each refused batch held thousands of good messages, and none of them may have been stored.
  EXPECT_EQ(cache.scalar("SELECT COUNT(*) FROM messages"), "0");

  // An empty list of faults gives a fully good batch. Row ids count from 1 and message ids from 0,
  // so rows 1, 4500 and 9000 must hold m0, m4499 and m8999.
  cache.ok("cache_upsert_messages", {{"messages", batch({})}});
  EXPECT_EQ(cache.scalar("SELECT COUNT(*) FROM messages"), std::to_string(kBatch));
  // Every element kept its place: the stored rows are the batch's, in its order.
  EXPECT_EQ(cache.scalar("SELECT group_concat(id) FROM (SELECT id FROM messages WHERE rowid IN (1, 4500, 9000) "
                         "ORDER BY rowid)"),
            "m0,m4499,m8999");
}

TEST(CacheRecords, StoredRowsReadBackByTheColumnRules) {
  // The index in an expected error counts from 0 over the columns of the read, not over this list.
  // For example, unread_count is fourth here but is reported at index 6, and participants_json is
  // eighth but reported at 10.
  const std::string conv_cols =
      "INSERT INTO conversations (id, type, name, unread_count, is_pinned, is_muted, is_archived, participants_json, "
      "created_at, updated_at, synced_at) VALUES ";
  // The same holds here: file_size is thirteenth in this list and is reported at index 8.
  const std::string msg_cols =
      "INSERT INTO messages (id, conversation_id, sender_id, sender_json, content, type, read_count, reaction_count, "
      "is_edited, is_deleted, created_at, attachments_json, file_size, file_duration) VALUES ";
  const Json all_convs = Json::object();
  const Json page = {{"conversationId", "c0"}, {"limit", 5}};
  // The rules differ by column. Empty text is an error for participants but means absent for
  // attachments. A non-zero flag such as 7 reads as true, while a count must be an integer within
  // i32. In X'41FF' the first byte is a valid A, so the fault is reported at byte 1. Errors for
  // broken JSON are given only up to the comma after the index, leaving the parser's own wording
  // unchecked.
  const std::vector<RowCase> cases = {
      {"flag 7 reads true", conv_cols + "('c1','G',NULL,0,7,0,0,'[]','t','t','s')", "cache_get_conversations",
       all_convs, "", "isPinned", "true"},
      {"flag 0 reads false", conv_cols + "('c1','G',NULL,0,0,0,0,'[]','t','t','s')", "cache_get_conversations",
       all_convs, "", "isPinned", "false"},
      {"count above i32", conv_cols + "('c1','G',NULL,3000000000,0,0,0,'[]','t','t','s')", "cache_get_conversations",
       all_convs, "Integer 3000000000 out of range at index 6"},
      {"text in a count", conv_cols + "('c1','G',NULL,'abc',0,0,0,'[]','t','t','s')", "cache_get_conversations",
       all_convs, "Invalid column type Text at index: 6, name: unread_count"},
      {"blob in a text", conv_cols + "('c1','G',X'00FF',0,0,0,0,'[]','t','t','s')", "cache_get_conversations",
       all_convs, "Invalid column type Blob at index: 2, name: name"},
      {"text not UTF-8", conv_cols + "('c1',CAST(X'41FF' AS TEXT),NULL,0,0,0,0,'[]','t','t','s')",
       "cache_get_conversations", all_convs, "Conversion error from type Text at index: 1, invalid UTF-8 at byte 1"},
      {"participants not JSON", conv_cols + "('c1','G',NULL,0,0,0,0,'[1,','t','t','s')", "cache_get_conversations",
       all_convs, "Conversion error from type Text at index: 10, "},
      {"participants empty text", conv_cols + "('c1','G',NULL,0,0,0,0,'','t','t','s')", "cache_get_conversations",
       all_convs, "Conversion error from type Text at index: 10, "},
      {"participants with blanks around", conv_cols + "('c1','G',NULL,0,0,0,0,' [1] ','t','t','s')",
       "cache_get_conversations", all_convs, "", "participants", "[1]"},
      {"participants stored null", conv_cols + "('c1','G',NULL,0,0,0,0,'null','t','t','s')", "cache_get_conversations",
       all_convs, "", "participants", "null"},
      {"participants stored unsorted come back sorted",
       conv_cols + "('c1','G',NULL,0,0,0,0,'{\"b\":[{\"y\":1,\"x\":2}],\"a\":1}','t','t','s')",
       "cache_get_conversations", all_convs, "", "participants", R"({"a":1,"b":[{"x":2,"y":1}]})"},
      {"a repeated key keeps its last value",
       conv_cols + "('c1','G',NULL,0,0,0,0,'{\"a\":1,\"a\":2}','t','t','s')", "cache_get_conversations",
       all_convs, "", "participants", R"({"a":2})"},
      {"attachments stored unsorted come back sorted",
       msg_cols + "('m1','c0','u','{}','x','T',0,0,0,0,'t','{\"b\":1,\"a\":2}',NULL,NULL)", "cache_get_messages",
       page, "", "attachments", R"({"a":2,"b":1})"},
      {"attachments empty text is absent", msg_cols + "('m1','c0','u','{}','x','T',0,0,0,0,'t','',NULL,NULL)",
       "cache_get_messages", page, "", "attachments", "null"},
      {"attachments not JSON fails the page", msg_cols + "('m1','c0','u','{}','x','T',0,0,0,0,'t','nope',NULL,NULL)",
       "cache_get_messages", page, "Conversion error from type Text at index: 15, "},
      {"real in a size", msg_cols + "('m1','c0','u','{}','x','T',0,0,0,0,'t',NULL,1.5,NULL)", "cache_get_messages",
       page, "Invalid column type Real at index: 8, name: file_size"},
      {"integer in a real reads as real", msg_cols + "('m1','c0','u','{}','x','T',0,0,0,0,'t',NULL,NULL,3)",
       "cache_get_messages", page, "", "fileDuration", "3.0"},
      {"text in a real", msg_cols + "('m1','c0','u','{}','x','T',0,0,0,0,'t',NULL,NULL,'long')", "cache_get_messages",
       page, "Invalid column type Text at index: 13, name: file_duration"},
      {"pending attachments not JSON",
       "INSERT INTO pending_messages (temp_id, conversation_id, content, type, attachments_json, created_at, status, "
       "retry_count) VALUES ('p1','c0','x','T','{','t','Q',0)",
       "cache_get_pending_messages", Json::object(), "Conversion error from type Text at index: 11, "},
      {"sync count text",
       "INSERT INTO sync_state (conversation_id, last_cursor, last_synced_at, message_count) VALUES "
       "('c0',NULL,'t','x')",
       "cache_get_sync_state",
       {{"conversationId", "c0"}},
       "Invalid column type Text at index: 3, name: message_count"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new database, because a bad row left by one case could make the next read
    // fail.
    CacheDb cache;
    cache.exec(conv_cols + "('c0','G',NULL,0,0,0,0,'[]','t','t','s')");
    // The message, pending and sync rows refer to c0. A conversation read would return c0 as well,
    // so it is removed first, leaving the case's own row as the only element.
    if (c.command == "cache_get_conversations") cache.exec("DELETE FROM conversations");
    cache.exec(c.sql);
    auto out = cache.call(c.command, c.args);
    if (!c.error.empty()) {
      ASSERT_FALSE(out.ok) << out.value.dump();
      // Compares only as many characters as the case gives. A shorter actual message simply
      // differs, since substr from 0 accepts a count past the end.
      EXPECT_EQ(out.error().substr(0, c.error.size()), c.error);
      continue;
    }
    ASSERT_TRUE(out.ok) << out.error();
    // Accepts a list or a single object as the answer. Here at() is used, which throws on an empty
    // list or a missing member, so neither can pass as a null value.
    Json first = out.value.is_array() ? out.value.at(0) : out.value;
    EXPECT_EQ(first.at(c.field).dump(), c.value);
  }
}

}  // namespace
}  // namespace belvaren
