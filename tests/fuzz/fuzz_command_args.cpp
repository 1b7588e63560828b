// Any JSON text for any command of the table: the first line names the
// command (an unknown name picks a row by its hash), the rest is the argument
// text. Decoding must answer a value or an error text, never throw; the cache
// bodies then run against an in-memory database, whose lock must never end
// poisoned.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commands/network.hpp"
#include "db/cache_ops.hpp"
#include "db/queries.hpp"
#include "fuzz_support.hpp"
#include "lib/command_table.hpp"

using namespace belvaren;

namespace {

struct World {
  fuzz::HeadlessApp app;
  std::shared_ptr<db::DbState> state;
  World() {
    auto connection = db::open_database(":memory:");
    if (!connection) fuzz::fail("in-memory database does not open");
    state = std::make_shared<db::DbState>(std::move(connection).value());
    if (!db::init_schema(*state)) fuzz::fail("schema");
    app.state().manage(state);
    app.state().manage(std::make_shared<ConnectivityWatcherState>());
  }
};

World& world() {
  static World w;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view name = input.substr(0, newline);
  const std::string_view text = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

  const auto& table = command_table();
  const cmd::CommandRow* row = find_command(name);
  if (!row) row = &table[std::hash<std::string_view>{}(name) % table.size()];

  // Text that is not JSON reaches a command only as a bytes payload.
  Json parsed = Json::parse(text, nullptr, false);
  Payload payload = parsed.is_discarded() ? Payload(Bytes(text.begin(), text.end())) : Payload(std::move(parsed));

  Result<cmd::Thunk> prepared = row->prepare(w.app, payload);
  if (!prepared) {
    fuzz::check(!prepared.error().empty(), "a decoding failure has a text");
    return 0;
  }
  // Only the cache bodies are pure enough to run here: the others touch
  // files, programs or the network.
  if (row->name.rfind("cache_", 0) != 0) return 0;
  Result<Json> outcome = prepared.value()();
  if (outcome) (void)outcome.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  fuzz::check(!w.state->poisoned(), "a cache body left the lock poisoned");

  static unsigned runs = 0;
  if (++runs % 4096 == 0) (void)db::clear_all(*w.state);
  return 0;
}
