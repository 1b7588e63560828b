#include "lib/setup.hpp"

#include <filesystem>
#include <system_error>

#include "commands/network.hpp"
#include "db/queries.hpp"

namespace belvaren {

namespace {

bool valid_utf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    std::uint32_t cp = len == 1 ? c : c & (0x7f >> len);
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += len;
  }
  return true;
}

}  // namespace

Status setup(AppHandle& app) {
  auto dir = app.app_data_dir();
  if (!dir) return std::move(dir).take_error();

  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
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

  app.state().manage(state);
  app.state().manage(std::make_shared<ConnectivityWatcherState>());

  if (app.has_window("main")) (void)app.focus_window("main");
  return ok_status();
}

}  // namespace belvaren
