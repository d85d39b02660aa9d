#include "engine/json_reader.h"

#include <charconv>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace qor::engine {

namespace {

// The reader's events (nlohmann's SAX interface) into the document.
class Builder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  Builder() {
    // Room for a small answer's levels and members: one allocation each.
    open_.reserve(8);
    members_.reserve(16);
  }

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return put(Json(v)); }
  bool string(string_t& v) { return put(Json(std::move(v))); }
  bool binary(binary_t& v) { return put(Json(std::move(v))); }

  bool start_object(std::size_t) {
    open_.push_back({true, members_.size(), {}});
    return true;
  }
  bool key(string_t& k) {
    open_.back().key = std::move(k);
    return true;
  }
  bool end_object() {
    return close<Json::object_t>(Json::object(), members_, [](Json::object_t& map, auto& member) {
      auto& [k, v] = member;
      // A key given twice keeps its first place and its last value, as the general reader does.
      if (auto [at, added] = map.emplace(std::move(k), std::move(v)); !added) at->second = std::move(v);
    });
  }
  bool start_array(std::size_t) {
    open_.push_back({false, items_.size(), {}});
    return true;
  }
  bool end_array() {
    return close<Json::array_t>(Json::array(), items_,
                                [](Json::array_t& list, Json& item) { list.push_back(std::move(item)); });
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& ex) {
    throw ex;
  }

  Json take() { return std::move(root_); }

 private:
  struct Level {
    bool object;
    std::size_t first;  // where its members (or items) begin on the shared stack
    string_t key;       // the key of the member being read
  };

  // The level on top closes: its members (or items) leave the shared stack for the
  // value made of them, which has its room taken once.
  template <class Container, class Stack, class Take>
  bool close(Json value, Stack& stack, Take take) {
    const std::size_t first = open_.back().first;
    open_.pop_back();
    auto& into = value.get_ref<Container&>();
    into.reserve(stack.size() - first);
    for (std::size_t i = first; i < stack.size(); ++i) take(into, stack[i]);
    stack.resize(first);
    return put(std::move(value));
  }

  bool put(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
    } else if (Level& top = open_.back(); top.object) {
      members_.emplace_back(std::move(top.key), std::move(v));
    } else {
      items_.push_back(std::move(v));
    }
    return true;
  }

  std::vector<Level> open_;
  std::vector<std::pair<string_t, Json>> members_;
  std::vector<Json> items_;
  Json root_;
};

// The quick reader: strict JSON straight from the bytes into the document, with the
// general reader's values (a whole number is unsigned when it fits, else signed when
// it fits, else a double; a key given twice keeps its first place and its last
// value). It takes only text that the general reader takes too and reads the same;
// on anything else (an error, a number out of range, a leading byte-order mark,
// nesting deeper than kMaxDepth) it gives up, and the general reader reads the text
// again for its own value or its own error. The general reader spends most of its
// time per byte (every character through its input adapter and into a token
// buffer), which for an engine answer is most of the call's reading.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
    members_.reserve(16);
  }

  bool read(Json& out) {
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return p_ == end_;
  }

 private:
  static constexpr int kMaxDepth = 256;

  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(const char* word, std::size_t n) {
    if (std::size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }

  bool value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = Json(std::move(s));
        return true;
      }
      case 't':
        out = Json(true);
        return literal("true", 4);
      case 'f':
        out = Json(false);
        return literal("false", 5);
      case 'n':
        out = Json(nullptr);
        return literal("null", 4);
      default:
        return number(out);
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number(Json& out) {
    const char* start = p_;
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !digit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (whole) {
      if (negative) {
        Json::number_integer_t v = 0;
        if (const auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
          out = Json(v);
          return true;
        }
      } else {
        Json::number_unsigned_t v = 0;
        if (const auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
          out = Json(v);
          return true;
        }
      }
    }
    // A fraction, an exponent or a whole number too large: a double. One out of
    // range is left to the general reader, which refuses an overflow and rounds an
    // underflow its own way.
    Json::number_float_t v = 0;
    if (const auto r = std::from_chars(start, p_, v); r.ec != std::errc() || r.ptr != p_) return false;
    out = Json(v);
    return true;
  }

  int hex4() {
    if (end_ - p_ < 4) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= c - '0';
      else if (c >= 'a' && c <= 'f')
        v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        v |= c - 'A' + 10;
      else
        return -1;
    }
    return v;
  }

  static void appendUtf8(std::string& s, std::uint32_t cp) {
    if (cp < 0x80) {
      s += char(cp);
    } else if (cp < 0x800) {
      s += char(0xC0 | (cp >> 6));
      s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += char(0xE0 | (cp >> 12));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    } else {
      s += char(0xF0 | (cp >> 18));
      s += char(0x80 | ((cp >> 12) & 0x3F));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    }
  }

  // One well-formed UTF-8 sequence of two to four bytes (no overlong forms, no
  // surrogates, nothing above U+10FFFF), as the general reader checks them.
  bool utf8() {
    const auto b = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const auto in = [](unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
    const unsigned char c = b(0);
    std::ptrdiff_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (in(c, 0xC2, 0xDF)) {
      n = 2;
    } else if (in(c, 0xE0, 0xEF)) {
      n = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (in(c, 0xF0, 0xF4)) {
      n = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ < n || !in(b(1), lo, hi)) return false;
    for (std::ptrdiff_t i = 2; i < n; ++i)
      if (!in(b(i), 0x80, 0xBF)) return false;
    p_ += n;
    return true;
  }

  // A string from its opening quote; the bytes between escapes are taken in runs.
  bool string(std::string& s) {
    ++p_;
    for (;;) {
      const char* run = p_;
      while (p_ != end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20) break;
        if (c < 0x80) {
          ++p_;
        } else if (!utf8()) {
          return false;
        }
      }
      s.append(run, std::size_t(p_ - run));
      if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
      if (*p_++ == '"') return true;
      if (p_ == end_) return false;
      switch (*p_++) {
        case '"':
          s += '"';
          break;
        case '\\':
          s += '\\';
          break;
        case '/':
          s += '/';
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case 'u': {
          const int unit = hex4();
          if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
          std::uint32_t cp = std::uint32_t(unit);
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            const int low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + std::uint32_t(low - 0xDC00);
          }
          appendUtf8(s, cp);
          break;
        }
        default:
          return false;
      }
    }
  }

  bool array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;
    out = Json::array();
    auto& list = out.get_ref<Json::array_t&>();
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      skipSpace();
      list.emplace_back();
      if (!value(list.back(), depth)) return false;
      skipSpace();
      if (p_ == end_) return false;
      const char c = *p_++;
      if (c == ']') return true;
      if (c != ',') return false;
    }
  }

  bool object(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;
    // The members wait on one shared stack and go into their object, with its
    // room taken once, when it closes: the object's own vector of pairs with a
    // constant key would copy every member, with all it holds, at each growth.
    const std::size_t first = members_.size();
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      out = Json::object();
      return true;
    }
    for (;;) {
      skipSpace();
      if (p_ == end_ || *p_ != '"') return false;
      members_.emplace_back();
      if (!string(members_.back().first)) return false;
      skipSpace();
      if (p_ == end_ || *p_++ != ':') return false;
      skipSpace();
      // value() may grow the stack: the member is reached by its place, not a reference.
      const std::size_t at = members_.size() - 1;
      Json v;
      if (!value(v, depth)) return false;
      members_[at].second = std::move(v);
      skipSpace();
      if (p_ == end_) return false;
      const char c = *p_++;
      if (c == '}') break;
      if (c != ',') return false;
    }
    out = Json::object();
    close(out.get_ref<Json::object_t&>(), first);
    return true;
  }

  // The members from `first` on leave the stack for the object.
  void close(Json::object_t& map, std::size_t first) {
    const std::size_t n = members_.size() - first;
    map.reserve(n);
    bool distinct = true;
    if (n > 1 && n <= 8) {
      for (std::size_t i = first; i < members_.size() && distinct; ++i)
        for (std::size_t j = first; j < i; ++j)
          if (members_[i].first == members_[j].first) {
            distinct = false;
            break;
          }
    } else if (n > 8) {
      std::unordered_set<std::string_view> seen;
      seen.reserve(n);
      for (std::size_t i = first; i < members_.size() && distinct; ++i)
        distinct = seen.insert(members_[i].first).second;
    }
    for (std::size_t i = first; i < members_.size(); ++i) {
      auto& [k, v] = members_[i];
      if (distinct) {
        map.Json::object_t::Container::emplace_back(std::move(k), std::move(v));
      } else if (auto [at, added] = map.emplace(std::move(k), std::move(v)); !added) {
        // A key given twice keeps its first place and its last value.
        at->second = std::move(v);
      }
    }
    members_.resize(first);
  }

  const char* p_;
  const char* end_;
  std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace

Json readJson(std::string_view text) {
  {
    QuickReader quick(text);
    Json out;
    if (quick.read(out)) return out;
  }
  Builder builder;
  Json::sax_parse(text.begin(), text.end(), &builder);
  return builder.take();
}

}  // namespace qor::engine
