// Where the window's downloads land and under which name.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/downloads.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

// Feeds page-supplied names to safe_download_name, then checks that unique_destination steps past
// names already taken. The table strips folders with either slash, control bytes and outer dots
// and spaces; a name with nothing left becomes "telechargement".
TEST(Downloads, NamesAreOneSafeSegment) {
  const std::pair<const char*, const char*> cases[] = {
      {"documents_2026-12-16.csv", "documents_2026-12-16.csv"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"dossier\\élève.pdf", "élève.pdf"},
      {"a\nb\tc\x7f.txt", "abc.txt"},
      {"...", "telechargement"},
      {"", "telechargement"},
      {"  rapport .pdf. ", "rapport .pdf"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(safe_download_name(in), out);
  }
  // A very long name keeps its extension and whole UTF-8 characters.
  std::string longName;
  // 150 two-byte characters make 300 bytes, 304 with ".csv", so the 200-byte limit has to cut.
  for (int i = 0; i < 150; ++i) longName += "é";
  std::string cut = safe_download_name(longName + ".csv");
  EXPECT_LE(cut.size(), 200u);
  EXPECT_EQ(cut.substr(cut.size() - 4), ".csv");
  // Each "é" takes two bytes, so an odd length here would mean a character split in half.
  EXPECT_EQ(cut.substr(0, cut.size() - 4).size() % 2, 0u);
}

TEST(Downloads, AnEarlierFileIsNeverReplaced) {
  test::TempDir dir;
  auto first = unique_destination(dir.path(), "liste.csv");
  EXPECT_EQ(first, dir.path() / "liste.csv");
  // Creating the file is what takes the name; without it the next call would have no reason to
  // move on to "(1)".
  std::ofstream(first) << "a";
  auto second = unique_destination(dir.path(), "liste.csv");
  EXPECT_EQ(second, dir.path() / "liste (1).csv");
  std::ofstream(second) << "b";
  EXPECT_EQ(unique_destination(dir.path(), "liste.csv"), dir.path() / "liste (2).csv");
  // A dangling link counts as taken too.
  std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "modele.xlsx");
  EXPECT_EQ(unique_destination(dir.path(), "modele.xlsx"), dir.path() / "modele (1).xlsx");
  EXPECT_EQ(unique_destination(dir.path(), "sans-extension"), dir.path() / "sans-extension");
}

}  // namespace
}  // namespace belvaren
