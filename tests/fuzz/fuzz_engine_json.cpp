// The engine answers' reader against the general reader it stands in for: any bytes
// give the same document (values, kinds, member order) or the same error.

#include <exception>
#include <string>
#include <string_view>

#include "engine/json_reader.h"
#include "fuzz_support.h"

using namespace qor;

namespace {

// Two documents alike down to the kind of every value (an unsigned and a signed
// integer compare equal, but the callers read them apart).
bool alike(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !alike(i.value(), j.value())) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
      if (!alike(a[k], b[k])) return false;
    return true;
  }
  return a == b || (a.is_number_float() && a.dump() == b.dump());
}

// The document, or the error's text after a mark no document's dump begins with.
std::string readWith(bool own, std::string_view text, Json& out) {
  try {
    out = own ? engine::readJson(text) : Json::parse(text.begin(), text.end());
    return {};
  } catch (const std::exception& e) {
    return std::string("!") + e.what();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json own, general;
  const std::string ownError = readWith(true, text, own);
  const std::string generalError = readWith(false, text, general);
  if (ownError != generalError) fuzz::fail("the readers disagree on whether or how the text is refused");
  if (ownError.empty() && !alike(own, general)) fuzz::fail("the readers read different documents");
  return 0;
}
