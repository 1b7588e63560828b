#include "framework/font_stacks.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace belvaren {

namespace {

constexpr std::string_view kProperty = "font-family";

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Generic families the engine always resolves, and the CSS-wide keywords.
// system-ui is not among them: it names the desktop's face, which a machine may
// lack like any other.
bool is_keyword(std::string_view item) {
  static constexpr std::array<std::string_view, 17> kKeywords{
      "serif",         "sans-serif",   "monospace",  "cursive", "fantasy",     "ui-serif",
      "ui-sans-serif", "ui-monospace", "ui-rounded", "math",    "emoji",       "fangsong",
      "inherit",       "initial",      "unset",      "revert",  "revert-layer"};
  for (std::string_view k : kKeywords)
    if (iequals(item, k)) return true;
  return item.starts_with("-webkit-");
}

// The value's items, split at commas outside quotes.
std::vector<std::string_view> split_items(std::string_view value) {
  std::vector<std::string_view> items;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ',') {
      items.push_back(trim(value.substr(start, i - start)));
      start = i + 1;
    }
  }
  items.push_back(trim(value.substr(start)));
  return items;
}

// The family an item names: unquoted, its words joined by one space. Nothing for a
// keyword or anything this reader does not take apart (escapes, odd quoting).
std::optional<std::string> family_of(std::string_view item) {
  if (item.empty() || item.find('\\') != std::string_view::npos) return std::nullopt;
  if (item.front() == '"' || item.front() == '\'') {
    if (item.size() < 2 || item.back() != item.front()) return std::nullopt;
    std::string_view inner = item.substr(1, item.size() - 2);
    if (inner.find(item.front()) != std::string_view::npos) return std::nullopt;
    return std::string(inner);
  }
  if (is_keyword(item)) return std::nullopt;
  std::string name;
  std::size_t i = 0;
  while (i < item.size()) {
    while (i < item.size() && is_space(item[i])) ++i;
    std::size_t start = i;
    while (i < item.size() && !is_space(item[i])) {
      char c = item[i];
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
            static_cast<unsigned char>(c) >= 0x80))
        return std::nullopt;
      ++i;
    }
    if (i > start) {
      if (!name.empty()) name += ' ';
      name.append(item.substr(start, i - start));
    }
  }
  if (name.empty()) return std::nullopt;
  return name;
}

// Where the declaration's value ends: the `;` or `}` outside quotes and brackets.
std::size_t value_end(std::string_view css, std::size_t from) {
  char quote = 0;
  int depth = 0;
  for (std::size_t i = from; i < css.size(); ++i) {
    char c = css[i];
    if (quote) {
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (depth == 0 && (c == ';' || c == '}')) {
      return i;
    }
  }
  return css.size();
}

// A declaration starts a block or follows another one; elsewhere the name is part
// of a selector (an escaped class name) or of some other text.
bool starts_declaration(std::string_view css, std::size_t at) {
  while (at > 0 && is_space(css[at - 1])) --at;
  return at > 0 && (css[at - 1] == '{' || css[at - 1] == ';');
}

// Whether the block holding `at` is an @font-face rule.
bool in_font_face(std::string_view css, std::size_t at) {
  std::size_t open = css.rfind('{', at);
  if (open == std::string_view::npos) return false;
  std::string_view before = trim(css.substr(0, open));
  constexpr std::string_view kRule = "@font-face";
  return before.size() >= kRule.size() && iequals(before.substr(before.size() - kRule.size()), kRule);
}

struct Declaration {
  std::size_t value_begin;  // after the colon
  std::size_t value_end;    // the `;` or `}`
  bool custom;              // a --font-* custom property
};

// The end of the property name that starts at `at`, or npos when what follows is
// not a colon.
std::size_t name_end(std::string_view css, std::size_t at) {
  std::size_t end = at;
  while (end < css.size() && (std::isalnum(static_cast<unsigned char>(css[end])) || css[end] == '-' || css[end] == '_'))
    ++end;
  std::size_t colon = end;
  while (colon < css.size() && is_space(css[colon])) ++colon;
  return colon < css.size() && css[colon] == ':' ? colon : std::string_view::npos;
}

// Every `font-family` declaration and every --font-* custom property (the
// stylesheet framework's stacks live there), in order, with whether it sits in
// @font-face.
template <typename Visit>
void for_each_declaration(std::string_view css, Visit visit) {
  constexpr std::string_view kCustom = "--font-";
  std::size_t pos = 0;
  while (pos < css.size()) {
    std::size_t family = css.find(kProperty, pos);
    std::size_t custom = css.find(kCustom, pos);
    std::size_t at = std::min(family, custom);
    if (at == std::string_view::npos) return;
    bool is_custom = at == custom;
    std::size_t colon = name_end(css, at);
    bool exact = is_custom || colon == at + kProperty.size() ||
                 (colon != std::string_view::npos && trim(css.substr(at, colon - at)) == kProperty);
    if (colon == std::string_view::npos || !exact || !starts_declaration(css, at)) {
      pos = at + (is_custom ? kCustom.size() : kProperty.size());
      continue;
    }
    Declaration d{colon + 1, value_end(css, colon + 1), is_custom};
    visit(d, in_font_face(css, at));
    pos = d.value_end;
  }
}

// Whether a list of items names a generic family: how a custom property shows it
// holds a font stack rather than a weight or a size.
bool has_generic_family(const std::vector<std::string_view>& items) {
  static constexpr std::array<std::string_view, 5> kGeneric{"serif", "sans-serif", "monospace", "cursive", "fantasy"};
  for (std::string_view item : items)
    for (std::string_view g : kGeneric)
      if (iequals(item, g)) return true;
  return false;
}

}  // namespace

std::vector<std::string> font_face_families(std::string_view css) {
  std::vector<std::string> out;
  for_each_declaration(css, [&](const Declaration& d, bool font_face) {
    if (!font_face || d.custom) return;
    if (auto name = family_of(trim(css.substr(d.value_begin, d.value_end - d.value_begin)))) out.push_back(*name);
  });
  return out;
}

std::string trim_font_stacks(std::string_view css, const FamilyResolves& resolves) {
  std::string out;
  out.reserve(css.size());
  std::size_t copied = 0;
  for_each_declaration(css, [&](const Declaration& d, bool font_face) {
    if (font_face) return;
    std::string_view value = trim(css.substr(d.value_begin, d.value_end - d.value_begin));
    if (d.custom && !has_generic_family(split_items(value))) return;
    std::string_view important;
    if (std::size_t bang = value.rfind('!'); bang != std::string_view::npos) {
      important = value.substr(bang);
      value = trim(value.substr(0, bang));
    }
    if (value.find('(') != std::string_view::npos) return;
    std::string kept;
    bool dropped = false;
    for (std::string_view item : split_items(value)) {
      std::optional<std::string> family = family_of(item);
      if (family && !resolves(*family)) {
        dropped = true;
        continue;
      }
      if (!kept.empty()) kept += ',';
      kept.append(item);
    }
    if (!dropped || kept.empty()) return;
    out.append(css.substr(copied, d.value_begin - copied));
    out += kept;
    if (!important.empty()) out.append(important);
    copied = d.value_end;
  });
  out.append(css.substr(copied));
  return out;
}

}  // namespace belvaren
