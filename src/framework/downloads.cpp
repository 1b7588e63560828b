#include "framework/downloads.hpp"

#include "lib/os_error.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace belvaren {

namespace fs = std::filesystem;

std::string safe_download_name(std::string_view suggested) {
  // Keep the last segment only: a suggestion may carry a path.
  auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested = suggested.substr(slash + 1);
  std::string name;
  for (unsigned char c : suggested) {
    if (c < 0x20 || c == 0x7f) continue;
    name += static_cast<char>(c);
  }
  std::size_t start = name.find_first_not_of(". ");
  name = start == std::string::npos ? std::string() : name.substr(start);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  // Long names fail on most file systems; keep the extension.
  constexpr std::size_t kMax = 200;
  if (name.size() > kMax) {
    fs::path p(name);
    std::string ext = p.extension().string();
    if (ext.size() > 20) ext.clear();
    std::string stem = name.substr(0, kMax - ext.size());
    // Never cut inside a UTF-8 sequence.
    while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80) stem.pop_back();
    if (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0x80)) stem.pop_back();
    name = stem + ext;
  }
  return name.empty() ? std::string("telechargement") : name;
}

namespace {

// `folder/name` for n = 0, else `folder/stem (n).ext`.
fs::path numbered(const fs::path& folder, const fs::path& name, int n) {
  if (n == 0) return folder / name;
  return folder / (name.stem().string() + " (" + std::to_string(n) + ")" + name.extension().string());
}

}  // namespace

fs::path unique_destination(const fs::path& folder, std::string_view name) {
  const fs::path file{std::string(name)};
  std::error_code ec;
  for (int n = 0;; ++n) {
    fs::path candidate = numbered(folder, file, n);
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

Result<fs::path> move_without_replacing(const fs::path& from, const fs::path& to) {
  const fs::path folder = to.parent_path(), name = to.filename();
  for (int n = 0; n < 10'000; ++n) {
    fs::path candidate = numbered(folder, name, n);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return err(errno_message(errno));
    // A file system without the no-replace move: a hard link fails the same way on a taken name.
    if (::link(from.c_str(), candidate.c_str()) == 0) {
      ::unlink(from.c_str());
      return candidate;
    }
    if (errno == EEXIST) continue;
    return err(errno_message(errno));
  }
  return err("no free name for the file");
}

}  // namespace belvaren
