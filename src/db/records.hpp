#pragma once
// The four cached records: their JSON forms (read from objects or positional
// arrays, written with every field in order), their stored form (bound field
// n to parameter ?n) and their rows read back by column position.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/json.hpp"
#include "framework/result.hpp"

namespace belvaren::db {

struct CachedConversation {
  std::string id;
  std::string type;
  std::optional<std::string> name;
  std::optional<std::string> last_message_at;
  std::optional<std::string> last_message_content;
  std::optional<std::string> last_message_sender;
  std::int32_t unread_count = 0;
  bool is_pinned = false;
  bool is_muted = false;
  bool is_archived = false;
  Json participants;
  std::string created_at;
  std::string updated_at;

  bool operator==(const CachedConversation&) const = default;
};

struct CachedMessage {
  std::string id;
  std::string conversation_id;
  std::string sender_id;
  Json sender;
  std::string content;
  std::string type;
  std::optional<std::string> file_url;
  std::optional<std::string> file_name;
  std::optional<std::int64_t> file_size;
  std::optional<std::string> file_mime_type;
  std::optional<std::string> thumbnail_url;
  std::optional<std::int32_t> file_width;
  std::optional<std::int32_t> file_height;
  std::optional<double> file_duration;
  std::optional<std::string> file_display_mode;
  std::optional<Json> attachments;
  std::optional<std::string> reply_to_id;
  std::optional<Json> reply_to;
  std::int32_t read_count = 0;
  std::int32_t reaction_count = 0;
  std::optional<Json> reactions_summary;
  bool is_edited = false;
  bool is_deleted = false;
  std::string created_at;
  std::optional<std::string> local_media_path;
  std::optional<std::string> local_thumbnail_path;

  bool operator==(const CachedMessage&) const = default;
};

struct PendingMessage {
  std::string temp_id;
  std::string conversation_id;
  std::string content;
  std::string type;
  std::optional<std::string> reply_to_id;
  std::optional<std::string> local_file_path;
  std::optional<std::string> file_name;
  std::optional<std::string> file_mime_type;
  std::optional<std::int32_t> file_width;
  std::optional<std::int32_t> file_height;
  std::optional<double> file_duration;
  std::optional<Json> attachments;
  std::optional<std::string> caption;
  std::string created_at;
  std::string status;
  std::int32_t retry_count = 0;
  std::optional<std::string> last_error;

  bool operator==(const PendingMessage&) const = default;
};

struct SyncState {
  std::string conversation_id;
  std::optional<std::string> last_cursor;
  std::string last_synced_at;
  std::int32_t message_count = 0;

  bool operator==(const SyncState&) const = default;
};

// Result of cache_get_stats; never read from JSON.
struct CacheStats {
  std::int32_t conversations_count = 0;
  std::int32_t messages_count = 0;
  std::int32_t pending_count = 0;
  std::int64_t media_cache_size_bytes = 0;
  std::int64_t db_size_bytes = 0;
};

// --- JSON forms -----------------------------------------------------------

// Reads a record from an object (members visited in ascending byte order of
// their keys, value errors before missing fields) or from an array of its
// field values. Defined for the four records above.
template <class R>
Result<R> record_from_json(const Json& value);

// An array of records (the batch commands' argument): refused with "a
// sequence" unless an array, else with the first refused element's error in
// array order. Large arrays are read on a few threads. Defined for
// CachedConversation and CachedMessage.
template <class R>
Result<std::vector<R>> records_from_json(const Json& array);

Json record_to_json(const CachedConversation& r);
Json record_to_json(const CachedMessage& r);
Json record_to_json(const PendingMessage& r);
Json record_to_json(const SyncState& r);
Json record_to_json(const CacheStats& r);

// Object members of `value`, at every depth, put in ascending byte order of keys.
void sort_keys(Json& value);

// Compact JSON text with object members in ascending key order; "null" when
// the value cannot be written (a string that is not UTF-8).
std::string json_text(const Json& value);
std::optional<std::string> optional_json_text(const std::optional<Json>& value);

// --- stored form ----------------------------------------------------------

// Binds field n of the record to parameter ?n (1-based), in its stored form.
Status bind_record(sqlite3_stmt* stmt, const CachedConversation& r);
Status bind_record(sqlite3_stmt* stmt, const CachedMessage& r);
Status bind_record(sqlite3_stmt* stmt, const PendingMessage& r);
Status bind_record(sqlite3_stmt* stmt, const SyncState& r);

// Column readers with the database layer's row-error texts.
Result<std::string> text_column(sqlite3_stmt* stmt, int col);
Result<std::optional<std::string>> optional_text_column(sqlite3_stmt* stmt, int col);
Result<std::int32_t> int32_column(sqlite3_stmt* stmt, int col);
Result<std::int64_t> int64_column(sqlite3_stmt* stmt, int col);
Result<Json> json_column(sqlite3_stmt* stmt, int col);
Result<std::optional<Json>> optional_json_column(sqlite3_stmt* stmt, int col);

// Rows selecting the record's columns in table order, from column 0.
Result<CachedConversation> conversation_from_row(sqlite3_stmt* stmt);
Result<CachedMessage> message_from_row(sqlite3_stmt* stmt);
Result<PendingMessage> pending_message_from_row(sqlite3_stmt* stmt);
Result<SyncState> sync_state_from_row(sqlite3_stmt* stmt);

}  // namespace belvaren::db
