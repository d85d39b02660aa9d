#pragma once
// File writes that never leave a half-written file: the new content goes to a
// temporary file beside the target, which then replaces the target in one rename.

#include <functional>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QString>

namespace qor {

// A failure of the file system, with the path and the system's reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Who may read a written file: the system's default, or its owner alone (secrets).
enum class FileAccess { standard, ownerOnly };

namespace FileExt {

// Copies source over target (creating target's missing folders). When source does not
// exist, creates it empty (with its folders) and copies nothing. Throws FileError.
void safeCopy(const QString& source, const QString& target);

// Replaces the file's whole content (creating missing folders) and gives its path.
// Throws FileError; the old content stays when the write fails.
QString safeWriteAsString(const QString& path, const QString& text, FileAccess access = FileAccess::standard);
QString safeWriteBytes(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::standard);

// Tests: called after each chunk of a write with the bytes written so far; throwing
// from it interrupts the write. Empty to remove.
void setWriteHookForTests(std::function<void(qint64 written)> hook);

}  // namespace FileExt

// Deletes the file when it exists; failures are ignored.
void safeDelete(const QString& path);

// Whether `path` names something below the folder `home` (home's links resolved).
bool isInside(const QString& home, const QString& path);
// Removes what lies under `dir` without following a link out of it; gives how many
// entries went. Nothing happens when `dir` itself is a link or lies outside `home`.
int removeTreeInside(const QString& home, const QString& dir);

// Renames a file found damaged to "<path>.corrupt-<Unix ms>" so that nothing of it is
// lost while a new one takes its place; the new path, or none when there was no file
// or it could not be moved.
std::optional<QString> keepDamagedFileAside(const QString& path);

}  // namespace qor
