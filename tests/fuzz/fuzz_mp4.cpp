// The MP4 box reader over any bytes, read from a file as the metadata command
// reads one.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "media/mp4.hpp"

using namespace belvaren;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = [] {
    int f = ::memfd_create("fuzz-mp4", MFD_CLOEXEC);
    if (f < 0) fuzz::fail("memfd_create");
    return f;
  }();
  fuzz::check(::ftruncate(fd, 0) == 0, "truncate");
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    fuzz::check(n > 0, "write");
    done += static_cast<std::size_t>(n);
  }
  auto movie = media::mp4::read_header(fd, size);
  if (!movie) fuzz::check(!movie.error().empty(), "a refusal has a text");
  // A size larger than the file (a file cut while it is read) must fail cleanly too.
  (void)media::mp4::read_header(fd, size + 4096);
  return 0;
}
