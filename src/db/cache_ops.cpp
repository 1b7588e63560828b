/*
 * Reads and writes the local SQLite cache of conversations, messages, sync positions, unsent
 * messages and media records. The database functions do their SQL inside state.with_connection,
 * where they prepare a statement, bind its values, step it and turn failures into an error result.
 * Queries returning lists go through collect and a row reader, while batch writes reuse one
 * statement inside in_transaction so that they land together or not at all. Text is mostly bound
 * without copying, so the bound strings must outlive the stepping, and a reused statement must be
 * reset before it is bound again.
 */
#include "db/cache_ops.hpp"

#include <array>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string_view>

#include "lib/decode.hpp"

namespace belvaren::db {

namespace {

// Turns a bind result code into a Status. The message is read from the connection at once, because
// a later SQLite call on it can overwrite the text.
Status check_bind(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) return err(last_error(db));
  return ok_status();
}

// SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the string must stay alive and
// unchanged until the statement has been stepped. An empty string is bound as empty text, not
// NULL, because data() is never null.
Status bind_text(sqlite3_stmt* stmt, int pos, const std::string& text) {
  return check_bind(sqlite3_db_handle(stmt),
                    sqlite3_bind_text64(stmt, pos, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

// Keeps absent and empty apart: no value becomes SQL NULL, while a present empty string stays
// text.
Status bind_optional_text(sqlite3_stmt* stmt, int pos, const std::optional<std::string>& text) {
  if (!text) return check_bind(sqlite3_db_handle(stmt), sqlite3_bind_null(stmt, pos));
  return bind_text(stmt, pos, *text);
}

Status bind_int(sqlite3_stmt* stmt, int pos, std::int64_t v) {
  return check_bind(sqlite3_db_handle(stmt), sqlite3_bind_int64(stmt, pos, v));
}

// Steps a statement that returns no rows worth keeping.
Status run(sqlite3_stmt* stmt) {
  int rc;
  // Rows are stepped over until the statement finishes, since a write is complete only once
  // SQLITE_DONE comes back.
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) return err(last_error(sqlite3_db_handle(stmt)));
  return ok_status();
}

Status exec(sqlite3* db, const char* sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    // The message buffer belongs to SQLite, so it is copied before being freed. The connection's
    // own error text serves when no buffer was supplied.
    std::string text = msg ? msg : last_error(db);
    sqlite3_free(msg);
    return err(text);
  }
  return ok_status();
}

// BEGIN DEFERRED … COMMIT; the first failure wins, and ROLLBACK runs only
// while a transaction is still open (its own failure is ignored).
template <class F>
Status in_transaction(sqlite3* db, F&& body) {
  // SQLite refuses BEGIN inside an open transaction, so a body must not call in_transaction
  // itself. DEFERRED takes no lock here; the first statement in the body does.
  auto begun = exec(db, "BEGIN DEFERRED");
  if (!begun) return begun;
  // Statements local to the body are gone by the time it returns, so none is still running when
  // COMMIT executes.
  Status st = body();
  if (st) st = exec(db, "COMMIT");
  // Some failures make SQLite roll back by itself, which turns autocommit on again. A COMMIT
  // refused because the database is busy leaves the transaction open, and then the ROLLBACK is
  // needed.
  if (!st && !sqlite3_get_autocommit(db)) (void)exec(db, "ROLLBACK");
  return st;
}

// Collects every row through `read`; the first failure discards the rest.
template <class T, class Read>
Result<std::vector<T>> collect(sqlite3_stmt* stmt, Read read) {
  // No rows gives an empty vector and success, not an error.
  std::vector<T> out;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return err(last_error(sqlite3_db_handle(stmt)));
    // The reader must copy what it needs out of the row, because column pointers become invalid at
    // the next step.
    auto r = read(stmt);
    if (!r) return std::move(r).take_error();
    out.push_back(std::move(r).value());
  }
  return out;
}

// Pinned conversations come first, and within each group the most recent activity leads.
// conversation_from_row receives only the statement, so a change to this column list has to be
// matched there.
constexpr const char* kSelectConversations =
    "SELECT id, type, name, last_message_at, last_message_content, last_message_sender,\n"
    "       unread_count, is_pinned, is_muted, is_archived, participants_json,\n"
    "       created_at, updated_at\n"
    "FROM conversations\n"
    "ORDER BY is_pinned DESC, last_message_at DESC";

// REPLACE deletes the colliding row and inserts a new one, so no old column value survives. The
// last parameter, synced_at, is bound apart from the record by upsert_conversations.
constexpr const char* kUpsertConversation =
    "INSERT OR REPLACE INTO conversations\n"
    "  (id, type, name, last_message_at, last_message_content, last_message_sender,\n"
    "   unread_count, is_pinned, is_muted, is_archived, participants_json,\n"
    "   created_at, updated_at, synced_at)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";

// Same columns in the same order as kUpsertMessage. It lacks the SELECT keyword, which
// get_messages adds before appending one of the page tails.
constexpr const char* kMessageColumns =
    "id, conversation_id, sender_id, sender_json, content, type,\n"
    "file_url, file_name, file_size, file_mime_type, thumbnail_url,\n"
    "file_width, file_height, file_duration, file_display_mode,\n"
    "attachments_json, reply_to_id, reply_to_json,\n"
    "read_count, reaction_count, reactions_summary_json,\n"
    "is_edited, is_deleted, created_at, local_media_path, local_thumbnail_path";

constexpr const char* kPageTail =
    " FROM messages WHERE conversation_id = ?1\n"
    " ORDER BY created_at DESC LIMIT ?2";
// The strict comparison leaves the cursor row itself out of the next page. The extra parameter
// moves the limit from ?2 to ?3, which get_messages must follow when binding.
constexpr const char* kPageTailCursor =
    " FROM messages WHERE conversation_id = ?1 AND created_at < ?2\n"
    " ORDER BY created_at DESC LIMIT ?3";

// Numbered by rowid rather than id: the index on (conversation_id, created_at)
// then covers the whole numbering and each delete is a direct rowid seek.
constexpr const char* kPurgeOldMessages =
    "DELETE FROM messages WHERE rowid IN (\n"
    "  SELECT rid FROM (\n"
    "    SELECT rowid AS rid, ROW_NUMBER() OVER (\n"
    "      PARTITION BY conversation_id ORDER BY created_at DESC\n"
    "    ) as rn\n"
    "    FROM messages\n"
    "  ) WHERE rn > ?1\n"
    ")";

// The whole row is replaced, including the local media and thumbnail paths, so a record bound
// without them clears what was stored before.
constexpr const char* kUpsertMessage =
    "INSERT OR REPLACE INTO messages\n"
    "  (id, conversation_id, sender_id, sender_json, content, type,\n"
    "   file_url, file_name, file_size, file_mime_type, thumbnail_url,\n"
    "   file_width, file_height, file_duration, file_display_mode,\n"
    "   attachments_json, reply_to_id, reply_to_json,\n"
    "   read_count, reaction_count, reactions_summary_json,\n"
    "   is_edited, is_deleted, created_at, local_media_path, local_thumbnail_path)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11,\n"
    "        ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21,\n"
    "        ?22, ?23, ?24, ?25, ?26)";

constexpr const char* kSelectSyncState =
    "SELECT conversation_id, last_cursor, last_synced_at, message_count\n"
    "FROM sync_state WHERE conversation_id = ?1";

constexpr const char* kUpsertSyncState =
    "INSERT OR REPLACE INTO sync_state (conversation_id, last_cursor, last_synced_at, message_count)\n"
    "VALUES (?1, ?2, ?3, ?4)";

constexpr const char* kQueuePending =
    "INSERT OR REPLACE INTO pending_messages\n"
    "  (temp_id, conversation_id, content, type, reply_to_id,\n"
    "   local_file_path, file_name, file_mime_type, file_width, file_height, file_duration,\n"
    "   attachments_json, caption, created_at, status, retry_count, last_error)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)";

// The trailing newline separates this part from the FROM tail that get_pending_messages appends.
constexpr const char* kPendingColumns =
    "SELECT temp_id, conversation_id, content, type, reply_to_id,\n"
    "       local_file_path, file_name, file_mime_type, file_width, file_height,\n"
    "       file_duration, attachments_json, caption, created_at, status,\n"
    "       retry_count, last_error\n";
// Oldest first, so the outbox is listed in the order in which the messages were created.
constexpr const char* kPendingForConversation =
    "FROM pending_messages WHERE conversation_id = ?1\n"
    "ORDER BY created_at ASC";
constexpr const char* kPendingAll =
    "FROM pending_messages\n"
    "ORDER BY created_at ASC";

// A non-null error also counts as a retry: with retry_count 2, passing an error stores 3, while
// passing NULL keeps 2 and clears last_error. ?2 is used twice but bound once.
constexpr const char* kUpdatePendingStatus =
    "UPDATE pending_messages\n"
    "SET status = ?1, last_error = ?2,\n"
    "    retry_count = retry_count + CASE WHEN ?2 IS NOT NULL THEN 1 ELSE 0 END\n"
    "WHERE temp_id = ?3";

constexpr const char* kDeletePending = "DELETE FROM pending_messages WHERE temp_id = ?1";

constexpr const char* kClearAll =
    "DELETE FROM messages;\n"
    "DELETE FROM pending_messages;\n"
    "DELETE FROM sync_state;\n"
    "DELETE FROM media_cache;\n"
    "DELETE FROM conversations;\n"
    "DELETE FROM preferences;\n"
    "DELETE FROM metadata;";

// SUM over no rows is NULL, so COALESCE turns an empty table into 0 for the integer reader.
constexpr const char* kMediaTotal = "SELECT COALESCE(SUM(size_bytes), 0) FROM media_cache";
// Least recently accessed first, which is the order in which purge_media gives entries up.
constexpr const char* kMediaByAccess = "SELECT url, size_bytes FROM media_cache ORDER BY last_accessed_at ASC";
constexpr const char* kDeleteMedia = "DELETE FROM media_cache WHERE url = ?1";

// First column of the first row of a single-row query.
template <class Read>
auto single_value(sqlite3* db, const char* sql, Read read) -> decltype(read(nullptr, 0)) {
  // The reader's own result type is returned, so a read error and a query error reach the caller
  // in the same form. The value is read before the statement goes out of scope.
  auto stmt = prepare(db, sql);
  if (!stmt) return std::move(stmt).take_error();
  int rc = sqlite3_step(stmt->get());
  if (rc == SQLITE_DONE) return err("Query returned no rows");
  if (rc != SQLITE_ROW) return err(last_error(db));
  return read(stmt->get(), 0);
}

// --- cache_update_message ---------------------------------------------------

enum class UpdateKind { Text, Integer, Json };

// Ties a key accepted in the updates object to its column and to the check its value must pass.
// The column text is pasted into SQL, so it must be a fixed literal and never come from input.
struct UpdateField {
  const char* key;
  const char* column;
  UpdateKind kind;
};

// The only columns an update may name, in the order of their SET clauses.
constexpr std::array<UpdateField, 10> kMessageUpdateFields{{
    {"content", "content", UpdateKind::Text},
    {"isEdited", "is_edited", UpdateKind::Integer},
    {"isDeleted", "is_deleted", UpdateKind::Integer},
    {"readCount", "read_count", UpdateKind::Integer},
    {"reactionCount", "reaction_count", UpdateKind::Integer},
    {"reactionsSummary", "reactions_summary_json", UpdateKind::Json},
    {"localMediaPath", "local_media_path", UpdateKind::Text},
    {"localThumbnailPath", "local_thumbnail_path", UpdateKind::Text},
    {"fileUrl", "file_url", UpdateKind::Text},
    {"thumbnailUrl", "thumbnail_url", UpdateKind::Text},
}};

// Refuses a value that would leave the row unreadable as a message: integer
// and flag columns take only 32-bit integers or booleans (null is left to the
// column's NOT NULL rule), the JSON column no text that is not JSON.
Status check_update_value(const UpdateField& field, const Json& v) {
  // Puts the key into the message, so the caller learns which entry of the updates object was
  // refused.
  auto refuse = [&](const std::string& why) {
    return err("invalid value for `" + std::string(field.key) + "` in updates: " + why);
  };
  switch (field.kind) {
    case UpdateKind::Text:
      return ok_status();
    case UpdateKind::Integer: {
      // Booleans pass because bind_json_value stores them as 1 or 0.
      if (v.is_null() || v.is_boolean()) return ok_status();
      if (auto r = cmd::Decoder<std::int32_t>::decode(v); !r)
        return refuse(cmd::describe(v) + ", expected i32 or a boolean");
      return ok_status();
    }
    case UpdateKind::Json: {
      // Values that are not strings are either serialised or bound as plain scalars later, so only
      // a string, which is stored exactly as given, has to be parsed. The text [1,2] passes, the
      // text abc is refused, and an empty string is let through.
      if (!v.is_string()) return ok_status();
      const auto& s = v.get_ref<const std::string&>();
      if (s.empty() || Json::accept(s)) return ok_status();
      return refuse(cmd::describe(v) + " is not JSON text");
    }
  }
  return ok_status();
}

// Picks the SQLite storage type from the JSON type. It returns the raw result code, which
// update_message passes to check_bind.
int bind_json_value(sqlite3_stmt* stmt, int pos, const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return sqlite3_bind_null(stmt, pos);
    case Json::value_t::boolean:
      return sqlite3_bind_int(stmt, pos, v.get<bool>() ? 1 : 0);
    case Json::value_t::number_integer:
      return sqlite3_bind_int64(stmt, pos, v.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
      auto u = v.get<std::uint64_t>();
      // SQLite integers are signed 64-bit. A value up to 9223372036854775807 is bound exactly;
      // 9223372036854775808 would turn negative in the cast, so it is bound as a double instead.
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return sqlite3_bind_int64(stmt, pos, static_cast<std::int64_t>(u));
      return sqlite3_bind_double(stmt, pos, static_cast<double>(u));
    }
    case Json::value_t::number_float:
      return sqlite3_bind_double(stmt, pos, v.get<double>());
    case Json::value_t::string: {
      // The string's bare characters are bound, without JSON quotes, and not copied. They live in
      // the caller's Json, which must outlast the step.
      const auto& s = v.get_ref<const std::string&>();
      return sqlite3_bind_text64(stmt, pos, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    default: {
      std::string text = json_text(v);
      // SQLITE_TRANSIENT makes SQLite copy the text, because this local string is destroyed on
      // return, before the statement is stepped.
      return sqlite3_bind_text64(stmt, pos, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
}

}  // namespace

// Formats a time as UTC with zero, three, six or nine fraction digits, whichever is the shortest
// that loses no nanoseconds. For example, 1700000000.25 seconds after the epoch gives
// 2023-11-14T22:13:20.250+00:00.
Result<std::string> rfc3339_utc(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const std::int64_t ns = duration_cast<nanoseconds>(t.time_since_epoch()).count();
  // Refusing negative times also keeps the division and remainder below from producing a negative
  // fraction.
  if (ns < 0) return err("system clock reads a time before 1970-01-01");
  const std::time_t secs = static_cast<std::time_t>(ns / 1'000'000'000);
  const long frac = static_cast<long>(ns % 1'000'000'000);
  std::tm tm{};
  if (!gmtime_r(&secs, &tm)) return err("system clock reads a time that cannot be written");
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                        tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string out(buf, static_cast<std::size_t>(n));
  if (frac != 0) {
    // The coarsest unit is tried first: 250000000 ns divides by a million and prints .250, 250000
    // ns prints .000250, and 250500 ns needs all nine digits, .000250500.
    if (frac % 1'000'000 == 0)
      n = std::snprintf(buf, sizeof buf, ".%03ld", frac / 1'000'000);
    else if (frac % 1'000 == 0)
      n = std::snprintf(buf, sizeof buf, ".%06ld", frac / 1'000);
    else
      n = std::snprintf(buf, sizeof buf, ".%09ld", frac);
    out.append(buf, static_cast<std::size_t>(n));
  }
  out += "+00:00";
  return out;
}

// --- conversations -------------------------------------------------------------

Result<std::vector<CachedConversation>> get_conversations(DbState& state) {
  return state.with_connection([](sqlite3* db) -> Result<std::vector<CachedConversation>> {
    auto stmt = prepare(db, kSelectConversations);
    if (!stmt) return std::move(stmt).take_error();
    return collect<CachedConversation>(stmt->get(), conversation_from_row);
  });
}

// One failing record undoes the whole batch. An empty list still opens and commits a transaction,
// and changes nothing.
Status upsert_conversations(DbState& state, const std::vector<CachedConversation>& conversations) {
  return state.with_connection([&](sqlite3* db) -> Status {
    return in_transaction(db, [&]() -> Status {
      auto stmt = prepare(db, kUpsertConversation);
      if (!stmt) return std::move(stmt).take_error();
      // One stamp for the whole batch.
      auto synced_at = rfc3339_utc(std::chrono::system_clock::now());
      if (!synced_at) return std::move(synced_at).take_error();
      for (const auto& c : conversations) {
        auto st = bind_record(stmt->get(), c);
        // The stamp is bound without copying, so synced_at has to stay in scope for the whole
        // loop.
        if (st) st = bind_text(stmt->get(), 14, *synced_at);
        if (st) st = run(stmt->get());
        if (!st) return st;
        // SQLite refuses new bindings on a stepped statement until it is reset. Reset keeps the
        // old bindings, so each round must bind every parameter afresh.
        sqlite3_reset(stmt->get());
      }
      return ok_status();
    });
  });
}

// --- messages --------------------------------------------------------------------

Result<std::vector<CachedMessage>> get_messages(DbState& state, const std::string& conversation_id, std::int32_t limit,
                                                const std::optional<std::string>& before_cursor) {
  return state.with_connection([&](sqlite3* db) -> Result<std::vector<CachedMessage>> {
    std::string sql = "SELECT ";
    sql += kMessageColumns;
    sql += before_cursor ? kPageTailCursor : kPageTail;
    auto stmt = prepare(db, sql);
    if (!stmt) return std::move(stmt).take_error();
    auto st = bind_text(stmt->get(), 1, conversation_id);
    if (st && before_cursor) st = bind_text(stmt->get(), 2, *before_cursor);
    // The limit comes after the optional cursor, so its position depends on which tail was chosen.
    // SQLite reads a negative limit as no limit.
    if (st) st = bind_int(stmt->get(), before_cursor ? 3 : 2, limit);
    if (!st) return std::move(st).take_error();
    return collect<CachedMessage>(stmt->get(), message_from_row);
  });
}

// Rows are numbered from 1 at the newest message of each conversation, and those numbered above
// the limit go. Keeping 2 of 5 deletes numbers 3, 4 and 5; keeping 0 deletes every message. The
// result is the number of rows deleted.
Result<std::int64_t> purge_old_messages(DbState& state, std::int32_t keep_per_conversation) {
  return state.with_connection([&](sqlite3* db) -> Result<std::int64_t> {
    auto stmt = prepare(db, kPurgeOldMessages);
    if (!stmt) return std::move(stmt).take_error();
    auto st = bind_int(stmt->get(), 1, keep_per_conversation);
    if (st) st = run(stmt->get());
    if (!st) return std::move(st).take_error();
    // Must be read before another write on this connection replaces the count.
    return static_cast<std::int64_t>(sqlite3_changes64(db));
  });
}

Status upsert_messages(DbState& state, const std::vector<CachedMessage>& messages) {
  return state.with_connection([&](sqlite3* db) -> Status {
    return in_transaction(db, [&]() -> Status {
      auto stmt = prepare(db, kUpsertMessage);
      if (!stmt) return std::move(stmt).take_error();
      for (const auto& m : messages) {
        auto st = bind_record(stmt->get(), m);
        if (st) st = run(stmt->get());
        if (!st) return st;
        sqlite3_reset(stmt->get());
      }
      return ok_status();
    });
  });
}

// Builds an UPDATE from just the keys present. Content and isEdited give "SET content = ?,
// is_edited = ? WHERE id = ?", with the id bound at position 3. Keys outside the table are
// ignored, and an id that matches no row still counts as success.
Status update_message(DbState& state, const std::string& message_id, const Json& updates) {
  if (!updates.is_object()) return err("updates must be a JSON object");
  if (updates.empty()) return ok_status();

  // Column names come only from the fixed table; values are bound.
  std::string clauses;
  // Points into updates, which outlives the statement. Strings bound from these values are not
  // copied either.
  std::vector<const Json*> values;
  for (const auto& field : kMessageUpdateFields) {
    auto it = updates.find(field.key);
    if (it == updates.end()) continue;
    // Checked before the database is used, so one bad value refuses the whole update and leaves
    // the row as it was.
    auto ok = check_update_value(field, *it);
    if (!ok) return ok;
    if (!clauses.empty()) clauses += ", ";
    clauses += field.column;
    clauses += " = ?";
    values.push_back(&*it);
  }
  // Just unknown keys were given. Going on would produce an UPDATE with an empty SET list, which
  // is a syntax error.
  if (values.empty()) return ok_status();
  const std::string sql = "UPDATE messages SET " + clauses + " WHERE id = ?";

  return state.with_connection([&](sqlite3* db) -> Status {
    auto stmt = prepare(db, sql);
    if (!stmt) return std::move(stmt).take_error();
    int pos = 1;
    for (const Json* v : values) {
      auto st = check_bind(db, bind_json_value(stmt->get(), pos++, *v));
      if (!st) return st;
    }
    // After the loop pos is one past the last value, which is the placeholder in the WHERE clause.
    auto st = bind_text(stmt->get(), pos, message_id);
    if (!st) return st;
    return run(stmt->get());
  });
}

// --- sync state -------------------------------------------------------------------

Result<std::optional<SyncState>> get_sync_state(DbState& state, const std::string& conversation_id) {
  return state.with_connection([&](sqlite3* db) -> Result<std::optional<SyncState>> {
    auto stmt = prepare(db, kSelectSyncState);
    if (!stmt) return std::move(stmt).take_error();
    auto st = bind_text(stmt->get(), 1, conversation_id);
    if (!st) return std::move(st).take_error();
    int rc = sqlite3_step(stmt->get());
    // A conversation with no stored sync state is a normal answer, given as an empty optional
    // rather than an error.
    if (rc == SQLITE_DONE) return std::optional<SyncState>{};
    if (rc != SQLITE_ROW) return err(last_error(db));
    auto row = sync_state_from_row(stmt->get());
    if (!row) return std::move(row).take_error();
    return std::optional<SyncState>{std::move(row).value()};
  });
}

// A single statement is atomic by itself, so no explicit transaction is opened.
Status set_sync_state(DbState& state, const SyncState& sync_state) {
  return state.with_connection([&](sqlite3* db) -> Status {
    auto stmt = prepare(db, kUpsertSyncState);
    if (!stmt) return std::move(stmt).take_error();
    auto st = bind_record(stmt->get(), sync_state);
    if (!st) return st;
    return run(stmt->get());
  });
}

// --- outbox -------------------------------------------------------------------------

Status queue_pending_message(DbState& state, const PendingMessage& message) {
  return state.with_connection([&](sqlite3* db) -> Status {
    auto stmt = prepare(db, kQueuePending);
    if (!stmt) return std::move(stmt).take_error();
    auto st = bind_record(stmt->get(), message);
    if (!st) return st;
    return run(stmt->get());
  });
}

Result<std::vector<PendingMessage>> get_pending_messages(DbState& state,
                                                         const std::optional<std::string>& conversation_id) {
  return state.with_connection([&](sqlite3* db) -> Result<std::vector<PendingMessage>> {
    std::string sql = kPendingColumns;
    // The tail with a placeholder is chosen under the same condition as the bind below; binding to
    // the other one would fail as out of range.
    sql += conversation_id ? kPendingForConversation : kPendingAll;
    auto stmt = prepare(db, sql);
    if (!stmt) return std::move(stmt).take_error();
    if (conversation_id) {
      auto st = bind_text(stmt->get(), 1, *conversation_id);
      if (!st) return std::move(st).take_error();
    }
    return collect<PendingMessage>(stmt->get(), pending_message_from_row);
  });
}

// Passing an error raises the retry count, and passing none clears the stored error. An unknown
// temp_id changes nothing and still succeeds.
Status update_pending_status(DbState& state, const std::string& temp_id, const std::string& status,
                             const std::optional<std::string>& error) {
  return state.with_connection([&](sqlite3* db) -> Status {
    auto stmt = prepare(db, kUpdatePendingStatus);
    if (!stmt) return std::move(stmt).take_error();
    auto st = bind_text(stmt->get(), 1, status);
    if (st) st = bind_optional_text(stmt->get(), 2, error);
    if (st) st = bind_text(stmt->get(), 3, temp_id);
    if (!st) return st;
    return run(stmt->get());
  });
}

Status delete_pending_message(DbState& state, const std::string& temp_id) {
  return state.with_connection([&](sqlite3* db) -> Status {
    auto stmt = prepare(db, kDeletePending);
    if (!stmt) return std::move(stmt).take_error();
    auto st = bind_text(stmt->get(), 1, temp_id);
    if (!st) return st;
    return run(stmt->get());
  });
}

// --- maintenance -----------------------------------------------------------------------

Result<CacheStats> get_stats(DbState& state) {
  return state.with_connection([](sqlite3* db) -> Result<CacheStats> {
    CacheStats stats;
    auto conversations = single_value(db, "SELECT COUNT(*) FROM conversations", int32_column);
    if (!conversations) return std::move(conversations).take_error();
    auto messages = single_value(db, "SELECT COUNT(*) FROM messages", int32_column);
    if (!messages) return std::move(messages).take_error();
    auto pending = single_value(db, "SELECT COUNT(*) FROM pending_messages", int32_column);
    if (!pending) return std::move(pending).take_error();
    auto media = single_value(db, kMediaTotal, int64_column);
    if (!media) return std::move(media).take_error();
    auto page_count = single_value(db, "PRAGMA page_count", int64_column);
    if (!page_count) return std::move(page_count).take_error();
    auto page_size = single_value(db, "PRAGMA page_size", int64_column);
    if (!page_size) return std::move(page_size).take_error();
    stats.conversations_count = *conversations;
    stats.messages_count = *messages;
    stats.pending_count = *pending;
    stats.media_cache_size_bytes = *media;
    // Size in whole pages, unused ones included: 1000 pages of 4096 bytes give 4096000. Deleting
    // rows therefore need not lower it.
    stats.db_size_bytes = *page_count * *page_size;
    return stats;
  });
}

Status clear_all(DbState& state) {
  // Child tables go before conversations, as the foreign keys require.
  return state.with_connection([](sqlite3* db) -> Status { return exec(db, kClearAll); });
}

// Drops the least recently accessed records until the total fits, and returns how many went, not
// their bytes. With a total of 100, a limit of 60 and sizes 30, 20 and 50, the excess runs 40, 10,
// -10, so two records are deleted.
Result<std::int64_t> purge_media(DbState& state, std::int64_t max_size_bytes) {
  return state.with_connection([&](sqlite3* db) -> Result<std::int64_t> {
    auto total = single_value(db, kMediaTotal, int64_column);
    if (!total) return std::move(total).take_error();
    if (*total <= max_size_bytes) return std::int64_t{0};

    // Exact for every total and limit: no 64-bit difference can wrap here.
    __int128 excess = static_cast<__int128>(*total) - static_cast<__int128>(max_size_bytes);
    // URLs are gathered first and deleted later, so the table is not changed while it is being
    // scanned. The inner scope ends the scan before the transaction begins.
    std::vector<std::string> urls;
    {
      auto stmt = prepare(db, kMediaByAccess);
      if (!stmt) return std::move(stmt).take_error();
      for (;;) {
        int rc = sqlite3_step(stmt->get());
        if (rc == SQLITE_DONE) break;
        if (excess <= 0) break;  // covered: this row is not taken, whatever its state
        if (rc != SQLITE_ROW) return err(last_error(db));
        auto url = text_column(stmt->get(), 0);
        if (!url) return std::move(url).take_error();
        auto size = int64_column(stmt->get(), 1);
        if (!size) return std::move(size).take_error();
        urls.push_back(std::move(url).value());
        excess -= *size;
      }
    }
    if (urls.empty()) return std::int64_t{0};

    // All chosen records go in one transaction, so a failure part way keeps every one of them.
    auto st = in_transaction(db, [&]() -> Status {
      auto del = prepare(db, kDeleteMedia);
      if (!del) return std::move(del).take_error();
      for (const auto& url : urls) {
        auto s = bind_text(del->get(), 1, url);
        if (s) s = run(del->get());
        if (!s) return s;
        sqlite3_reset(del->get());
      }
      return ok_status();
    });
    if (!st) return std::move(st).take_error();
    return static_cast<std::int64_t>(urls.size());
  });
}

}  // namespace belvaren::db
