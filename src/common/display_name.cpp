/*
 * Copies each name one UTF-16 unit at a time without the bidirectional controls; all of these lie
 * below U+FFFF, so no surrogate pair is ever split.
 */
#include "common/display_name.h"

namespace qor {

namespace {

bool isBidiControl(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString displayName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar ch : name)
    if (!isBidiControl(ch.unicode())) out.append(ch);
  return out;
}

QStringList displayNames(const QStringList& names) {
  QStringList out;
  out.reserve(names.size());
  for (const QString& n : names) out << displayName(n);
  return out;
}

}  // namespace qor
