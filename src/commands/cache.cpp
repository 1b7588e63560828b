#include "db/queries.hpp"
#include "lib/command_table.hpp"

namespace belvaren {

std::vector<cmd::CommandRow> cache_commands() {
  using cmd::command;
  std::vector<cmd::CommandRow> rows;
  rows.push_back(command("cache_init", {}, [](db::DbState& state) -> Result<Json> {
    auto st = db::init_schema(state);
    if (!st) return std::move(st).take_error();
    return Json(nullptr);
  }));
  return rows;
}

}  // namespace belvaren
