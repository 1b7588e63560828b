#pragma once
// Helpers of the report-card window tests: the GTK main loop on the test
// thread while the work blocks another, and PDF inspection through poppler.
#include <gtk/gtk.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "support/test_app.hpp"

namespace belvaren::test {

// True once GTK is up on a display; tests skip without one.
inline bool gtk_ready() {
  static bool ok = [] {
    const char* d = std::getenv("DISPLAY");
    return d && *d && gtk_init_check(nullptr, nullptr);
  }();
  return ok;
}

// Runs `work` on another thread while this (the GTK) thread runs the main loop.
template <class F>
auto off_main(F work) {
  using R = decltype(work());
  std::unique_ptr<R> out;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::thread worker([&] {
    out = std::make_unique<R>(work());
    g_idle_add([](gpointer l) -> gboolean { g_main_loop_quit(static_cast<GMainLoop*>(l)); return G_SOURCE_REMOVE; }, loop);
  });
  g_main_loop_run(loop);
  worker.join();
  g_main_loop_unref(loop);
  return std::move(*out);
}

// A PDF file's page count (-1 when poppler cannot read it) and its text.
inline int pdf_pages(const std::filesystem::path& pdf) {
  std::smatch m;
  std::string info = shell("pdfinfo '" + pdf.string() + "' 2>&1");
  if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

inline std::string pdf_text(const std::filesystem::path& pdf) {
  return shell("pdftotext -layout '" + pdf.string() + "' - 2>&1");
}

}  // namespace belvaren::test
