#include "engine/config/yaml_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace qor::engine {

namespace {

// The text being written: a byte array grown by doubling and filled through a
// pointer, so each of the many small pieces (a quote, a colon, an indent) is a
// copy into room already there rather than a call that checks sharing and size.
class Sink {
 public:
  void operator+=(char c) { *room(1) = c; }
  void operator+=(const char* text) { append(text, std::strlen(text)); }
  void operator+=(const Sink& other) { append(other.bytes_.constData(), std::size_t(other.used_)); }
  void append(const char* data, std::size_t n) { std::memcpy(room(n), data, n); }
  void append(std::size_t n, char c) { std::memset(room(n), c, n); }
  std::size_t size() const { return std::size_t(used_); }
  void reserve(qsizetype n) { grow(n); }
  QByteArray take() {
    bytes_.resize(used_);
    return std::move(bytes_);
  }

 private:
  char* room(std::size_t n) {
    if (used_ + qsizetype(n) > bytes_.size()) grow(used_ + qsizetype(n));
    char* at = base_ + used_;
    used_ += qsizetype(n);
    return at;
  }
  void grow(qsizetype least) {
    bytes_.resize(std::max(least, 2 * bytes_.size()));
    base_ = bytes_.data();
  }

  QByteArray bytes_;
  char* base_ = nullptr;
  qsizetype used_ = 0;
};

// YAML limits an implicit key to 1024 characters as written; longer ones (a profile
// may bring long host names, and escapes count four times) take the explicit
// "? key" form.
constexpr std::size_t kLongestImplicitKey = 1000;

bool isReservedWord(std::string_view k) {
  static constexpr std::array<std::string_view, 9> words{"y", "n", "yes", "no", "on", "off", "true", "false", "null"};
  for (std::string_view w : words) {
    if (w.size() != k.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < k.size() && same; ++i) same = (k[i] | 0x20) == w[i];
    if (same) return true;
  }
  return false;
}

// A key written as it stands: a letter, then letters, digits, "_" or "-", and no word
// that a reader takes for a boolean or null.
bool plainKey(std::string_view k) {
  if (k.empty()) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(k[0])) return false;
  for (char c : k)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '-') return false;
  return !isReservedWord(k);
}

// The length of the well-formed UTF-8 sequence at s[i], or 0 when there is none
// (a stray continuation byte, a cut sequence, an overlong form or a surrogate).
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xbf;
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(1) < lo || b(1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(k) < 0x80 || b(k) > 0xbf) return 0;
  return n;
}

bool plainByte(unsigned char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; }

// Where the run of printable ASCII that needs no escape, from i on, ends. Texts of a
// configuration are mostly such runs, so eight bytes are looked at a step: a word
// has a byte to stop at when one of its bytes is below 0x20, 0x7f or above, '"' or
// '\\' (the usual bit tests for a byte below, or equal to, a value in every lane).
std::size_t plainRunEnd(std::string_view s, std::size_t i) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const auto below = [](std::uint64_t w, std::uint8_t n) { return (w - ones * n) & ~w & highs; };
  const auto equal = [&](std::uint64_t w, std::uint8_t c) { return below(w ^ (ones * c), 1); };
  while (i + 8 <= s.size()) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if ((below(w, 0x20) | (w & highs) | equal(w, 0x7f) | equal(w, '"') | equal(w, '\\')) != 0) break;
    i += 8;
  }
  while (i < s.size() && plainByte(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

void quoted(Sink& out, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A run of printable ASCII needs no escape: it goes in at once.
    const std::size_t end = plainRunEnd(s, i);
    if (end > i) {
      out.append(s.data() + i, end - i);
      i = end;
      if (i == s.size()) break;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\r':
        out += "\\r";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xf];
      continue;
    }
    if (c < 0x80) {
      out += char(c);
      continue;
    }
    const std::size_t n = utf8Length(s, i);
    if (n == 0) {
      // Not UTF-8: written as the replacement character, as any reader would take it,
      // so that the written length is the length on disk.
      out += "\\ufffd";
      continue;
    }
    const std::string_view seq = s.substr(i, n);
    i += n - 1;
    // The next-line character and the line and paragraph separators are line breaks
    // to a YAML reader: escaped, so a text stays on its line.
    if (seq == "\xc2\x85") {
      out += "\\u0085";
    } else if (seq == "\xe2\x80\xa8") {
      out += "\\u2028";
    } else if (seq == "\xe2\x80\xa9") {
      out += "\\u2029";
    } else {
      out.append(seq.data(), seq.size());
    }
  }
  out += '"';
}

template <class T>
void number(Sink& out, T v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, std::size_t(r.ptr - buf));
}

bool isEmptyCollection(const Json& v) { return (v.is_object() || v.is_array()) && v.empty(); }

void scalar(Sink& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::string:
      quoted(out, v.get_ref<const std::string&>());
      break;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      break;
    case Json::value_t::number_integer:
      number(out, v.get<std::int64_t>());
      break;
    case Json::value_t::number_unsigned:
      number(out, v.get<std::uint64_t>());
      break;
    case Json::value_t::number_float: {
      const std::string text = v.dump();
      out.append(text.data(), text.size());
      break;
    }
    case Json::value_t::object:
      out += "{}";
      break;
    case Json::value_t::array:
      out += "[]";
      break;
    default:
      out += '~';
      break;
  }
}

void indent(Sink& out, int n) { out.append(std::size_t(n), ' '); }

void block(Sink& out, const Json& v, int depth);

// A value after "key:" or "- ": scalars and empty collections on the same line, the
// rest on the lines below, indented one step further.
void valueAfter(Sink& out, const Json& v, int depth) {
  if ((v.is_object() || v.is_array()) && !v.empty()) {
    out += '\n';
    block(out, v, depth + 1);
  } else {
    out += ' ';
    scalar(out, v);
    out += '\n';
  }
}

void mapEntries(Sink& out, const Json& v, int depth, bool firstOnThisLine) {
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!(first && firstOnThisLine)) indent(out, depth * 2);
    first = false;
    const std::string& key = it.key();
    if (key.size() <= kLongestImplicitKey && plainKey(key)) {
      out.append(key.data(), key.size());
      out += ':';
      valueAfter(out, it.value(), depth);
      continue;
    }
    Sink written;
    quoted(written, key);
    if (written.size() <= kLongestImplicitKey) {
      out += written;
      out += ':';
      valueAfter(out, it.value(), depth);
      continue;
    }
    out += "? ";
    out += written;
    out += '\n';
    indent(out, depth * 2);
    out += ':';
    valueAfter(out, it.value(), depth);
  }
}

void seqItems(Sink& out, const Json& v, int depth) {
  for (const auto& e : v) {
    indent(out, depth * 2);
    out += '-';
    if (e.is_object() && !e.empty()) {
      // The first entry of a map item shares the dash's line.
      out += ' ';
      mapEntries(out, e, depth + 1, true);
    } else {
      valueAfter(out, e, depth);
    }
  }
}

void block(Sink& out, const Json& v, int depth) {
  if (v.is_object()) {
    mapEntries(out, v, depth, false);
  } else {
    seqItems(out, v, depth);
  }
}

}  // namespace

QByteArray writeYaml(const Json& doc) {
  Sink out;
  if (isEmptyCollection(doc) || !(doc.is_object() || doc.is_array())) {
    scalar(out, doc);
    out += '\n';
    return out.take();
  }
  out.reserve(1 << 16);
  block(out, doc, 0);
  return out.take();
}

}  // namespace qor::engine
