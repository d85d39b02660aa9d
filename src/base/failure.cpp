/*
 * Builds a Failure and answers questions about a caught exception by rethrowing it into typed
 * handlers. Each query deals with a null pointer first, since rethrowing null is undefined, and
 * gives a default for what it does not recognise.
 */
#include "base/failure.h"

#include <nlohmann/json.hpp>

#include "base/record.h"

namespace qor {

// what_ reads the member userText_, initialised before it, because the parameter has been moved
// from by then. A later setUserText leaves what_ unchanged.
Failure::Failure(FailureKind kind, QString userText, int status, QString logText)
    : kind_(kind),
      userText_(std::move(userText)),
      status_(status),
      what_((logText.isEmpty() ? userText_ : logText).toUtf8()) {}

FailureKind kindOf(std::exception_ptr failure) {
  if (!failure) return FailureKind::other;
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const Failure& f) {
    return f.failureKind();
  } catch (const JsonReadError&) {
    return FailureKind::format;
  } catch (const nlohmann::json::exception&) {
    return FailureKind::format;
  } catch (...) {
  }
  return FailureKind::other;
}

int statusOf(std::exception_ptr failure) {
  if (!failure) return 0;
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const Failure& f) {
    return f.statusCode();
  } catch (...) {
  }
  return 0;
}

QString failureText(std::exception_ptr failure, const QString& fallback) {
  if (!failure) return fallback;
  QString text;
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const Failure& f) {
    text = f.userText().trimmed();
  } catch (const JsonReadError&) {
  } catch (const nlohmann::json::exception&) {
  } catch (const std::exception& e) {
    // Must stay below the handlers for Failure and the JSON library, whose exceptions also derive
    // from std::exception.
    text = QString::fromUtf8(e.what()).trimmed();
  } catch (...) {
  }
  // Text of white space alone was trimmed to nothing, so it gives the fallback too.
  return text.isEmpty() ? fallback : text;
}

QString failureLogText(std::exception_ptr failure) {
  if (failure) {
    try {
      std::rethrow_exception(std::move(failure));
    } catch (const std::exception& e) {
      const QString text = QString::fromUtf8(e.what());
      if (!text.isEmpty()) return text;
    } catch (...) {
    }
  }
  return QStringLiteral("unknown failure");
}

}  // namespace qor
