#pragma once
// The faults of a profile the user can be told about in words of their own, found
// before the engine is given the profile: too large, not a profile at all, two
// proxies of one name, a proxy port outside 1..65535. Everything else is left to
// the engine's own check.

#include <optional>

#include <QByteArray>
#include <QString>

namespace qor::engine {

struct ProfileFault {
  enum class Kind { tooLarge, unreadable, duplicateName, badPort };
  Kind kind = Kind::unreadable;
  QString proxy;  // the proxy's name, for the last two
  QString port;   // the port as written, for badPort
};

// Reads the profile text; safe on any thread (it reads no catalogue).
std::optional<ProfileFault> profileFault(const QByteArray& plain);
// The text the user reads for the fault, in the current language.
QString refusalText(const ProfileFault& fault);

}  // namespace qor::engine
