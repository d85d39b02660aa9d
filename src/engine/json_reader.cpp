#include "engine/json_reader.h"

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

}  // namespace

Json readJson(std::string_view text) {
  Builder builder;
  Json::sax_parse(text.begin(), text.end(), &builder);
  return builder.take();
}

}  // namespace qor::engine
