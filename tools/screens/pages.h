#pragma once
// The pages the screenshot program renders: a name for the file and the QML
// component that shows it. Every screen adds its pages here.

#include <functional>
#include <vector>

#include <QString>
#include <QUrl>

namespace qor::state {
class Container;
}

namespace qor::screens {

struct Page {
  QString name;  // file name part: build/screens/<name>-<size>-<theme>.png
  QUrl source;
  // When set, the panel client is pointed at the local panel in this dialect first.
  QString panelDialect = {};
  // When set, fills the state cells the page shows before it is rendered.
  std::function<void(state::Container&)> seed = {};
};

const std::vector<Page>& pages();

}  // namespace qor::screens
