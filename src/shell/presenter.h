#pragma once
// How the global state reaches the user: transient notices, message dialogs, modal
// views and the loading mask. The window's QML implements it (QmlPresenter); tests
// record what is shown.

#include <map>
#include <optional>
#include <utility>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "base/async.h"

namespace qor::shell {

// A notice that may carry an action button, stay until it is closed (sticky) and
// take the error colours, or the success colours for a good outcome (error wins
// when both are set). An empty actionLabel means no action; a durationMs of 0 keeps
// the window's usual time.
struct NoticeRequest {
  QString text;
  QString actionLabel;
  bool sticky = false;
  bool error = false;
  bool success = false;
  int durationMs = 0;
};

struct MessageRequest {
  QString text;
  QString title;
  QString confirmText;
  bool cancelable = true;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void notice(const QString& text) = 0;
  // True once the notice's action is pressed; false when it is closed, times out or
  // is replaced by a later notice. A presenter without actions shows the text only.
  virtual QCoro::Task<bool> showNotice(NoticeRequest request) {
    notice(request.text);
    co_return false;
  }
  // True for confirm, false for cancel, none when dismissed.
  virtual QCoro::Task<std::optional<bool>> message(MessageRequest request) = 0;
  // The value the view closes with, or none when the barrier dismisses it.
  virtual QCoro::Task<QVariant> dialog(QUrl view, bool dismissible, bool filter) = 0;
  virtual void setLoading(bool loading) = 0;
  // What the loading shown next says under its spinner; it ends with that loading.
  virtual void setLoadingText(const QString& /*text*/) {}
};

// The QML side: requests go out as signals; the window answers through the slots.
class QmlPresenter : public QObject, public Presenter {
  Q_OBJECT
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  // Non-empty: the loading waits on the user's own request and holds the window.
  Q_PROPERTY(QString loadingText READ loadingText NOTIFY loadingChanged)
 public:
  using QObject::QObject;

  // One notice shows at a time: a new one ends the wait of the one it replaces.
  void notice(const QString& text) override;
  // Without a receiver of fullNoticeRequested it falls back to noticeRequested and
  // gives false at once.
  QCoro::Task<bool> showNotice(NoticeRequest request) override;
  QCoro::Task<std::optional<bool>> message(MessageRequest request) override;
  QCoro::Task<QVariant> dialog(QUrl view, bool dismissible, bool filter) override;
  void setLoading(bool loading) override;
  void setLoadingText(const QString& text) override;
  bool loading() const { return loading_; }
  QString loadingText() const { return loadingText_; }

  // answer: true, false, or undefined for dismissed.
  Q_INVOKABLE void answerMessage(int id, const QVariant& answer);
  Q_INVOKABLE void closeDialog(int id, const QVariant& result);
  // How notice id ended: true when its action was pressed. Unknown or already
  // ended ids are ignored.
  Q_INVOKABLE void answerNotice(int id, bool actionPressed);

 signals:
  void noticeRequested(const QString& text);
  // actionLabel empty: no action; durationMs 0: the usual time. The window answers
  // through answerNotice(id, ...).
  void fullNoticeRequested(int id, const QString& text, const QString& actionLabel, bool sticky, bool error,
                           bool success, int durationMs);
  void messageRequested(int id, const QString& title, const QString& text, const QString& confirmText, bool cancelable);
  void dialogRequested(int id, const QUrl& view, bool dismissible, bool filter);
  void loadingChanged();

 private:
  int nextId_ = 1;
  std::map<int, async::Shared<std::optional<bool>>> messages_;
  std::map<int, async::Shared<QVariant>> dialogs_;
  // The notice on screen that someone awaits, if any.
  std::optional<std::pair<int, async::Shared<bool>>> pendingNotice_;
  bool loading_ = false;
  QString loadingText_;

  void endPendingNotice();
};

}  // namespace qor::shell
