/*
 * Resolves the container and presenter a page model works with, and turns notify() calls into
 * notices: a plain one directly, an error one through a spawned coroutine.
 */
#include "support/page_model.h"

#include "base/async.h"
#include "view/view_context.h"

namespace qor::support {

PageModel::PageModel(QObject* parent)
    : QObject(parent),
      container_(view::ViewContext::instance().container()),
      presenter_(view::ViewContext::instance().presenter()) {}

PageModel::PageModel(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : QObject(parent), container_(container), presenter_(presenter) {}

PageModel::~PageModel() { *alive_ = false; }

void PageModel::notify(const QString& text, bool error) const {
  if (!presenter_ || text.isEmpty()) return;
  if (!error) {
    presenter_->notice(text);
    return;
  }
  // Captures the presenter and the text, not this, so the coroutine touches no member of the model
  // while the notice is up.
  async::spawn([p = presenter_, text]() -> QCoro::Task<> {
    // Named before the await: this compiler mislays braced temporaries in coroutine frames.
    shell::NoticeRequest request{text, QString(), false, true};
    co_await p->showNotice(request);
  });
}

}  // namespace qor::support
