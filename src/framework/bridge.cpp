/*
 * Turns the raw text of a page message into one Invocation for route_call, or ends the call early.
 * The gates run in a fixed order: parse, nonce, command name, nesting depth. Only after the last
 * one is the content moved out of the message into the payload.
 */
#include "framework/bridge.hpp"

#include <utility>
#include <vector>

namespace belvaren {

bool nested_deeper_than(const Json& v, std::size_t limit) {
  // Each entry pairs a value with the number of containers around it. With limit 1, `[1]` passes
  // (0 + 1 is not above 1), but the inner array of `[[1]]` is queued at 1, and 1 + 1 exceeds the
  // limit.
  std::vector<std::pair<const Json*, std::size_t>> pending{{&v, 0}};
  while (!pending.empty()) {
    auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    if (depth + 1 > limit) return true;
    for (const Json& child : *value)
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

namespace {

std::string too_deep(std::string_view key, std::string_view command) {
  std::string s = "invalid args `";
  s.append(key).append("` for command `").append(command).append("`: ").append(kTooDeep);
  return s;
}

// The refusal for a message whose arguments nest too deep; empty when none does.
std::string depth_refusal(const Json& message, const std::string& command) {
  for (const auto& [key, value] : message.items()) {
    // Each argument gets the full limit to itself. Any other value, including an `args` that is no
    // object, is measured whole with one level more to cover its own outer container.
    if (key == "args" && value.is_object()) {
      for (const auto& [arg, arg_value] : value.items())
        if (nested_deeper_than(arg_value, kMaxArgumentDepth)) return too_deep(arg, command);
    } else if (nested_deeper_than(value, kMaxArgumentDepth + 1)) {
      return too_deep(key, command);
    }
  }
  return {};
}

}  // namespace

void enter_message(AppHandle& app, Builder& builder, const Authority& authority, std::string_view body,
                   std::string_view nonce, Responder::Deliver answer) {
  // The parser and the value's release do not recurse; nothing else may touch
  // the message before its depth is known.
  Json message = Json::parse(body, nullptr, false);
  // A failed parse yields a discarded value, which is not an object either.
  if (!message.is_object()) return answer(false, Json("Invalid call: the message is not valid JSON"));
  auto given = message.find("nonce");
  if (given == message.end() || !given->is_string() || given->get_ref<const std::string&>() != nonce) return;
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return answer(false, Json("Invalid call: no command name"));
  std::string name = cmd->get<std::string>();
  if (std::string why = depth_refusal(message, name); !why.empty()) return answer(false, Json(std::move(why)));

  Payload payload;
  if (auto bytes = message.find("bytes"); bytes != message.end() && bytes->is_array()) {
    Bytes raw;
    raw.reserve(bytes->size());
    // An element that is not an unsigned integer becomes 0 instead of being skipped, so later
    // bytes keep their positions.
    for (const auto& b : *bytes) raw.push_back(static_cast<std::uint8_t>(b.is_number_unsigned() ? b.get<unsigned>() : 0));
    payload = std::move(raw);
  } else if (auto args = message.find("args"); args != message.end()) {
    payload = std::move(*args);
  } else {
    payload = Json::object();
  }
  auto responder = std::make_shared<Responder>(std::move(answer));
  Invocation call{std::move(name), std::move(payload), std::move(responder), "main"};
  route_call(app, builder, authority, std::move(call), true);
}

}  // namespace belvaren
