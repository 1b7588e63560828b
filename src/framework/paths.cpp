#include "framework/paths.hpp"

#include <glib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <mutex>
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

namespace {

constexpr std::string_view kTempPrefix = "belvaren-";
// Held (flock) by the run that owns the folder, for as long as it runs.
constexpr const char* kTempLock = ".lock";

std::mutex& temp_mutex() {
  static std::mutex m;
  return m;
}

// The folder this run made; empty before it is made and after it is removed.
std::string& made_temp_dir() {
  static std::string made;
  return made;
}

bool named_like_ours(const std::string& name) {
  if (name.size() != kTempPrefix.size() + 6 || name.compare(0, kTempPrefix.size(), kTempPrefix) != 0) return false;
  for (char c : name.substr(kTempPrefix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::size_t remove_stale_temp_dirs(const std::filesystem::path& parent, std::chrono::seconds unlocked_age) {
  std::size_t removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!named_like_ours(name)) continue;
    struct stat st {};
    // Never through a link, never another user's folder.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    bool stale;
    int lock = ::open((it->path() / kTempLock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lock >= 0) {
      stale = ::flock(lock, LOCK_EX | LOCK_NB) == 0;  // nobody holds it: its run is over
      ::close(lock);
    } else {
      // Made just now by a run still taking its lock, or left by a run that never had one.
      stale = std::time(nullptr) - st.st_mtime > unlocked_age.count();
    }
    if (!stale) continue;
    std::error_code rec;
    std::filesystem::remove_all(it->path(), rec);
    if (!rec) ++removed;
  }
  return removed;
}

std::filesystem::path temp_dir() {
  static const std::filesystem::path dir = [] {
    remove_stale_temp_dirs(system_temp_dir());
    std::string tmpl = (system_temp_dir() / (std::string(kTempPrefix) + "XXXXXX")).string();
    // mkdtemp creates the folder new, owned by us, with mode 0700.
    if (::mkdtemp(tmpl.data())) {
      // Kept open (and locked) until the process ends; never inherited by children.
      int lock = ::open((tmpl + "/" + kTempLock).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (lock >= 0) ::flock(lock, LOCK_EX | LOCK_NB);
      {
        std::lock_guard guard(temp_mutex());
        made_temp_dir() = tmpl;
      }
      std::atexit(remove_temp_dir);
      return std::filesystem::path(tmpl);
    }
    return system_temp_dir() / "belvaren-temp-unavailable" / std::to_string(::getpid());
  }();
  return dir;
}

void remove_temp_dir() {
  std::string made;
  {
    std::lock_guard guard(temp_mutex());
    made.swap(made_temp_dir());
  }
  if (made.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(made, ec);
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
