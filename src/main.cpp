/*
 * Replaces the global allocation operators so that running out of memory ends the process, then
 * reads the command line and starts the application. The new operators go through two helpers that
 * never return null, and the delete operators all end in free.
 */
#include <cstdio>
#include <cstdlib>
#include <new>

#include <cstring>

#include "framework/assets.hpp"
#include "framework/gtk/window.hpp"
#include "lib/run.hpp"

// Memory exhaustion is fatal at once: report the size and abort without unwinding.
namespace {
[[noreturn]] void allocation_failed(std::size_t size) {
  std::fprintf(stderr, "memory allocation of %zu bytes failed\n", size);
  std::abort();
}
void* allocate(std::size_t size) {
  // malloc may return null for zero bytes, which would be taken for exhaustion.
  if (size == 0) size = 1;
  void* p = std::malloc(size);
  if (!p) allocation_failed(size);
  return p;
}
void* allocate_aligned(std::size_t size, std::align_val_t align) {
  if (size == 0) size = 1;
  std::size_t a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at
  // alignment 16 become 35 / 16 * 16 = 32.
  void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (!p) allocation_failed(size);
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return allocate_aligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocate_aligned(size, align); }
// free accepts blocks from both malloc and aligned_alloc, so size and alignment can be ignored in
// every form.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  belvaren::gtk::LaunchOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = options.mock_capture_devices = true;
  }
  // Set before run, which does not take the options as an argument.
  belvaren::gtk::set_launch_options(options);
  return belvaren::run(belvaren::embedded_assets());
}
