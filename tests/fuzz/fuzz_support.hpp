#pragma once
// Shared pieces of the fuzz targets: a headless application handle and a
// check that stops the run with a message when a property does not hold.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "framework/app.hpp"

namespace belvaren::fuzz {

class HeadlessApp final : public AppHandle {
 public:
  void emit(std::string_view, const Json&) override {}
  bool has_window(std::string_view) const override { return false; }
  bool focus_window(std::string_view) override { return false; }
};

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

}  // namespace belvaren::fuzz
