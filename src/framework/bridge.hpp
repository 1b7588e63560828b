#pragma once
// What the page's bridge sends, once its head (call id, load token) is read:
// one JSON message {nonce, cmd, args | bytes}. Every message enters here,
// whatever its route, so the checks below hold for the table commands, the
// framework's modules and the plug-ins alike.
#include <cstddef>
#include <string_view>

#include "framework/app_builder.hpp"
#include "framework/ipc.hpp"
#include "framework/json.hpp"

namespace belvaren {

class Authority;

// Deepest nesting of arrays and objects one argument value may have: the JSON
// copies and writers behind the commands recurse per level, and a value nested
// hundreds of thousands deep would exhaust the stack of the thread that copies it.
inline constexpr std::size_t kMaxArgumentDepth = 128;
inline constexpr const char* kTooDeep = "recursion limit exceeded";

// Whether arrays and objects inside `v` nest more than `limit` levels deep
// (`v` itself counting as the first; measured without recursion).
bool nested_deeper_than(const Json& v, std::size_t limit);

// Parses the message, refuses what no route may take and routes the rest.
// `answer` settles the page's call; a message without the page's nonce is
// dropped unanswered. Deep arguments are refused with
// "invalid args `<key>` for command `<name>`: recursion limit exceeded".
void enter_message(AppHandle& app, Builder& builder, const Authority& authority, std::string_view body,
                   std::string_view nonce, Responder::Deliver answer);

}  // namespace belvaren
