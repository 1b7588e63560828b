/*
 * Prepares the database behind the app and hands it to shared state. Each step needs the one
 * before it: folder, path text, connection, schema. A failure returns an error at once, so nothing
 * is registered unless all four succeeded.
 */
#include "lib/setup.hpp"

#include <filesystem>
#include <system_error>

#include "commands/network.hpp"
#include "db/queries.hpp"
#include "lib/utf8.hpp"

namespace belvaren {

Status setup(AppHandle& app) {
  auto dir = app.app_data_dir();
  if (!dir) return std::move(dir).take_error();

  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
  // The second test catches a path that is not a folder although ec is clear; ec is then filled in
  // so the message has a reason.
  if (ec || !std::filesystem::is_directory(*dir)) {
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return err("Failed to create app data dir: " + ec.message());
  }

  std::string path = (*dir / db::kDatabaseFile).string();
  if (!valid_utf8(path)) return err("Invalid DB path");

  auto connection = db::open_database(path);
  if (!connection) return err("Failed to open SQLite: " + connection.error());

  auto state = std::make_shared<db::DbState>(std::move(connection).value());
  auto schema = db::init_schema(*state);
  if (!schema) return err("Failed to initialize schema: " + schema.error());  // state (and connection) released

  // The private temporary folder exists from the start, before any command or plug-in needs it.
  (void)app.temp_dir();

  // Registered only once the schema is in place, so shared state never receives a half-prepared
  // database.
  app.state().manage(state);
  app.state().manage(std::make_shared<ConnectivityWatcherState>());

  if (app.has_window("main")) (void)app.focus_window("main");
  return ok_status();
}

}  // namespace belvaren
