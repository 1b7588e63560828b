/*
 * Creates uniquely named files and ties each one's lifetime to an object that owns both the
 * descriptor and the name. Closing gives up only the descriptor, so another program can then write
 * to the path. The destructor deletes the file unless it was kept, already removed or moved to
 * another object. Writing needs the descriptor and so must come before closing.
 */
#include "media/tempfile.hpp"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace belvaren::media {

namespace {

std::string random_part() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // One generator per thread needs no lock, and it is seeded once, on the thread's first use.
  thread_local std::mt19937_64 rng = [] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
  }();
  // Both bounds are included: 62 characters, leaving out the array's terminating zero.
  std::uniform_int_distribution<int> pick(0, 61);
  std::string s(6, 'A');
  for (char& c : s) c = kAlphabet[pick(rng)];
  return s;
}

}  // namespace

Result<TempFile> TempFile::create(const std::filesystem::path& dir, std::string_view prefix, std::string_view suffix) {
  int last = EEXIST;
  for (int attempt = 0; attempt < 1024; ++attempt) {
    std::filesystem::path path = dir / (std::string(prefix) + random_part() + std::string(suffix));
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) return TempFile(fd, std::move(path));
    last = errno;
    // Only a taken name or an interrupted call is worth another try; an error such as a missing
    // folder would repeat, so it ends the loop at once.
    if (last != EEXIST && last != EINTR) break;
  }
  return err(os_error_text(last));
}

// The source is marked as kept and loses its descriptor, so its destructor neither closes nor
// deletes what the new object now owns.
TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), kept_(std::exchange(other.kept_, true)) {}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!kept_ && !path_.empty()) ::unlink(path_.c_str());
}

std::string TempFile::utf8_path() const {
  const std::string& s = path_.native();
  if (!g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return {};
  return s;
}

Status TempFile::write_all(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return err(os_error_text(EBADF));
  if (::ftruncate(fd_, 0) != 0) return err(os_error_text(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Writes at explicit offsets, so the descriptor's own position does not matter and a short
    // write continues from `done`.
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return err(os_error_text(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return ok_status();
}

Status TempFile::close() {
  if (fd_ < 0) return ok_status();
  int rc = ::close(std::exchange(fd_, -1));
  // An interrupted close counts as done: Linux has released the descriptor by then, and a second
  // close could hit one that another thread just opened.
  if (rc != 0 && errno != EINTR) return err(os_error_text(errno));
  return ok_status();
}

void TempFile::remove() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!path_.empty()) ::unlink(path_.c_str());
  // Stops the destructor from unlinking the path again, when a different file might have that
  // name.
  kept_ = true;
}

}  // namespace belvaren::media
