#pragma once
// Why an operation failed, told where it fails. A failure that the code raises on
// purpose is a Failure: it carries its kind (a time-out, a connection that could
// not be made or was dropped, a failing server status with its code, an answer that
// could not be read, a session the panel no longer accepts, a refusal with the
// server's message, a cancellation) and, when there is one, the text the user
// reads. Callers decide by kindOf(), never by the words of a message, and show
// failureText(), the one way from a failure to what the user reads.

#include <exception>
#include <stdexcept>

#include <QByteArray>
#include <QString>

namespace qor {

enum class FailureKind {
  other,         // nothing more is known
  timeout,       // no answer within a limit
  connection,    // the connection was refused, dropped or could not be made safely
  status,        // the server answered with a failing status (statusOf gives it)
  format,        // an answer or a file that could not be read
  sessionEnded,  // the panel no longer accepts the session: the user signs in again
  refused,       // the server answered and said no, with a message for the user
  cancelled,     // the caller gave up on it
};

class Failure : public std::exception {
 public:
  // `userText` is what the user reads (from the catalogues or the server), empty
  // when the failure has none of its own; `logText` what a log line says of it,
  // the user's text when empty. `status` is the server's status code, 0 for none.
  Failure(FailureKind kind, QString userText, int status = 0, QString logText = {});

  FailureKind failureKind() const { return kind_; }
  const QString& userText() const { return userText_; }
  int statusCode() const { return status_; }
  const char* what() const noexcept override { return what_.constData(); }

 protected:
  // For a failure whose user text or kind is known only after it is made.
  void setUserText(QString text) { userText_ = std::move(text); }
  void setFailureKind(FailureKind kind) { kind_ = kind; }

 private:
  FailureKind kind_;
  QString userText_;
  int status_;
  QByteArray what_;
};

// The kind of any failure: a Failure's own, `format` for a JSON read that failed,
// `other` for anything else.
FailureKind kindOf(std::exception_ptr failure);
// The server's status code a failure carries, 0 for none.
int statusOf(std::exception_ptr failure);
// What the user reads of a failure: a Failure's own text, else `fallback`. A plain
// exception that is none of the known technical ones shows its message, when it has
// one; a failed read and a failure with no text of its own show `fallback`.
QString failureText(std::exception_ptr failure, const QString& fallback = {});
// The failure's text for a log line (its what(), or "unknown failure").
QString failureLogText(std::exception_ptr failure);

}  // namespace qor
