// Rule lines: any text is read or refused, and a line the engine can run reads back
// as the same line.

#include "fuzz_support.h"
#include "models/rule.h"

using namespace qor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Rule rule;
  try {
    rule = Rule::parse(fuzz::text(data, size), 1);
  } catch (const RuleParseError&) {
    return 0;
  }
  if (!rule.isInjectable()) return 0;
  const QString line = rule.rawValue();
  Rule again;
  try {
    again = Rule::parse(line, 1);
  } catch (const RuleParseError&) {
    fuzz::fail("a written rule line is refused");
  }
  if (again.rawValue() != line) fuzz::fail("a written rule line reads back differently");
  return 0;
}
