#pragma once
// The root view's routes and the navigator that QML's page stack follows.

#include <QObject>
#include <QString>
#include <QStringList>

namespace qor::shell {

namespace routes {
inline constexpr QLatin1StringView gate{"/"};
inline constexpr QLatin1StringView home{"/home"};
inline constexpr QLatin1StringView login{"/login"};
inline constexpr QLatin1StringView registerPage{"/register"};
inline constexpr QLatin1StringView resetPassword{"/reset_password"};
inline constexpr QLatin1StringView changePassword{"/change_password"};
// Every route the root view knows, the gate first.
QStringList all();
bool isKnown(const QString& route);
}  // namespace routes

// The root navigator: a stack of routes, the gate at the bottom at first.
class RootNavigator : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList stack READ stack NOTIFY stackChanged)
  Q_PROPERTY(QString current READ current NOTIFY stackChanged)

 public:
  explicit RootNavigator(QObject* parent = nullptr);

  QStringList stack() const { return stack_; }
  QString current() const { return stack_.isEmpty() ? QString() : stack_.last(); }

  // An unknown route is refused (false).
  Q_INVOKABLE bool push(const QString& route);
  // Replaces the whole stack by one route.
  Q_INVOKABLE bool replaceAll(const QString& route);
  Q_INVOKABLE bool canPop() const { return stack_.size() > 1; }
  Q_INVOKABLE bool pop();

 signals:
  void stackChanged();

 private:
  QStringList stack_;
};

}  // namespace qor::shell
