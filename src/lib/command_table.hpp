#pragma once
// The 26 native commands and the dispatcher that starts them.
#include <vector>

#include "framework/app.hpp"
#include "framework/ipc.hpp"
#include "lib/decode.hpp"

namespace belvaren {

// Each family declares its own rows (src/commands/*).
std::vector<cmd::CommandRow> bulletin_commands();
std::vector<cmd::CommandRow> cache_commands();
std::vector<cmd::CommandRow> media_commands();
std::vector<cmd::CommandRow> network_commands();

// The whole table, built once.
const std::vector<cmd::CommandRow>& command_table();
const cmd::CommandRow* find_command(std::string_view name);

// Matches the name exactly; on a match starts one detached task and returns
// true at once. Returns false (and leaves the call unsettled) otherwise.
bool dispatch_command(AppHandle& app, Invocation invocation);

}  // namespace belvaren
