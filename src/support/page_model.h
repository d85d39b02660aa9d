#pragma once
// What every view model of the support pages shares: the state container and the
// presenter it reaches (the view context's, or a test's), a liveness token that a
// request running past the page's end checks before it writes, and the short
// notices the pages show.

#include <memory>

#include <QObject>
#include <QString>

#include "shell/presenter.h"
#include "state/container.h"

namespace qor::support {

class PageModel : public QObject {
  Q_OBJECT
 public:
  explicit PageModel(QObject* parent = nullptr);
  // Tests give their container and presenter.
  PageModel(state::Container* container, shell::Presenter* presenter, QObject* parent = nullptr);
  ~PageModel() override;

 protected:
  state::Container* container() const { return container_; }
  shell::Presenter* presenter() const { return presenter_; }
  // Shared with the coroutines the page starts: false once the page is gone.
  std::shared_ptr<bool> alive() const { return alive_; }
  // A short notice; `error` in the error colours.
  void notify(const QString& text, bool error = false) const;

 private:
  state::Container* container_ = nullptr;
  shell::Presenter* presenter_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::support
