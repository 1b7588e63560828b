/*
 * Finds a command by its exact name, runs it on the pool that its row or its arguments choose, and
 * settles the call through its responder. Arguments are decoded on a worker thread first, so a bad
 * call is rejected before it takes a blocking thread or a place in a lane. Worker commands then
 * run within that same task, while the others are handed to the blocking pool, directly or through
 * one of two lanes over it.
 */
#include "lib/command_table.hpp"

#include <exception>
#include <string>
#include <unordered_map>

#include "media/media.hpp"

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
  // The keys are views into the rows' own names and the values point at the rows, so the table
  // must not change once this is built. If two rows share a name, emplace keeps the earlier one.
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

// Transfers and probes at once, and how many more may wait: past that a
// page's flood of them is refused rather than queued without end.
constexpr std::size_t kNetworkLaneWidth = 32;
constexpr std::size_t kLaneMaxWaiting = 1024;

// Both lanes are created on the first call, whichever pool is asked for, and the static pointers
// keep them for the life of the process.
Lane& lane_for(AppHandle& app, cmd::Pool pool) {
  static const std::shared_ptr<Lane> network = app.runtime().blocking_lane(kNetworkLaneWidth, kLaneMaxWaiting);
  static const std::shared_ptr<Lane> decode = app.runtime().blocking_lane(media::kMaxConcurrentDecodes, kLaneMaxWaiting);
  return pool == cmd::Pool::Network ? *network : *decode;
}

// A full network lane gives "Too many network commands at once: 32 run and 1024 wait already".
std::string lane_refusal(const Lane& lane, cmd::Pool pool) {
  return std::string("Too many ") + (pool == cmd::Pool::Network ? "network" : "image") + " commands at once: " +
         std::to_string(lane.width()) + " run and " + std::to_string(lane.max_waiting()) + " wait already";
}

// An error the thunk returns passes through unchanged; only an exception gets the prefix.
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
  // Shared because both the worker task and the later blocking job need the call, and
  // std::function requires copyable captures.
  auto call = std::make_shared<Invocation>(std::move(invocation));
  // The task holds app by reference after this function has returned, so the handle must outlive
  // it.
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
    const cmd::Pool pool = row->pool_for ? row->pool_for(call->payload) : row->pool;
    cmd::Thunk thunk = std::move(prepared).value();
    if (pool == cmd::Pool::Worker) {
      settle(*call->responder, run_guarded(thunk, "command " + row->name + " failed: "));
      return;
    }
    auto blocking = [call, thunk = std::move(thunk)] {
      settle(*call->responder, run_guarded(thunk, "Task join error: task panicked: "));
    };
    switch (pool) {
      case cmd::Pool::Worker:
        break;
      case cmd::Pool::Blocking:
        app.runtime().spawn_blocking(std::move(blocking));
        break;
      case cmd::Pool::Network:
      case cmd::Pool::Decode: {
        Lane& lane = lane_for(app, pool);
        // The refused job is dropped with its own hold on the call, but this task still has one to
        // reject through.
        if (!lane.submit(std::move(blocking))) call->responder->reject(Json(lane_refusal(lane, pool)));
        break;
      }
    }
  });
  return true;
}

}  // namespace belvaren
