// A failure's kind, status and user text, whatever raised it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/async.h"
#include "base/failure.h"
#include "base/record.h"

namespace qor {
namespace {

// Takes a real error from the JSON library by parsing a text that breaks off after the key. Should
// parse ever return, the empty pointer given back would fail the case, which expects format and
// not other.
std::exception_ptr parseFailure() {
  try {
    const Json parsed = Json::parse("{\"a\": ");
    return parsed.is_null() ? std::exception_ptr() : std::exception_ptr();
  } catch (...) {
    return std::current_exception();
  }
  return {};
}

TEST(Failures, KindStatusAndTextOfEachWayAFailureArrives) {
  struct Case {
    const char* name;
    std::exception_ptr failure;
    FailureKind kind;
    int status;
    QString text;
  };
  // Stands in where there are no words meant for the user. A timeout and a record that does not
  // read carry messages too, yet the fallback is shown for them; the message of a plain exception
  // is shown as it is.
  const QString fallback = QStringLiteral("Could not load");
  const Case cases[] = {
      {"a refusal with words", std::make_exception_ptr(Failure(FailureKind::refused, QStringLiteral(" Sold out "))),
       FailureKind::refused, 0, QStringLiteral("Sold out")},
      {"a status without words", std::make_exception_ptr(Failure(FailureKind::status, QString(), 503)),
       FailureKind::status, 503, fallback},
      {"a run out of time", std::make_exception_ptr(async::TaskTimedOut("the task did not end in time")),
       FailureKind::timeout, 0, fallback},
      {"a record that does not read", std::make_exception_ptr(JsonReadError("$.data: expected an object")),
       FailureKind::format, 0, fallback},
      {"a document that does not parse", parseFailure(), FailureKind::format, 0, fallback},
      {"a plain exception with a message", std::make_exception_ptr(std::runtime_error("Disk full")), FailureKind::other,
       0, QStringLiteral("Disk full")},
      {"something that is no exception", std::make_exception_ptr(42), FailureKind::other, 0, fallback},
      {"nothing", std::exception_ptr(), FailureKind::other, 0, fallback},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(kindOf(k.failure), k.kind) << k.name;
    EXPECT_EQ(statusOf(k.failure), k.status) << k.name;
    EXPECT_EQ(failureText(k.failure, fallback), k.text) << k.name;
    // The log must have something to say even for an empty pointer, where the user text is only
    // the fallback.
    EXPECT_FALSE(failureLogText(k.failure).isEmpty()) << k.name;
  }
}

}  // namespace
}  // namespace qor
