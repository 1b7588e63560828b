// The record codec in both input forms. The first byte picks the record and
// whether the value is read as one record or as an array of them; the rest is
// JSON text. A record that reads must survive its JSON form and its stored
// form unchanged: written out and read back, it is the same record.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/queries.hpp"
#include "db/records.hpp"
#include "fuzz_support.hpp"
#include "lib/decode.hpp"

using namespace belvaren;

namespace {

// The schema's own tables, on a connection of the fuzzer's own that lives
// for the whole run.
sqlite3* database() {
  static db::DbState* state = [] {
    auto connection = db::open_database(":memory:");
    if (!connection) fuzz::fail("in-memory database does not open");
    return new db::DbState(std::move(connection).value());
  }();
  static sqlite3* db = [] {
    if (!db::init_schema(*state)) fuzz::fail("schema");
    sqlite3* raw = state->with_connection([](sqlite3* c) -> Result<sqlite3*> { return c; }).value();
    // Rows are written without parent rows: references are not the codec's business.
    sqlite3_exec(raw, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    return raw;
  }();
  return db;
}

// Table and columns of each record, field n in column n; the rest of a row
// (the conversation's synced_at) is filled in by the extra column.
struct StoredForm {
  const char* table;
  const char* columns;
  int fields;
  const char* extra_column = "";
  const char* extra_value = "";
};

template <class R>
struct Stored;
template <>
struct Stored<db::CachedConversation> {
  static constexpr StoredForm form{"conversations",
                                   "id, type, name, last_message_at, last_message_content, last_message_sender, "
                                   "unread_count, is_pinned, is_muted, is_archived, participants_json, created_at, "
                                   "updated_at",
                                   13, ", synced_at", ", 'now'"};
  static constexpr auto read = &db::conversation_from_row;
};
template <>
struct Stored<db::CachedMessage> {
  static constexpr StoredForm form{
      "messages",
      "id, conversation_id, sender_id, sender_json, content, type, file_url, file_name, file_size, file_mime_type, "
      "thumbnail_url, file_width, file_height, file_duration, file_display_mode, attachments_json, reply_to_id, "
      "reply_to_json, read_count, reaction_count, reactions_summary_json, is_edited, is_deleted, created_at, "
      "local_media_path, local_thumbnail_path",
      26};
  static constexpr auto read = &db::message_from_row;
};
template <>
struct Stored<db::PendingMessage> {
  static constexpr StoredForm form{
      "pending_messages",
      "temp_id, conversation_id, content, type, reply_to_id, local_file_path, file_name, file_mime_type, file_width, "
      "file_height, file_duration, attachments_json, caption, created_at, status, retry_count, last_error",
      17};
  static constexpr auto read = &db::pending_message_from_row;
};
template <>
struct Stored<db::SyncState> {
  static constexpr StoredForm form{"sync_state", "conversation_id, last_cursor, last_synced_at, message_count", 4};
  static constexpr auto read = &db::sync_state_from_row;
};

template <class R>
const std::string& insert_sql() {
  static const std::string sql = [] {
    constexpr StoredForm f = Stored<R>::form;
    std::string values;
    for (int i = 1; i <= f.fields; ++i) values += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return std::string("INSERT OR REPLACE INTO ") + f.table + " (" + f.columns + f.extra_column + ") VALUES (" +
           values + f.extra_value + ")";
  }();
  return sql;
}

template <class R>
const std::string& select_sql() {
  static const std::string sql =
      std::string("SELECT ") + Stored<R>::form.columns + " FROM " + Stored<R>::form.table + " WHERE rowid = ?1";
  return sql;
}

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

template <class R>
void stored_round_trip(const R& record) {
  sqlite3* db = database();
  Stmt insert;
  fuzz::check(sqlite3_prepare_v2(db, insert_sql<R>().c_str(), -1, &insert.s, nullptr) == SQLITE_OK, "insert prepares");
  fuzz::check(db::bind_record(insert.s, record).ok(), "a read record binds");
  fuzz::check(sqlite3_step(insert.s) == SQLITE_DONE, "a read record is stored");
  Stmt select;
  fuzz::check(sqlite3_prepare_v2(db, select_sql<R>().c_str(), -1, &select.s, nullptr) == SQLITE_OK, "select prepares");
  sqlite3_bind_int64(select.s, 1, sqlite3_last_insert_rowid(db));
  fuzz::check(sqlite3_step(select.s) == SQLITE_ROW, "the stored row is found");
  auto back = Stored<R>::read(select.s);
  fuzz::check(back.ok(), "a row written from a whole record reads back");
  fuzz::check(back.value() == record, "the stored form keeps the record");
}

template <class R>
void one(const Json& value) {
  auto record = db::record_from_json<R>(value);
  if (!record) {
    fuzz::check(!record.error().empty(), "a refusal has a text");
    return;
  }
  const Json written = db::record_to_json(record.value());
  // The JSON form goes to the page as text: it must be writable.
  (void)written.dump();
  auto again = db::record_from_json<R>(written);
  fuzz::check(again.ok(), "a written record reads back");
  fuzz::check(again.value() == record.value(), "the JSON form keeps the record");
  // Through its text too, as the page sends it back.
  auto reparsed = db::record_from_json<R>(Json::parse(written.dump()));
  fuzz::check(reparsed.ok() && reparsed.value() == record.value(), "the JSON text keeps the record");
  stored_round_trip(record.value());
}

template <class R>
void run(const Json& value, bool as_array) {
  if (!as_array) return one<R>(value);
  if (!value.is_array()) return;
  for (const Json& item : value) one<R>(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  Json value = Json::parse(text, nullptr, false);
  // The argument decoding refuses deeper values before any record is read.
  if (value.is_discarded() || nested_deeper_than(value, kMaxArgumentDepth)) return 0;
  const bool as_array = selector & 4;
  switch (selector & 3) {
    case 0:
      run<db::CachedConversation>(value, as_array);
      break;
    case 1:
      run<db::CachedMessage>(value, as_array);
      break;
    case 2:
      run<db::PendingMessage>(value, as_array);
      break;
    default:
      run<db::SyncState>(value, as_array);
      break;
  }
  return 0;
}
