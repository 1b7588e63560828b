#include "framework/paths.hpp"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace belvaren::paths {

Result<std::filesystem::path> app_data_dir(const std::string& identifier) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative XDG values are invalid by the base-directory rules and are ignored.
  if (xdg && *xdg && xdg[0] == '/') return std::filesystem::path(xdg) / identifier;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / identifier;
  return err("unknown path");
}

Result<std::filesystem::path> resource_dir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return err(ec.message());
  return exe.parent_path();
}

std::filesystem::path system_temp_dir() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  if (ec) return "/tmp";
  return dir;
}

std::filesystem::path temp_dir() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (system_temp_dir() / "belvaren-XXXXXX").string();
    // mkdtemp creates the folder new, owned by us, with mode 0700.
    if (::mkdtemp(tmpl.data())) {
      static std::string made;
      made = tmpl;
      // An empty folder goes at exit; one holding files handed out stays with them.
      std::atexit([] { ::rmdir(made.c_str()); });
      return std::filesystem::path(tmpl);
    }
    return system_temp_dir() / "belvaren-temp-unavailable" / std::to_string(::getpid());
  }();
  return dir;
}

std::optional<std::filesystem::path> download_dir() {
  if (const char* d = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); d && *d && d[0] == '/') {
    const char* home = std::getenv("HOME");
    // GLib answers the home folder itself when the entry is missing; that is no download folder.
    if (!home || std::filesystem::path(d) != std::filesystem::path(home)) return std::filesystem::path(d);
  }
  const char* home = std::getenv("HOME");
  if (home && *home && home[0] == '/') return std::filesystem::path(home) / "Downloads";
  return std::nullopt;
}

}  // namespace belvaren::paths
