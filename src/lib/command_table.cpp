#include "lib/command_table.hpp"

#include <exception>
#include <string>
#include <unordered_map>

namespace belvaren {

const std::vector<cmd::CommandRow>& command_table() {
  static const std::vector<cmd::CommandRow> table = [] {
    std::vector<cmd::CommandRow> rows;
    for (auto family : {bulletin_commands, cache_commands, media_commands, network_commands}) {
      for (auto& row : family()) rows.push_back(std::move(row));
    }
    return rows;
  }();
  return table;
}

const cmd::CommandRow* find_command(std::string_view name) {
  static const std::unordered_map<std::string_view, const cmd::CommandRow*> index = [] {
    std::unordered_map<std::string_view, const cmd::CommandRow*> m;
    for (const auto& row : command_table()) m.emplace(row.name, &row);
    return m;
  }();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

namespace {

void settle(Responder& responder, Result<Json> outcome) {
  if (outcome) responder.resolve(std::move(outcome).value());
  else responder.reject(Json(outcome.error()));
}

Result<Json> run_guarded(const cmd::Thunk& thunk, const std::string& prefix) {
  try {
    return thunk();
  } catch (const std::exception& e) {
    return err(prefix + e.what());
  } catch (...) {
    return err(prefix + "unknown failure");
  }
}

}  // namespace

bool dispatch_command(AppHandle& app, Invocation invocation) {
  const cmd::CommandRow* row = find_command(invocation.name);
  if (!row) return false;
  auto call = std::make_shared<Invocation>(std::move(invocation));
  app.runtime().spawn([&app, row, call] {
    auto prepared = [&]() -> Result<cmd::Thunk> {
      try {
        return row->prepare(app, call->payload);
      } catch (const std::exception& e) {
        return err(std::string("command ") + row->name + " failed: " + e.what());
      }
    }();
    if (!prepared) {
      call->responder->reject(Json(prepared.error()));
      return;
    }
    if (row->pool == cmd::Pool::Blocking) {
      app.runtime().spawn_blocking([call, thunk = std::move(prepared).value()] {
        settle(*call->responder, run_guarded(thunk, "Task join error: task panicked: "));
      });
    } else {
      settle(*call->responder, run_guarded(prepared.value(), "command " + row->name + " failed: "));
    }
  });
  return true;
}

}  // namespace belvaren
