#pragma once
// How the global state reaches the user: transient notices, message dialogs, modal
// views and the loading mask. The window's QML implements it (QmlPresenter); tests
// record what is shown.

#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "base/async.h"

namespace qor::shell {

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
  // True for confirm, false for cancel, none when dismissed.
  virtual QCoro::Task<std::optional<bool>> message(MessageRequest request) = 0;
  // The value the view closes with, or none when the barrier dismisses it.
  virtual QCoro::Task<QVariant> dialog(QUrl view, bool dismissible, bool filter) = 0;
  virtual void setLoading(bool loading) = 0;
};

// The QML side: requests go out as signals; the window answers through the slots.
class QmlPresenter : public QObject, public Presenter {
  Q_OBJECT
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
 public:
  using QObject::QObject;

  void notice(const QString& text) override { emit noticeRequested(text); }
  QCoro::Task<std::optional<bool>> message(MessageRequest request) override;
  QCoro::Task<QVariant> dialog(QUrl view, bool dismissible, bool filter) override;
  void setLoading(bool loading) override;
  bool loading() const { return loading_; }

  // answer: true, false, or undefined for dismissed.
  Q_INVOKABLE void answerMessage(int id, const QVariant& answer);
  Q_INVOKABLE void closeDialog(int id, const QVariant& result);

 signals:
  void noticeRequested(const QString& text);
  void messageRequested(int id, const QString& title, const QString& text, const QString& confirmText,
                        bool cancelable);
  void dialogRequested(int id, const QUrl& view, bool dismissible, bool filter);
  void loadingChanged();

 private:
  int nextId_ = 1;
  std::map<int, async::Shared<std::optional<bool>>> messages_;
  std::map<int, async::Shared<QVariant>> dialogs_;
  bool loading_ = false;
};

}  // namespace qor::shell
