#pragma once
// Helpers of the report-card window tests: the GTK main loop on the test
// thread while the work blocks another, and PDF inspection through poppler.
#include <gtk/gtk.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The text of one page (numbered from 1).
inline std::string pdf_page_text(const std::filesystem::path& pdf, int page) {
  const std::string n = std::to_string(page);
  return shell("pdftotext -layout -f " + n + " -l " + n + " '" + pdf.string() + "' - 2>&1");
}

// The names of the fonts embedded in a PDF, subset prefixes removed.
inline std::vector<std::string> pdf_fonts(const std::filesystem::path& pdf) {
  std::vector<std::string> names;
  std::string listing = shell("pdffonts '" + pdf.string() + "' 2>&1");
  std::istringstream lines(listing);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    if (++n <= 2 || line.empty()) continue;  // heading and rule
    std::string name = line.substr(0, line.find(' '));
    if (auto plus = name.find('+'); plus != std::string::npos) name = name.substr(plus + 1);
    names.push_back(name);
  }
  return names;
}

// One page rendered by poppler as RGB pixels.
struct Raster {
  int width = 0;
  int height = 0;
  double dpi = 0;
  std::vector<std::uint8_t> rgb;
  // The pixel at a point given in millimetres from the page's top left corner.
  std::array<int, 3> at_mm(double x, double y) const {
    int px = static_cast<int>(x / 25.4 * dpi), py = static_cast<int>(y / 25.4 * dpi);
    if (px < 0 || py < 0 || px >= width || py >= height) return {-1, -1, -1};
    const std::size_t i = (static_cast<std::size_t>(py) * width + px) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline Raster render_page(const std::filesystem::path& pdf, int page, double dpi) {
  Raster r;
  const auto base = pdf.parent_path() / (pdf.stem().string() + "-raster-" + std::to_string(page));
  const std::string n = std::to_string(page);
  shell("pdftoppm -r " + std::to_string(static_cast<int>(dpi)) + " -f " + n + " -l " + n + " -singlefile '" +
        pdf.string() + "' '" + base.string() + "' 2>&1");
  std::ifstream in(base.string() + ".ppm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> r.width >> r.height >> maxval;
  in.get();
  if (!in || magic != "P6" || maxval != 255) return Raster{};
  r.dpi = dpi;
  r.rgb.resize(static_cast<std::size_t>(r.width) * r.height * 3);
  in.read(reinterpret_cast<char*>(r.rgb.data()), static_cast<std::streamsize>(r.rgb.size()));
  return in ? r : Raster{};
}

}  // namespace belvaren::test
