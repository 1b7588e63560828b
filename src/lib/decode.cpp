/*
 * Builds the texts for arguments that fail to decode. The two mismatch errors describe the
 * offending value and what was expected, and wrap then adds the argument and command names around
 * them or around a missing-key or bytes-payload message.
 */
#include "lib/decode.hpp"

#include <sstream>
#include <utility>
#include <vector>

namespace belvaren::cmd {

// Scalars are shown with their value, as in "integer `300`", while arrays and objects are named by
// kind only, which keeps large arguments out of the message.
std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    // dump keeps the JSON spelling, so 1.5 reads "1.5" where std::to_string would give "1.500000".
    case Json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case Json::value_t::string: return "string " + v.dump();
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

Error invalid_type(const Json& v, std::string_view expected) {
  return err("invalid type: " + describe(v) + ", expected " + std::string(expected));
}

Error invalid_value(const Json& v, std::string_view expected) {
  return err("invalid value: " + describe(v) + ", expected " + std::string(expected));
}

namespace detail {

// For key "id" of command "load", a missing argument reads in full: "invalid args `id` for command
// `load`: command load missing required key id".
std::string wrap(std::string_view key, std::string_view command, std::string_view error) {
  std::string s = "invalid args `";
  s.append(key).append("` for command `").append(command).append("`: ").append(error);
  return s;
}

std::string missing_key(std::string_view command, std::string_view key) {
  std::string s = "command ";
  s.append(command).append(" missing required key ").append(key);
  return s;
}

std::string bytes_payload(std::string_view command, std::string_view key) {
  std::string s = "command ";
  s.append(command).append(" expected a value for key ").append(key).append(
      " but the IPC call used a bytes payload");
  return s;
}

std::string state_missing(std::string_view command, std::string_view type) {
  std::string s = "state not managed for command `";
  s.append(command).append("`: ").append(type);
  return s;
}

}  // namespace detail
}  // namespace belvaren::cmd
