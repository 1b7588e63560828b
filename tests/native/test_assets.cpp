// The generated asset table over tests/native/fixtures/assets.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/assets.hpp"

namespace belvaren {
// Tests the generated asset table against the fixture directory, whose files are read at run time
// and serve as the expected keys and contents. A lookup maps a key to a slot through the perfect
// index, compares the stored key and decompresses the entry, so the tests cover full round trips,
// near-miss keys and damaged streams in a hand-built one-slot table. Script and page digests are
// recomputed here with OpenSSL and compared in order. The shared table is only read, so the tests
// can run in any sequence.
const AssetTable& test_assets();
}

namespace {

namespace fs = std::filesystem;
using belvaren::AssetEntry;
using belvaren::AssetTable;
using belvaren::CspDigest;
using belvaren::PerfectIndex;

// Table keys are paths relative to this directory, so it must hold the same files the table was
// generated from.
const fs::path kFixture = fs::path(BELVAREN_TEST_FIXTURES) / "assets";

// Binary mode keeps CRLF pairs intact on platforms that translate line ends, which the digest
// tests rely on. A file that cannot be opened yields an empty string.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// key -> raw content of every fixture file.
std::map<std::string, std::string> fixture_files() {
  std::map<std::string, std::string> out;
  // The generic form uses forward slashes on every platform, so js/app.js below the fixture root
  // becomes "/js/app.js". The map sorts by key, which removes the unspecified order of directory
  // iteration.
  for (const auto& e : fs::recursive_directory_iterator(kFixture))
    if (e.is_regular_file()) out["/" + fs::relative(e.path(), kFixture).generic_string()] = read_bytes(e.path());
  return out;
}

std::string sha256_source(const std::string& bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
  // Base64 of the 32 digest bytes takes 44 characters plus the terminating NUL that
  // EVP_EncodeBlock writes, so 64 bytes are enough.
  unsigned char b64[64] = {};
  EVP_EncodeBlock(b64, md, static_cast<int>(len));
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64)) + "'";
}

// Drops a CR only when an LF follows directly: "a\r\nb\rc" becomes "a\nb\rc". A CR at the very end
// stays, because the bounds test comes before the look ahead.
std::string crlf_to_lf(std::string s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string as_string(const std::vector<std::uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// A one-slot table around arbitrary bytes: with one slot every key lands on it.
struct OneEntryTable {
  // The bytes move into the member before the entry is built on them, so the storage behind the
  // entry lives as long as this object.
  explicit OneEntryTable(std::vector<std::uint8_t> bytes, std::size_t size = 0) : data(std::move(bytes)) {
    entry = AssetEntry{"/only.js", data, size};
    table.entries = std::span<const AssetEntry>(&entry, 1);
    table.index = PerfectIndex{0, displacements, 1};
  }
  // The table's spans point at members of this very object, so a copied table would still refer to
  // the source's entry.
  OneEntryTable(const OneEntryTable&) = delete;
  OneEntryTable& operator=(const OneEntryTable&) = delete;
  std::vector<std::uint8_t> data;
  AssetEntry entry;
  std::uint32_t displacements[1] = {0};
  AssetTable table;
};

// Returns a copy that a test may damage. It scans the entries instead of asking the index, so it
// works independently of the hash. An unknown key records a failure and gives an empty vector, and
// the caller has to stop by itself.
std::vector<std::uint8_t> compressed(std::string_view key) {
  for (const AssetEntry& e : belvaren::test_assets().entries)
    if (e.key == key) return {e.data.begin(), e.data.end()};
  ADD_FAILURE() << "no entry " << key;
  return {};
}

TEST(AssetTable, EveryFixtureFileRoundTrips) {
  const AssetTable& t = belvaren::test_assets();
  const auto files = fixture_files();
  // Equal counts, together with the key lookups in both directions below, leave no room for a
  // surplus entry.
  ASSERT_EQ(t.entries.size(), files.size());
  for (const AssetEntry& e : t.entries) EXPECT_EQ(e.size, files.at(std::string(e.key)).size()) << e.key;
  for (const auto& [key, content] : files) {
    auto got = t.get_asset(key);
    ASSERT_TRUE(got.has_value()) << key;
    EXPECT_EQ(as_string(*got), content) << key;
  }
  // Each call decompresses into storage of its own.
  auto a = t.get_asset("/index.html");
  auto b = t.get_asset("/index.html");
  ASSERT_TRUE(a && b);
  // Both results are still alive here, so different addresses prove separate storage rather than a
  // reused block.
  EXPECT_NE(a->data(), b->data());
  EXPECT_EQ(as_string(*t.get_asset("/js/one-Zz_9-0aB.js")), ";");
}

TEST(AssetTable, ListAssetsBorrowsCompressedEntriesInSlotOrder) {
  const AssetTable& t = belvaren::test_assets();
  const auto files = fixture_files();
  const auto listed = t.list_assets();
  ASSERT_EQ(listed.size(), files.size());
  std::set<std::string> keys;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto& [key, data] = listed[i];
    keys.insert(std::string(key));
    EXPECT_EQ(key, t.entries[i].key);
    // Comparing addresses, not bytes, is what shows that the listing is a view into the table.
    EXPECT_EQ(data.data(), t.entries[i].data.data()) << "copied instead of borrowed: " << key;
    EXPECT_EQ(t.index.slot(key), i) << key;
    EXPECT_NE(std::string(data.begin(), data.end()), files.at(std::string(key))) << "stored uncompressed: " << key;
  }
  // The set collapses repeated keys, so a duplicate in the listing would make it smaller than the
  // file count.
  EXPECT_EQ(keys.size(), files.size());
  for (const auto& [key, content] : files) EXPECT_TRUE(keys.count(key)) << key;
}

TEST(AssetTable, KeysThatAreNotInTheTableYieldNothing) {
  const AssetTable& t = belvaren::test_assets();
  using namespace std::string_view_literals;
  // The sv suffix keeps the embedded NUL: that key has 12 characters, while a plain C string would
  // end after 11 and match the real entry.
  for (std::string_view key : {""sv, "/"sv, "index.html"sv, "/INDEX.HTML"sv, "/index.htm"sv, "/index.html/"sv,
                               "/index.html "sv, "//index.html"sv, "/index.html\0"sv, "/js/app-AbCd1234.j"sv,
                               "/js/app-AbCd1234.jsx"sv, "/missing.js"sv, "/docs"sv, "/docs/"sv, "/notes%202024.txt"sv})
    EXPECT_FALSE(t.get_asset(key).has_value()) << "'" << key << "'";
}

TEST(AssetTable, BrokenStreamsYieldNothing) {
  const std::vector<std::uint8_t> good = compressed("/js/app-AbCd1234.js");
  // Leaves enough bytes for the truncation below to cut eight and still have a partial stream.
  ASSERT_GT(good.size(), 16u);

  OneEntryTable intact(good);
  ASSERT_TRUE(intact.table.get_asset("/only.js").has_value());
  const std::string content = as_string(*intact.table.get_asset("/only.js"));

  // The recorded size only sizes the first buffer: a wrong one still yields the content.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, content.size() - 1, content.size(), content.size() * 3}) {
    auto got = OneEntryTable(good, size).table.get_asset("/only.js");
    ASSERT_TRUE(got.has_value()) << size;
    EXPECT_EQ(as_string(*got), content) << size;
  }

  OneEntryTable truncated(std::vector<std::uint8_t>(good.begin(), good.end() - 8));
  EXPECT_FALSE(truncated.table.get_asset("/only.js").has_value());

  // A complete stream followed by one extra byte is refused, so decompression must end exactly at
  // the end of the input.
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0x42);
  EXPECT_FALSE(OneEntryTable(trailing).table.get_asset("/only.js").has_value());

  EXPECT_FALSE(OneEntryTable({0xff, 0xff, 0xff, 0xff, 0xff, 0xff}).table.get_asset("/only.js").has_value());
  EXPECT_FALSE(OneEntryTable({}).table.get_asset("/only.js").has_value());
  // The key is still compared when the slot is certain.
  EXPECT_FALSE(intact.table.get_asset("/other.js").has_value());
}

TEST(AssetTable, EmptyTableFindsNothing) {
  const AssetTable empty{};
  EXPECT_FALSE(empty.get_asset("/index.html").has_value());
  EXPECT_TRUE(empty.list_assets().empty());
  EXPECT_TRUE(empty.page_digests("/index.html").empty());
  // Slot 0 is returned even though no entry exists, so a caller must check the table size before
  // using a slot as an index.
  EXPECT_EQ(empty.index.slot("/index.html"), 0u);
}

TEST(AssetTable, ScriptDigestsCoverEveryScriptInCaseInsensitivePathOrder) {
  const AssetTable& t = belvaren::test_assets();
  std::vector<std::pair<std::string, std::string>> scripts;  // (key, content)
  // A name ending in ".mjs" does not end in ".js", so both suffixes are tested.
  for (const auto& [key, content] : fixture_files())
    if (key.ends_with(".js") || key.ends_with(".mjs")) scripts.emplace_back(key, content);
  std::sort(scripts.begin(), scripts.end(),
            [](const auto& a, const auto& b) { return lower(a.first) < lower(b.first); });
  ASSERT_EQ(scripts.size(), 4u);
  // Upper-case "Beta" sorts between "app" and "one"; byte order would put it first.
  EXPECT_EQ(scripts[1].first, "/js/Beta-Qw3rTy12.mjs");
  EXPECT_EQ(scripts[3].first, "/sw.js");

  ASSERT_EQ(t.script_digests.size(), scripts.size());
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_EQ(t.script_digests[i].kind, CspDigest::Kind::Script);
    // 8 characters of "'sha256-", 44 of base64 and the closing quote make 53.
    EXPECT_EQ(t.script_digests[i].text.size(), 53u);
    EXPECT_EQ(t.script_digests[i].text, sha256_source(crlf_to_lf(scripts[i].second))) << scripts[i].first;
  }
}

TEST(AssetTable, CrlfScriptDigestMatchesOnlyAfterNormalisation) {
  const AssetTable& t = belvaren::test_assets();
  const std::string raw = read_bytes(kFixture / "sw.js");
  // Without a CRLF in the file both digests below would be equal and the last check could not
  // hold.
  ASSERT_NE(raw.find("\r\n"), std::string::npos) << "the fixture must be stored with CRLF";
  // The table stores the bytes unchanged...
  EXPECT_EQ(as_string(*t.get_asset("/sw.js")), raw);
  // ...and hashes them with CRLF counted as LF.
  const std::string_view digest = t.script_digests.back().text;
  EXPECT_EQ(digest, sha256_source(crlf_to_lf(raw)));
  EXPECT_NE(digest, sha256_source(raw));
}

TEST(AssetTable, PageDigestsAreScriptDigestsThenThePagesInlineElements) {
  const AssetTable& t = belvaren::test_assets();
  const std::vector<CspDigest> scripts(t.script_digests.begin(), t.script_digests.end());
  // Puts the kind in front of the digest, so one vector comparison covers kind, text and order.
  auto texts = [](const std::vector<CspDigest>& ds) {
    std::vector<std::string> out;
    for (const auto& d : ds)
      out.emplace_back(std::string(d.kind == CspDigest::Kind::Style ? "style " : "script ") + std::string(d.text));
    return out;
  };

  // Pages without inline elements, and keys without a page entry.
  for (std::string_view key : {"/index.html", "/about.html", "/missing.html", "/js/app-AbCd1234.js", ""})
    EXPECT_EQ(texts(t.page_digests(key)), texts(scripts)) << key;
  EXPECT_EQ(t.page_entries.size(), 3u);

  // docs/index.html: a commented-out script and an external one add nothing; the
  // style (CRLF in the file) and the upper-case module script add one each, in order.
  std::vector<std::string> expected = texts(scripts);
  expected.push_back("style " + sha256_source("\nbody { color: #222; }\n"));
  // "</scripts>" does not close the element because the tag name differs, so the hashed text runs
  // on to the real end tag.
  expected.push_back("script " + sha256_source("window.docs = \"</scripts>\";\n"));
  EXPECT_EQ(texts(t.page_digests("/docs/index.html")), expected);
}

TEST(PerfectIndex, FindsEveryKeyInItsOwnSlotAndRejectsNearMisses) {
  const AssetTable& t = belvaren::test_assets();
  // As many slots as entries means that no slot is left empty.
  ASSERT_EQ(t.index.slots, t.entries.size());
  std::set<std::uint32_t> seen;
  for (std::size_t i = 0; i < t.entries.size(); ++i) {
    const std::string_view key = t.entries[i].key;
    EXPECT_EQ(t.index.slot(key), i) << key;
    seen.insert(t.index.slot(key));
    // Near misses land on some slot, whose key then differs.
    for (const std::string& miss :
         {std::string(key) + "x", std::string(key.substr(0, key.size() - 1)),
          lower(std::string(key)) == key ? std::string(key) + "/" : lower(std::string(key)), "/" + std::string(key)}) {
      // The index must stay in range for unknown keys too, since the slot is used directly below.
      // A key that is already lower case gets a trailing slash as its variant, because lowering it
      // would give the key itself.
      const std::uint32_t s = t.index.slot(miss);
      ASSERT_LT(s, t.entries.size()) << miss;
      EXPECT_NE(t.entries[s].key, miss);
      EXPECT_FALSE(t.get_asset(miss).has_value()) << miss;
    }
  }
  EXPECT_EQ(seen.size(), t.entries.size());

  for (std::size_t i = 0; i < t.page_entries.size(); ++i)
    EXPECT_EQ(t.page_index.slot(t.page_entries[i].key), i) << t.page_entries[i].key;
}

}  // namespace
