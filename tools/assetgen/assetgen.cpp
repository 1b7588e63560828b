// Build-time generator of the embedded asset table: walks a web build folder and
// writes one C++ source holding every file as a brotli stream, the CSP digests of
// its scripts and inline elements, and perfect-hash indexes over both maps.
//
//   belvaren_assetgen [--function NAME] <dist_dir> <output.cpp>
//
// The output depends only on the folder's contents, so rebuilding is reproducible.
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "framework/assets.hpp"

namespace fs = std::filesystem;
using belvaren::asset_hash::bucket_of;
using belvaren::asset_hash::key_hash;
using belvaren::asset_hash::mix;
using belvaren::asset_hash::slot_of;

namespace {

struct Digest {
  bool style = false;
  std::string text;
};

struct File {
  std::string key;  // "/" + relative path with forward slashes
  std::string content;
  std::string compressed;
};

struct Page {
  std::string key;
  std::vector<Digest> digests;  // inline elements in document order
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string extension(std::string_view key) {
  const std::size_t slash = key.rfind('/');
  const std::size_t dot = key.rfind('.');
  if (dot == std::string_view::npos || dot < slash) return {};
  return lower(key.substr(dot + 1));
}

// ---------------------------------------------------------------- digests

std::string csp_digest(std::string_view bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  std::string b64(4 * ((len + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), md, static_cast<int>(len));
  b64.resize(static_cast<std::size_t>(n));
  return "'sha256-" + b64 + "'";
}

// Script files: a CRLF pair counts as one LF. Inline elements: the HTML parser
// also turns a lone CR into LF before the browser hashes the text.
std::string normalise_newlines(std::string_view in, bool lone_cr) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
    out.push_back(in[i] == '\r' && lone_cr ? '\n' : in[i]);
  }
  return out;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Inline <script> (without src) and <style> elements of a page, in document order.
// Both are raw-text elements: their content runs to the first matching end tag.
std::vector<Digest> inline_digests(std::string_view html) {
  std::vector<Digest> out;
  const std::size_t n = html.size();
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i, 4) == "<!--") {
      const std::size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? n : end + 3;
      continue;
    }
    std::size_t k = i + 1;
    while (k < n && is_name_char(html[k])) ++k;
    const std::string name = lower(html.substr(i + 1, k - i - 1));
    if ((name != "script" && name != "style") || (k < n && !is_space(html[k]) && html[k] != '>' && html[k] != '/')) {
      i += 1;
      continue;
    }
    // Attributes, up to the closing '>' of the start tag.
    bool has_src = false;
    while (k < n && html[k] != '>') {
      if (is_space(html[k]) || html[k] == '/') {
        ++k;
        continue;
      }
      const std::size_t a = k;
      while (k < n && !is_space(html[k]) && html[k] != '=' && html[k] != '>' && html[k] != '/') ++k;
      if (lower(html.substr(a, k - a)) == "src") has_src = true;
      while (k < n && is_space(html[k])) ++k;
      if (k < n && html[k] == '=') {
        ++k;
        while (k < n && is_space(html[k])) ++k;
        if (k < n && (html[k] == '"' || html[k] == '\'')) {
          const std::size_t close = html.find(html[k], k + 1);
          k = close == std::string_view::npos ? n : close + 1;
        } else {
          while (k < n && !is_space(html[k]) && html[k] != '>') ++k;
        }
      }
    }
    if (k >= n) break;
    const std::size_t body = k + 1;
    std::size_t end = body;
    for (;;) {
      end = html.find("</", end);
      if (end == std::string_view::npos) break;
      const std::size_t after = end + 2 + name.size();
      if (lower(html.substr(end + 2, name.size())) == name &&
          (after >= n || is_space(html[after]) || html[after] == '>' || html[after] == '/'))
        break;
      end += 2;
    }
    if (end == std::string_view::npos) end = n;
    if (name == "style" || !has_src)
      out.push_back({name == "style", csp_digest(normalise_newlines(html.substr(body, end - body), true))});
    i = end;
  }
  return out;
}

// ---------------------------------------------------------------- compression

std::string compress(const std::string& in, bool text) {
  int lgwin = BROTLI_MIN_WINDOW_BITS;
  while (lgwin < 24 && (std::size_t{1} << lgwin) < in.size()) ++lgwin;
  std::size_t size = BrotliEncoderMaxCompressedSize(in.size());
  if (size == 0) size = in.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, lgwin, text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC, in.size(),
                             reinterpret_cast<const std::uint8_t*>(in.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

void compress_all(std::vector<File>& files) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto work = [&] {
    for (std::size_t i; (i = next++) < files.size();) {
      try {
        static const std::vector<std::string> kText{"html", "js", "mjs", "css", "svg", "json", "txt", "map"};
        const std::string ext = extension(files[i].key);
        files[i].compressed = compress(files[i].content, std::find(kText.begin(), kText.end(), ext) != kText.end());
      } catch (...) {
        std::lock_guard lock(failure_mutex);
        failure = std::current_exception();
      }
    }
  };
  const unsigned n = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 16));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

// ---------------------------------------------------------------- perfect hash

struct Phf {
  std::uint64_t seed = 0;
  std::vector<std::uint32_t> displacements;
  std::vector<std::uint32_t> slot;  // slot of keys[i]
};

// Hash and displace: buckets of about four keys, largest placed first, each
// searching for a displacement that puts all its keys in free slots.
Phf build_phf(const std::vector<std::string>& keys) {
  const std::size_t n = keys.size();
  Phf phf;
  if (n == 0) return phf;
  const std::size_t nb = (n + 3) / 4;
  const auto slots = static_cast<std::uint32_t>(n);
  for (std::uint64_t attempt = 0; attempt < 1000; ++attempt) {
    const std::uint64_t seed = mix(0x62656c766172656eULL + attempt);
    std::vector<std::uint64_t> h(n);
    std::vector<std::vector<std::size_t>> buckets(nb);
    for (std::size_t i = 0; i < n; ++i) {
      h[i] = key_hash(keys[i], seed);
      buckets[bucket_of(h[i], nb)].push_back(i);
    }
    std::vector<std::size_t> order(nb);
    for (std::size_t b = 0; b < nb; ++b) order[b] = b;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

    std::vector<bool> used(n, false);
    std::vector<std::uint32_t> disp(nb, 0), slot(n, 0);
    bool ok = true;
    for (std::size_t b : order) {
      const auto& members = buckets[b];
      if (members.empty()) break;
      bool placed = false;
      for (std::uint32_t d = 0; d < (1u << 20) && !placed; ++d) {
        std::vector<std::uint32_t> taken;
        bool fits = true;
        for (std::size_t i : members) {
          const std::uint32_t s = slot_of(h[i], d, slots);
          if (used[s] || std::find(taken.begin(), taken.end(), s) != taken.end()) {
            fits = false;
            break;
          }
          taken.push_back(s);
        }
        if (!fits) continue;
        for (std::size_t m = 0; m < members.size(); ++m) {
          used[taken[m]] = true;
          slot[members[m]] = taken[m];
        }
        disp[b] = d;
        placed = true;
      }
      if (!placed) {
        ok = false;
        break;
      }
    }
    if (ok) {
      phf.seed = seed;
      phf.displacements = std::move(disp);
      phf.slot = std::move(slot);
      return phf;
    }
  }
  throw std::runtime_error("no perfect hash found for the keys");
}

// ---------------------------------------------------------------- output

void put_literal_byte(std::string& out, unsigned char c) {
  if (c == '"' || c == '\\' || c == '?') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c >= 0x20 && c < 0x7f) {
    out += static_cast<char>(c);
  } else {
    // Always three octal digits, so a following digit never joins the escape.
    out += '\\';
    out += static_cast<char>('0' + (c >> 6));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
  }
}

// A key made safe for a // comment (no line break, no trailing line splice).
std::string comment_text(std::string_view s) {
  std::string out;
  for (char c : s) out += (c >= 0x20 && c < 0x7f && c != '\\') ? c : '?';
  return out;
}

std::string literal(std::string_view s) {
  std::string out = "\"";
  for (char c : s) put_literal_byte(out, static_cast<unsigned char>(c));
  return out + "\"";
}

void put_index(std::ostream& os, const char* name, const Phf& phf) {
  if (phf.displacements.empty()) return;
  os << "constexpr std::uint32_t " << name << "[] = {";
  for (std::size_t i = 0; i < phf.displacements.size(); ++i)
    os << (i % 12 == 0 ? "\n    " : " ") << phf.displacements[i] << "u,";
  os << "\n};\n\n";
}

std::string index_init(const char* name, const Phf& phf, std::size_t count) {
  if (phf.displacements.empty()) return "{}";
  std::ostringstream os;
  os << "{0x" << std::hex << phf.seed << std::dec << "ULL, " << name << ", " << count << "u}";
  return os.str();
}

const char* kind(const Digest& d) {
  return d.style ? "CspDigest::Kind::Style" : "CspDigest::Kind::Script";
}

std::string generate(const std::vector<File>& files, const std::vector<std::size_t>& script_order,
                     const std::vector<std::string>& script_digests, const std::vector<Page>& pages,
                     const std::string& function) {
  std::vector<std::string> keys;
  for (const File& f : files) keys.push_back(f.key);
  const Phf index = build_phf(keys);
  std::vector<std::string> page_keys;
  for (const Page& p : pages) page_keys.push_back(p.key);
  const Phf page_index = build_phf(page_keys);

  std::vector<std::size_t> by_slot(files.size()), page_by_slot(pages.size());
  for (std::size_t i = 0; i < files.size(); ++i) by_slot[index.slot[i]] = i;
  for (std::size_t i = 0; i < pages.size(); ++i) page_by_slot[page_index.slot[i]] = i;

  std::ostringstream os;
  os << "// Generated by belvaren_assetgen from the web build; do not edit.\n"
        "#include \"framework/assets.hpp\"\n\n"
        "namespace belvaren {\nnamespace {\n\n";

  std::vector<std::size_t> offset(files.size());
  std::size_t total = 0;
  for (std::size_t s : by_slot) {
    offset[s] = total;
    total += files[s].compressed.size();
  }
  if (total > 0) {
    // One string literal in short chunks: compilers read it far faster than integer lists.
    os << "constexpr unsigned char kData[" << total + 1 << "] =";
    std::string line;
    std::size_t in_line = 0;
    for (std::size_t s : by_slot) {
      for (char c : files[s].compressed) {
        if (in_line == 0) line = "\n    \"";
        put_literal_byte(line, static_cast<unsigned char>(c));
        if (++in_line == 64) {
          os << line << '"';
          in_line = 0;
        }
      }
    }
    if (in_line > 0) os << line << '"';
    os << ";\n\n";
  }

  if (!files.empty()) {
    os << "constexpr AssetEntry kEntries[] = {\n";
    for (std::size_t s : by_slot)
      os << "    {" << literal(files[s].key) << ", {kData + " << offset[s] << ", " << files[s].compressed.size()
         << "}, " << files[s].content.size() << "u},\n";
    os << "};\n\n";
  }
  put_index(os, "kDisplacements", index);

  if (!script_order.empty()) {
    os << "constexpr CspDigest kScriptDigests[] = {\n";
    for (std::size_t i = 0; i < script_order.size(); ++i)
      os << "    {CspDigest::Kind::Script, " << literal(script_digests[i]) << "},  // "
         << comment_text(files[script_order[i]].key) << "\n";
    os << "};\n\n";
  }
  for (std::size_t s = 0; s < page_by_slot.size(); ++s) {
    const Page& p = pages[page_by_slot[s]];
    if (p.digests.empty()) continue;
    os << "constexpr CspDigest kPage" << s << "[] = {\n";
    for (const Digest& d : p.digests) os << "    {" << kind(d) << ", " << literal(d.text) << "},\n";
    os << "};\n\n";
  }
  if (!pages.empty()) {
    os << "constexpr PageDigestEntry kPages[] = {\n";
    for (std::size_t s = 0; s < page_by_slot.size(); ++s) {
      const Page& p = pages[page_by_slot[s]];
      os << "    {" << literal(p.key) << ", ";
      if (p.digests.empty())
        os << "{}";
      else
        os << "kPage" << s;
      os << "},\n";
    }
    os << "};\n\n";
  }
  put_index(os, "kPageDisplacements", page_index);

  os << "constexpr AssetTable kTable{\n"
     << "    " << (files.empty() ? "{}" : "kEntries") << ",\n"
     << "    " << index_init("kDisplacements", index, files.size()) << ",\n"
     << "    " << (script_order.empty() ? "{}" : "kScriptDigests") << ",\n"
     << "    " << (pages.empty() ? "{}" : "kPages") << ",\n"
     << "    " << index_init("kPageDisplacements", page_index, pages.size()) << ",\n"
     << "};\n\n"
     << "}  // namespace\n\n"
     << "const AssetTable& " << function << "() { return kTable; }\n\n"
     << "}  // namespace belvaren\n";
  return os.str();
}

bool valid_identifier(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + p.string());
  return ss.str();
}

int run(int argc, char** argv) {
  std::string function = "embedded_assets";
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--function" && i + 1 < argc)
      function = argv[++i];
    else
      positional.emplace_back(a);
  }
  if (positional.size() != 2 || !valid_identifier(function)) {
    std::cerr << "usage: belvaren_assetgen [--function NAME] <dist_dir> <output.cpp>\n";
    return 2;
  }
  const fs::path root = positional[0];
  const fs::path output = positional[1];
  if (!fs::is_directory(root)) {
    std::cerr << "belvaren_assetgen: " << root.string() << " is not a folder; run `npm ci && npm run build` first\n";
    return 1;
  }

  std::vector<File> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    File f;
    f.key = "/" + fs::relative(e.path(), root).generic_string();
    f.content = read_file(e.path());
    files.push_back(std::move(f));
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });
  compress_all(files);

  // Script digests, ordered by path without regard to case (bytes break ties).
  std::vector<std::size_t> scripts;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string ext = extension(files[i].key);
    if (ext == "js" || ext == "mjs") scripts.push_back(i);
  }
  std::sort(scripts.begin(), scripts.end(), [&](std::size_t a, std::size_t b) {
    const std::string la = lower(files[a].key), lb = lower(files[b].key);
    return la != lb ? la < lb : files[a].key < files[b].key;
  });
  std::vector<std::string> script_digests;
  for (std::size_t i : scripts) script_digests.push_back(csp_digest(normalise_newlines(files[i].content, false)));

  std::vector<Page> pages;
  for (const File& f : files)
    if (extension(f.key) == "html") pages.push_back({f.key, inline_digests(f.content)});

  const std::string text = generate(files, scripts, script_digests, pages, function);
  const fs::path tmp = output.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, output);

  std::size_t raw = 0, packed = 0;
  for (const File& f : files) {
    raw += f.content.size();
    packed += f.compressed.size();
  }
  std::cout << "belvaren_assetgen: " << files.size() << " files, " << raw << " bytes, " << packed << " compressed, "
            << scripts.size() << " script digests, " << pages.size() << " pages\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "belvaren_assetgen: " << e.what() << "\n";
    return 1;
  }
}
