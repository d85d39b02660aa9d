#pragma once
// The message the views ask and tell with: the text under the "Tip" title, with
// Confirm and Cancel.

#include <QString>

#include "l10n/app_localizations.h"
#include "shell/presenter.h"

namespace qor::views {

inline shell::MessageRequest tipMessage(QString text) {
  const auto& l = l10n();
  return shell::MessageRequest{std::move(text), l.tip(), l.confirm(), true};
}

}  // namespace qor::views
