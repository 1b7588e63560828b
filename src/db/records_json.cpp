// The cache's records as JSON: read in any member order, written with
// keys in byte order.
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

// --- JSON values -------------------------------------------------------------

bool keys_sorted(const Json& v) {
  if (v.is_object()) {
    const std::string* prev = nullptr;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (prev && !(*prev < it.key())) return false;
      prev = &it.key();
      if (!keys_sorted(it.value())) return false;
    }
    return true;
  }
  if (v.is_array()) {
    for (const auto& child : v)
      if (!keys_sorted(child)) return false;
  }
  return true;
}

// The compact JSON writer, one per thread and reused: building one costs
// allocations that a batch would otherwise pay for every text it binds. The
// locale it reads when built plays no part: doubles are written by its
// locale-independent shortest-form path.
class JsonTextWriter {
 public:
  JsonTextWriter() : writer_(nlohmann::detail::output_adapter<char, std::string>(text_), ' ') {}

  const std::string& write(const Json& value) {
    text_.clear();
    writer_.dump(value, false, false, 0);
    return text_;
  }

 private:
  std::string text_;
  nlohmann::detail::serializer<Json> writer_;
};

// A copy with object members in ascending byte order of their keys, built
// in that order rather than copied and then sorted.
Json sorted_copy(const Json& v) {
  if (v.is_array()) {
    Json out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    items.reserve(v.size());
    for (const auto& child : v) items.push_back(sorted_copy(child));
    return out;
  }
  if (!v.is_object()) return v;
  const auto& members = static_cast<const Json::object_t::Container&>(v.get_ref<const Json::object_t&>());
  std::vector<const Json::object_t::value_type*> order;
  order.reserve(members.size());
  for (const auto& m : members) order.push_back(&m);
  auto by_key = [](const auto* a, const auto* b) { return a->first < b->first; };
  if (!std::is_sorted(order.begin(), order.end(), by_key)) std::sort(order.begin(), order.end(), by_key);
  Json out = Json::object();
  // Keys are already unique: append without the map's own look-up.
  auto& items = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
  items.reserve(order.size());
  for (const auto* m : order) items.emplace_back(m->first, sorted_copy(m->second));
  return out;
}

// Decodes one value as the member's type.
template <class T>
Result<T> decode_value(const Json& v) {
  if constexpr (std::is_same_v<T, Json>) {
    return sorted_copy(v);
  } else if constexpr (is_opt<T>::value) {
    if (v.is_null()) return T{};
    auto inner = decode_value<typename T::value_type>(v);
    if (!inner) return std::move(inner).take_error();
    return T{std::move(inner).value()};
  } else {
    return cmd::Decoder<T>::decode(v);
  }
}

template <class R>
Status decode_field(R& record, const Field<R>& field, const Json& v) {
  return std::visit(
      [&](auto mp) -> Status {
        using T = std::remove_reference_t<decltype(record.*mp)>;
        auto r = decode_value<T>(v);
        if (!r) return std::move(r).take_error();
        record.*mp = std::move(r).value();
        return ok_status();
      },
      field.member);
}

// The reader's order: members in ascending byte order of their keys, the
// first value error wins, then the first missing required field. Each read_*
// fills a record that starts as R{}.
template <class R>
Status read_object_in_key_order(const Json& obj, R& record) {
  const auto& fields = Table<R>::fields;
  std::vector<std::pair<std::string_view, const Json*>> members;
  members.reserve(obj.size());
  for (auto it = obj.begin(); it != obj.end(); ++it) members.emplace_back(it.key(), &it.value());
  if (!std::is_sorted(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; }))
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::array<bool, std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>> seen{};
  for (const auto& [key, value] : members) {
    auto pos = find_field<R>(key, 0);
    if (!pos) continue;
    auto st = decode_field(record, fields[*pos], *value);
    if (!st) return st;
    seen[*pos] = true;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!seen[i] && is_required(fields[i])) return err("missing field `" + std::string(fields[i].key) + "`");
  }
  return ok_status();
}

// Members in their own order: when every value decodes, the order of the
// visits makes no difference; on a value error the reading starts over in
// key order, so that the error reported is the one the reader meets first.
template <class R>
Status read_object(const Json& obj, R& record) {
  const auto& fields = Table<R>::fields;
  std::array<bool, std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>> seen{};
  std::size_t hint = 0;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    auto pos = find_field<R>(it.key(), hint);
    if (!pos) continue;
    if (!decode_field(record, fields[*pos], it.value())) {
      record = R{};
      return read_object_in_key_order(obj, record);
    }
    seen[*pos] = true;
    hint = *pos + 1;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!seen[i] && is_required(fields[i])) return err("missing field `" + std::string(fields[i].key) + "`");
  }
  return ok_status();
}

template <class R>
Status read_array(const Json& arr, R& record) {
  const auto& fields = Table<R>::fields;
  const std::size_t n = fields.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i >= arr.size())
      return err("invalid length " + std::to_string(arr.size()) + ", expected struct " + std::string(Table<R>::name) +
                 " with " + std::to_string(n) + " elements");
    auto st = decode_field(record, fields[i], arr[i]);
    if (!st) return st;
  }
  if (arr.size() > n) return err("invalid length " + std::to_string(arr.size()) + ", expected fewer elements in array");
  return ok_status();
}

template <class R>
Status read_record(const Json& value, R& record) {
  if (value.is_object()) return read_object(value, record);
  if (value.is_array()) return read_array(value, record);
  return cmd::invalid_type(value, "struct " + std::string(Table<R>::name));
}

template <class T>
Json encode_value(const T& v) {
  if constexpr (is_opt<T>::value) {
    if (!v) return Json(nullptr);
    return encode_value(*v);
  } else if constexpr (std::is_same_v<T, double>) {
    if (!std::isfinite(v)) return Json(nullptr);
    return Json(v);
  } else {
    return Json(v);
  }
}

template <class R>
Json to_object(const R& record) {
  Json out = Json::object();
  // The table's keys are unique: append in table order.
  auto& items = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
  items.reserve(Table<R>::fields.size());
  for (const auto& field : Table<R>::fields) {
    std::visit([&](auto mp) { items.emplace_back(std::string(field.key), encode_value(record.*mp)); }, field.member);
  }
  return out;
}

}  // namespace

const std::string& detail::write_json_text(const Json& value) {
  thread_local JsonTextWriter writer;
  static const std::string null_text = "null";
  try {
    if (keys_sorted(value)) return writer.write(value);
    Json copy = value;
    sort_keys(copy);
    return writer.write(copy);
  } catch (const Json::exception&) {
    return null_text;
  }
}

// --- public ------------------------------------------------------------------

void sort_keys(Json& value) {
  if (value.is_array()) {
    for (auto& child : value) sort_keys(child);
    return;
  }
  if (!value.is_object()) return;
  for (auto it = value.begin(); it != value.end(); ++it) sort_keys(it.value());
  auto& obj = value.get_ref<Json::object_t&>();
  bool sorted = true;
  for (std::size_t i = 1; i < obj.size() && sorted; ++i)
    sorted = (obj.begin() + (i - 1))->first < (obj.begin() + i)->first;
  if (sorted) return;
  std::vector<std::pair<std::string, Json>> members;
  members.reserve(obj.size());
  for (auto& [k, v] : obj) members.emplace_back(k, std::move(v));
  std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Keys are already unique: append without the map's own look-up.
  Json::object_t rebuilt;
  auto& items = static_cast<Json::object_t::Container&>(rebuilt);
  items.reserve(members.size());
  for (auto& [k, v] : members) items.emplace_back(std::move(k), std::move(v));
  obj = std::move(rebuilt);
}

std::string json_text(const Json& value) {
  return write_json_text(value);
}

std::optional<std::string> optional_json_text(const std::optional<Json>& value) {
  if (!value) return std::nullopt;
  return json_text(*value);
}

template <class R>
Result<R> record_from_json(const Json& value) {
  R record{};
  auto st = read_record(value, record);
  if (!st) return std::move(st).take_error();
  return record;
}

template <class R>
Result<std::vector<R>> records_from_json(const Json& array) {
  if (!array.is_array()) return cmd::invalid_type(array, "a sequence");
  const std::size_t n = array.size();
  // Each thread takes a run of at least kRecordsPerThread elements.
  constexpr std::size_t kRecordsPerThread = 2000, kMaxThreads = 4;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t parts = std::max<std::size_t>(1, std::min({kMaxThreads, cores, n / kRecordsPerThread}));

  std::vector<R> out(n);
  // Per part: why it stopped; the earliest part that stopped decides. An
  // exception goes back to the calling thread, as if it had read that part.
  std::vector<std::optional<Error>> failures(parts);
  std::vector<std::exception_ptr> thrown(parts);
  auto read_part = [&](std::size_t part) {
    const std::size_t begin = n * part / parts, end = n * (part + 1) / parts;
    try {
      for (std::size_t i = begin; i < end; ++i) {
        auto st = read_record(array[i], out[i]);
        if (!st) {
          failures[part] = std::move(st).take_error();
          return;
        }
      }
    } catch (...) {
      thrown[part] = std::current_exception();
    }
  };
  // Reserved first: no allocation may fail once helpers run.
  std::vector<std::thread> helpers;
  helpers.reserve(parts - 1);
  std::size_t inline_from = parts;  // parts left to this thread when a helper cannot start
  for (std::size_t part = 1; part < parts; ++part) {
    try {
      helpers.emplace_back(read_part, part);
    } catch (const std::system_error&) {
      inline_from = part;
      break;
    }
  }
  read_part(0);
  for (std::size_t part = inline_from; part < parts; ++part) read_part(part);
  for (auto& t : helpers) t.join();
  for (std::size_t part = 0; part < parts; ++part) {
    if (thrown[part]) std::rethrow_exception(thrown[part]);
    if (failures[part]) return std::move(*failures[part]);
  }
  return out;
}

template Result<CachedConversation> record_from_json<CachedConversation>(const Json&);
template Result<CachedMessage> record_from_json<CachedMessage>(const Json&);
template Result<PendingMessage> record_from_json<PendingMessage>(const Json&);
template Result<SyncState> record_from_json<SyncState>(const Json&);
template Result<std::vector<CachedConversation>> records_from_json<CachedConversation>(const Json&);
template Result<std::vector<CachedMessage>> records_from_json<CachedMessage>(const Json&);

Json record_to_json(const CachedConversation& r) {
  return to_object(r);
}
Json record_to_json(const CachedMessage& r) {
  return to_object(r);
}
Json record_to_json(const PendingMessage& r) {
  return to_object(r);
}
Json record_to_json(const SyncState& r) {
  return to_object(r);
}

Json record_to_json(const CacheStats& r) {
  Json out = Json::object();
  out["conversationsCount"] = r.conversations_count;
  out["messagesCount"] = r.messages_count;
  out["pendingCount"] = r.pending_count;
  out["mediaCacheSizeBytes"] = r.media_cache_size_bytes;
  out["dbSizeBytes"] = r.db_size_bytes;
  return out;
}

}  // namespace belvaren::db
