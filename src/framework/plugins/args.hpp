/*
 * Gives command bodies typed access to the arguments of a page call. The constructor keeps a
 * pointer to the payload's JSON object, find looks a key up in it, and the typed readers build on
 * find, so null and absent count the same everywhere. A failed read returns an Error that names
 * the key and the command, ready to be passed back to the page. The payload must outlive the Args
 * object.
 */
#pragma once
// Argument access for plug-in commands: the page sends one JSON object.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "framework/ipc.hpp"
#include "framework/json.hpp"
#include "framework/result.hpp"

namespace belvaren::plugins {

class Args {
 public:
  Args(std::string_view command, const Payload& payload) : command_(command) {
    // Any other payload leaves the pointer null, so required keys are then reported as missing and
    // optional ones as absent.
    if (const Json* j = std::get_if<Json>(&payload); j && j->is_object()) obj_ = j;
  }

  bool is_object() const { return obj_ != nullptr; }

  // Present and not null.
  const Json* find(std::string_view key) const {
    if (!obj_) return nullptr;
    auto it = obj_->find(key);
    if (it == obj_->end() || it->is_null()) return nullptr;
    return &*it;
  }

  Result<std::string> string(std::string_view key) const {
    const Json* v = find(key);
    if (!v) return missing(key);
    if (!v->is_string()) return invalid(key, "a string");
    return v->get<std::string>();
  }

  // Three outcomes: an error for a wrong type, an empty optional for an absent key, or the text.
  // Callers test the Result first and the optional second.
  Result<std::optional<std::string>> optional_string(std::string_view key) const {
    const Json* v = find(key);
    if (!v) return std::optional<std::string>();
    if (!v->is_string()) return invalid(key, "a string");
    return std::optional<std::string>(v->get<std::string>());
  }

  Result<std::uint64_t> u64(std::string_view key) const {
    const Json* v = find(key);
    if (!v) return missing(key);
    // A number may be stored as signed though it is not negative, so 5 passes in either form while
    // -1 and 5.0 are refused.
    if (!v->is_number_unsigned() && !(v->is_number_integer() && v->get<std::int64_t>() >= 0))
      return invalid(key, "a non-negative integer");
    return v->get<std::uint64_t>();
  }

  Error missing(std::string_view key) const {
    return err("invalid args `" + std::string(key) + "` for command `" + command_ + "`: missing required key " +
               std::string(key));
  }
  Error invalid(std::string_view key, std::string_view expected) const {
    return err("invalid args `" + std::string(key) + "` for command `" + command_ + "`: expected " +
               std::string(expected));
  }

 private:
  std::string command_;
  const Json* obj_ = nullptr;
};

// Reads a boolean option of an options object (absent or null: `fallback`).
inline Result<bool> bool_option(const Json* options, std::string_view key, bool fallback) {
  if (!options || !options->is_object()) return fallback;
  auto it = options->find(key);
  if (it == options->end() || it->is_null()) return fallback;
  if (!it->is_boolean()) return err("invalid option `" + std::string(key) + "`: expected a boolean");
  return it->get<bool>();
}

}  // namespace belvaren::plugins
