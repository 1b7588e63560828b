/*
 * Exposes the local message cache to the page as a table of commands. Each row names its JSON
 * arguments and holds a lambda that receives the shared database state and the decoded arguments,
 * calls one function of the db layer and turns its outcome into JSON. Small helpers give the
 * common answers: null for a plain success, an array for rows, a number for counts. Errors from
 * the db layer are passed on unchanged.
 */
#include "db/cache_ops.hpp"
#include "db/queries.hpp"
#include "db/records.hpp"
#include "lib/command_table.hpp"

namespace belvaren {

namespace cmd {

// The records decode through the shared codec, so argument errors carry its texts.
template <>
struct Decoder<db::CachedConversation> {
  static Result<db::CachedConversation> decode(const Json& v) {
    return db::record_from_json<db::CachedConversation>(v);
  }
};
// These specialisations must be declared before cache_commands: its lambdas take the record types
// as parameters, and a specialisation that follows the first use of the general template is
// ill-formed.
template <>
struct Decoder<db::CachedMessage> {
  static Result<db::CachedMessage> decode(const Json& v) { return db::record_from_json<db::CachedMessage>(v); }
};
template <>
struct Decoder<db::PendingMessage> {
  static Result<db::PendingMessage> decode(const Json& v) { return db::record_from_json<db::PendingMessage>(v); }
};
template <>
struct Decoder<db::SyncState> {
  static Result<db::SyncState> decode(const Json& v) { return db::record_from_json<db::SyncState>(v); }
};
// The batches: a sync can bring thousands of records, read on a few threads.
template <>
struct Decoder<std::vector<db::CachedConversation>> {
  // The vector type has a specialisation of its own, so a whole batch goes to records_from_json in
  // one call instead of passing through the single-record decoder above.
  static Result<std::vector<db::CachedConversation>> decode(const Json& v) {
    return db::records_from_json<db::CachedConversation>(v);
  }
};
template <>
struct Decoder<std::vector<db::CachedMessage>> {
  static Result<std::vector<db::CachedMessage>> decode(const Json& v) {
    return db::records_from_json<db::CachedMessage>(v);
  }
};

}  // namespace cmd

namespace {

// For writes that have nothing to report: success becomes JSON null, so the page can tell it from
// an error without reading a value.
Result<Json> null_or_error(Status st) {
  if (!st) return std::move(st).take_error();
  return Json(nullptr);
}

// Keeps the order in which the query returned its rows. Because the result starts as an array, no
// rows give [] and not null.
template <class R>
Result<Json> array_or_error(Result<std::vector<R>> rows) {
  if (!rows) return std::move(rows).take_error();
  Json out = Json::array();
  for (const auto& r : *rows) out.push_back(db::record_to_json(r));
  return out;
}

// Passes the 64-bit count on as a JSON number; a count of zero is a normal answer, not an error.
Result<Json> count_or_error(Result<std::int64_t> n) {
  if (!n) return std::move(n).take_error();
  return Json(*n);
}

}  // namespace

std::vector<cmd::CommandRow> cache_commands() {
  using cmd::command;
  using std::optional;
  using std::string;
  // In each row the names in braces are the argument names in the JSON call, listed in the order
  // of the lambda's parameters after `state`. A new argument must be added at the same position in
  // both, since the C++ parameter names play no part in the match.
  std::vector<cmd::CommandRow> rows;
  rows.push_back(command("cache_init", {}, [](db::DbState& state) -> Result<Json> {
    auto st = db::init_schema(state);
    if (!st) return std::move(st).take_error();
    return Json(nullptr);
  }));
  rows.push_back(command("cache_get_conversations", {}, [](db::DbState& state) -> Result<Json> {
    return array_or_error(db::get_conversations(state));
  }));
  rows.push_back(command("cache_upsert_conversations", {"conversations"},
                         [](db::DbState& state, std::vector<db::CachedConversation> conversations) -> Result<Json> {
                           return null_or_error(db::upsert_conversations(state, conversations));
                         }));
  // "beforeCursor" is optional and arrives as an empty optional when there is none, whereas
  // "conversationId" and "limit" have plain types and must be present.
  rows.push_back(command("cache_get_messages", {"conversationId", "limit", "beforeCursor"},
                         [](db::DbState& state, string conversation_id, std::int32_t limit,
                            optional<string> before_cursor) -> Result<Json> {
                           return array_or_error(db::get_messages(state, conversation_id, limit, before_cursor));
                         }));
  // The batch is taken by rvalue reference: the decoded records stay with the
  // call and are freed after the answer has gone, not before it.
  rows.push_back(command("cache_upsert_messages", {"messages"},
                         [](db::DbState& state, std::vector<db::CachedMessage>&& messages) -> Result<Json> {
                           // Inside the lambda `messages` is a named variable and therefore an
                           // lvalue, so this call does not move the records out.
                           return null_or_error(db::upsert_messages(state, messages));
                         }));
  // The updates stay raw JSON instead of being decoded into a record, so the db function itself
  // has to interpret which fields are present.
  rows.push_back(command("cache_update_message", {"messageId", "updates"},
                         [](db::DbState& state, string message_id, Json updates) -> Result<Json> {
                           return null_or_error(db::update_message(state, message_id, updates));
                         }));
  rows.push_back(command("cache_queue_pending_message", {"message"},
                         [](db::DbState& state, db::PendingMessage message) -> Result<Json> {
                           return null_or_error(db::queue_pending_message(state, message));
                         }));
  // Here the conversation is optional, unlike in cache_get_messages; the empty case is handed to
  // the query as it is.
  rows.push_back(command("cache_get_pending_messages", {"conversationId"},
                         [](db::DbState& state, optional<string> conversation_id) -> Result<Json> {
                           return array_or_error(db::get_pending_messages(state, conversation_id));
                         }));
  // The error text is optional, so a status can be set without one.
  rows.push_back(command("cache_update_pending_status", {"tempId", "status", "error"},
                         [](db::DbState& state, string temp_id, string status, optional<string> error) -> Result<Json> {
                           return null_or_error(db::update_pending_status(state, temp_id, status, error));
                         }));
  rows.push_back(
      command("cache_delete_pending_message", {"tempId"}, [](db::DbState& state, string temp_id) -> Result<Json> {
        return null_or_error(db::delete_pending_message(state, temp_id));
      }));
  rows.push_back(command("cache_get_sync_state", {"conversationId"},
                         [](db::DbState& state, string conversation_id) -> Result<Json> {
                           auto found = db::get_sync_state(state, conversation_id);
                           if (!found) return std::move(found).take_error();
                           // Two layers are unpacked here: the outer result says whether the query
                           // worked, the inner optional whether a state was found. A conversation
                           // without a stored state answers null and is no error.
                           if (!*found) return Json(nullptr);
                           return db::record_to_json(**found);
                         }));
  rows.push_back(
      command("cache_set_sync_state", {"syncState"}, [](db::DbState& state, db::SyncState sync_state) -> Result<Json> {
        return null_or_error(db::set_sync_state(state, sync_state));
      }));
  rows.push_back(command("cache_purge_old_messages", {"keepPerConversation"},
                         [](db::DbState& state, std::int32_t keep) -> Result<Json> {
                           return count_or_error(db::purge_old_messages(state, keep));
                         }));
  // The limit is a byte count in 64 bits, so values above 2147483647, which would not fit the
  // 32-bit type used for message counts, can be passed.
  rows.push_back(command("cache_purge_media", {"maxSizeBytes"},
                         [](db::DbState& state, std::int64_t max_size_bytes) -> Result<Json> {
                           return count_or_error(db::purge_media(state, max_size_bytes));
                         }));
  // The statistics are a single record and not a list, so they are encoded directly, without
  // array_or_error.
  rows.push_back(command("cache_get_stats", {}, [](db::DbState& state) -> Result<Json> {
    auto stats = db::get_stats(state);
    if (!stats) return std::move(stats).take_error();
    return db::record_to_json(*stats);
  }));
  rows.push_back(command("cache_clear_all", {},
                         [](db::DbState& state) -> Result<Json> { return null_or_error(db::clear_all(state)); }));
  return rows;
}

}  // namespace belvaren
