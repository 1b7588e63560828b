// The cache's records in their tables: bound to statements in field order,
// read back from rows with SQLite's own type checks.
#include "db/record_fields.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "lib/decode.hpp"
#include "lib/utf8.hpp"

namespace belvaren::db {

using namespace detail;

namespace {

// --- stored form -------------------------------------------------------------

Status bind_failed(sqlite3_stmt* stmt) {
  // SQLite keeps this message per connection, so it is read straight after the failed bind, before
  // another call on the same connection can replace it.
  return err(sqlite3_errmsg(sqlite3_db_handle(stmt)));
}

// The branch follows the field's exact static type, and a type without one stops the build at the
// static_assert, so a new field type needs a branch here and in read_column. An empty std::string
// binds as empty text, not as NULL, because its data pointer is not null.
template <class T>
int bind_value(sqlite3_stmt* stmt, int pos, const T& v) {
  if constexpr (is_opt<T>::value) {
    if (!v) return sqlite3_bind_null(stmt, pos);
    return bind_value(stmt, pos, *v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    // The record outlives the statement's step.
    return sqlite3_bind_text64(stmt, pos, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
  } else if constexpr (std::is_same_v<T, bool>) {
    // read_column takes any nonzero 32-bit integer back as true, not just 1.
    return sqlite3_bind_int(stmt, pos, v ? 1 : 0);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return sqlite3_bind_int(stmt, pos, v);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return sqlite3_bind_int64(stmt, pos, v);
  } else if constexpr (std::is_same_v<T, double>) {
    return sqlite3_bind_double(stmt, pos, v);
  } else {
    static_assert(std::is_same_v<T, Json>);
    // SQLite copies the text before the next one is written over it.
    const std::string& text = write_json_text(v);
    return sqlite3_bind_text64(stmt, pos, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
}

// The record's field table fixes the order: its first field goes to parameter 1, the next to 2, so
// the statement's placeholders must follow the table. The first failing bind ends the loop;
// parameters bound before it keep their values.
template <class R>
Status bind_fields(sqlite3_stmt* stmt, const R& record) {
  int pos = 1;
  for (const auto& field : Table<R>::fields) {
    int rc = std::visit([&](auto mp) { return bind_value(stmt, pos, record.*mp); }, field.member);
    if (rc != SQLITE_OK) return bind_failed(stmt);
    ++pos;
  }
  return ok_status();
}

const char* storage_class(int type) {
  switch (type) {
    case SQLITE_NULL:
      return "Null";
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    default:
      return "Blob";
  }
}

// The type is read from the statement, so this must run before the value is fetched: once SQLite
// has converted a column, the type it reports is undefined. The name can be null when memory runs
// out.
Error invalid_column_type(sqlite3_stmt* stmt, int col) {
  const char* name = sqlite3_column_name(stmt, col);
  return err("Invalid column type " + std::string(storage_class(sqlite3_column_type(stmt, col))) +
             " at index: " + std::to_string(col) + ", name: " + (name ? name : ""));
}

// The type is an argument because the JSON parser reports errors without a statement at hand. A
// result reads "Conversion error from type Text at index: 3, invalid UTF-8 at byte 5".
Error conversion_error(int type, int col, const std::string& message) {
  return err("Conversion error from type " + std::string(storage_class(type)) + " at index: " + std::to_string(col) +
             ", " + message);
}

// Offset of the first byte that does not start a well-formed UTF-8 sequence, or npos.
Result<std::string> read_text(sqlite3_stmt* stmt, int col) {
  // The text is fetched before its length, since sqlite3_column_bytes then gives the size of that
  // UTF-8 form. Using the length also keeps NUL bytes inside the text.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  std::string_view text(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
  if (auto at = utf8_invalid_at(text); at != std::string_view::npos)
    return conversion_error(SQLITE_TEXT, col, "invalid UTF-8 at byte " + std::to_string(at));
  // Copied because SQLite's buffer lasts only until the next step, reset, finalize or conversion
  // of the column.
  return std::string(text);
}

Result<std::int32_t> read_int32(sqlite3_stmt* stmt, int col) {
  if (sqlite3_column_type(stmt, col) != SQLITE_INTEGER) return invalid_column_type(stmt, col);
  // Fetched as 64 bits so the range can be checked: sqlite3_column_int would keep just the low 32
  // bits and turn 2147483648 into -2147483648.
  sqlite3_int64 v = sqlite3_column_int64(stmt, col);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return err("Integer " + std::to_string(v) + " out of range at index " + std::to_string(col));
  return static_cast<std::int32_t>(v);
}

// Object members come back in ascending key order whatever order the stored
// text holds (a text written by an update, or by another program).
Result<Json> parse_json_text(const std::string& text, int col) {
  try {
    Json value = Json::parse(text);
    sort_keys(value);
    return value;
  } catch (const Json::exception& e) {
    return conversion_error(SQLITE_TEXT, col, e.what());
  }
}

// The reading side of bind_value. NULL gives an empty value for the optional types and an error
// for the plain ones.
template <class T>
Result<T> read_column(sqlite3_stmt* stmt, int col) {
  const int type = sqlite3_column_type(stmt, col);
  if constexpr (std::is_same_v<T, std::string>) {
    return text_column(stmt, col);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return optional_text_column(stmt, col);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return read_int32(stmt, col);
  } else if constexpr (std::is_same_v<T, std::optional<std::int32_t>>) {
    if (type == SQLITE_NULL) return T{};
    auto v = read_int32(stmt, col);
    if (!v) return std::move(v).take_error();
    return T{*v};
  } else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) {
    if (type == SQLITE_NULL) return T{};
    if (type != SQLITE_INTEGER) return invalid_column_type(stmt, col);
    return T{static_cast<std::int64_t>(sqlite3_column_int64(stmt, col))};
  } else if constexpr (std::is_same_v<T, std::optional<double>>) {
    if (type == SQLITE_NULL) return T{};
    // Integers are accepted as well, because SQLite may store a whole number such as 3.0 as an
    // integer, depending on the column's affinity.
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return invalid_column_type(stmt, col);
    return T{sqlite3_column_double(stmt, col)};
  } else if constexpr (std::is_same_v<T, bool>) {
    auto v = read_int32(stmt, col);
    if (!v) return std::move(v).take_error();
    return *v != 0;
  } else if constexpr (std::is_same_v<T, Json>) {
    return json_column(stmt, col);
  } else {
    static_assert(std::is_same_v<T, std::optional<Json>>);
    return optional_json_column(stmt, col);
  }
}

// Columns count from 0 where parameters count from 1, but both follow the field table, so a query
// must select its columns in that order. Types are checked and names are not: two swapped text
// columns would be read without an error. The first field that fails discards the whole record.
template <class R>
Result<R> from_row(sqlite3_stmt* stmt) {
  R record{};
  int col = 0;
  for (const auto& field : Table<R>::fields) {
    auto st = std::visit(
        [&](auto mp) -> Status {
          using T = std::remove_reference_t<decltype(record.*mp)>;
          auto v = read_column<T>(stmt, col);
          if (!v) return std::move(v).take_error();
          record.*mp = std::move(v).value();
          return ok_status();
        },
        field.member);
    if (!st) return std::move(st).take_error();
    ++col;
  }
  return record;
}

}  // namespace

// String fields are bound without a copy, so the record must stay alive and unchanged for as long
// as the statement may still use its bindings.
Status bind_record(sqlite3_stmt* stmt, const CachedConversation& r) {
  return bind_fields(stmt, r);
}
Status bind_record(sqlite3_stmt* stmt, const CachedMessage& r) {
  return bind_fields(stmt, r);
}
Status bind_record(sqlite3_stmt* stmt, const PendingMessage& r) {
  return bind_fields(stmt, r);
}
Status bind_record(sqlite3_stmt* stmt, const SyncState& r) {
  return bind_fields(stmt, r);
}

Result<std::string> text_column(sqlite3_stmt* stmt, int col) {
  // The type is tested first because sqlite3_column_text would convert a number: a stored integer
  // 42 would come back as "42".
  if (sqlite3_column_type(stmt, col) != SQLITE_TEXT) return invalid_column_type(stmt, col);
  return read_text(stmt, col);
}

Result<std::optional<std::string>> optional_text_column(sqlite3_stmt* stmt, int col) {
  int type = sqlite3_column_type(stmt, col);
  if (type == SQLITE_NULL) return std::optional<std::string>{};
  if (type != SQLITE_TEXT) return invalid_column_type(stmt, col);
  auto text = read_text(stmt, col);
  if (!text) return std::move(text).take_error();
  return std::optional<std::string>{std::move(text).value()};
}

Result<std::int32_t> int32_column(sqlite3_stmt* stmt, int col) {
  return read_int32(stmt, col);
}

Result<std::int64_t> int64_column(sqlite3_stmt* stmt, int col) {
  if (sqlite3_column_type(stmt, col) != SQLITE_INTEGER) return invalid_column_type(stmt, col);
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt, col));
}

Result<Json> json_column(sqlite3_stmt* stmt, int col) {
  auto text = text_column(stmt, col);
  if (!text) return std::move(text).take_error();
  return parse_json_text(*text, col);
}

Result<std::optional<Json>> optional_json_column(sqlite3_stmt* stmt, int col) {
  auto text = optional_text_column(stmt, col);
  if (!text) return std::move(text).take_error();
  // NULL and empty text both mean no value here, so neither reaches the parser. json_column does
  // pass empty text on, and the parser rejects it.
  if (!*text || (*text)->empty()) return std::optional<Json>{};
  auto v = parse_json_text(**text, col);
  if (!v) return std::move(v).take_error();
  return std::optional<Json>{std::move(v).value()};
}

// The statement must be on a row, that is, its last step returned SQLITE_ROW.
Result<CachedConversation> conversation_from_row(sqlite3_stmt* stmt) {
  return from_row<CachedConversation>(stmt);
}
Result<CachedMessage> message_from_row(sqlite3_stmt* stmt) {
  return from_row<CachedMessage>(stmt);
}
Result<PendingMessage> pending_message_from_row(sqlite3_stmt* stmt) {
  return from_row<PendingMessage>(stmt);
}
Result<SyncState> sync_state_from_row(sqlite3_stmt* stmt) {
  return from_row<SyncState>(stmt);
}

}  // namespace belvaren::db
