#include "views/port_form.h"

#include "state/cells/settings_cells.h"
#include "state/container.h"
#include "views/setting_rules.h"

namespace qor::views {

PortForm::PortForm(QObject* parent) : PageModel(parent), touched_(rules::kPortFieldCount, false) { fill(); }

PortForm::PortForm(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent), touched_(rules::kPortFieldCount, false) {
  fill();
}

void PortForm::fill() {
  const ClashConfig c = container() ? container()->read(state::patchClashConfigProvider) : ClashConfig{};
  for (int port : {c.mixedPort, c.port, c.socksPort, c.redirPort, c.tproxyPort}) texts_ << QString::number(port);
}

QStringList PortForm::labels() const {
  QStringList out;
  for (int i = 0; i < rules::kPortFieldCount; ++i) out << rules::portLabel(i);
  return out;
}

QStringList PortForm::errors() const {
  QStringList out;
  for (int i = 0; i < rules::kPortFieldCount; ++i)
    out << (shown(i) && (submitted_ || touched_[std::size_t(i)]) ? rules::checkPort(texts_, i) : QString());
  return out;
}

void PortForm::setExpanded(bool on) {
  if (on == expanded_) return;
  expanded_ = on;
  emit expandedChanged();
  emit errorsChanged();
}

void PortForm::setText(int index, const QString& text) {
  if (index < 0 || index >= rules::kPortFieldCount) return;
  touched_[std::size_t(index)] = true;
  if (texts_[index] != text) {
    texts_[index] = text;
    emit textsChanged();
  }
  // A change of one field can make or end another's conflict.
  emit errorsChanged();
}

bool PortForm::submit() {
  submitted_ = true;
  emit errorsChanged();
  for (int i = 0; i < rules::kPortFieldCount; ++i)
    if (shown(i) && !rules::checkPort(texts_, i).isEmpty()) return false;
  std::vector<int> ports;
  for (int i = 0; i < rules::kPortFieldCount; ++i) {
    const auto n = rules::parseWholeNumber(texts_[i]);
    // A hidden field is checked too: one typed into before the form was collapsed
    // by the same rule as a shown one, an untouched one (0 is off) for a port that
    // can exist at all.
    const bool refused =
        !n || (touched_[std::size_t(i)] ? !rules::checkPort(texts_, i).isEmpty() : *n < 0 || *n > 65535);
    if (refused) {
      // Never store half a form: show the hidden field and its message.
      setExpanded(true);
      return false;
    }
    ports.push_back(*n);
  }
  if (!container()) return false;
  container()->update(state::patchClashConfigProvider, [&ports](ClashConfig c) {
    c.mixedPort = ports[0];
    c.port = ports[1];
    c.socksPort = ports[2];
    c.redirPort = ports[3];
    c.tproxyPort = ports[4];
    return c;
  });
  return true;
}

void PortForm::resetPorts() {
  if (!container()) return;
  container()->update(state::patchClashConfigProvider, [](ClashConfig c) {
    c.mixedPort = rules::kDefaultMixedPort;
    c.port = 0;
    c.socksPort = 0;
    c.redirPort = 0;
    c.tproxyPort = 0;
    return c;
  });
}

}  // namespace qor::views
