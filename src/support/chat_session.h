#pragma once
// One opening of a customer-service chat page: what the web view loads, the scripts
// it runs in the chat's page, the answers to the page's calls, the state kept
// between visits (in the encrypted store, removed at sign-out) and the reloads after
// load failures. The page (CustomerServicePage.qml) only carries these to its web
// view and back.
//
// The page's scripts call the application through the view's bridge with
// {qorChat: <call id>, handler, args}; an answer comes back as {qorChat: <id>, reply}.

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "base/clock.h"
#include "base/record.h"
#include "models/panel/user.h"

namespace qor::state {
class Container;
}

namespace qor::support {

class ChatSession : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "crisp", "chatwoot" or "salesmartly", with what the launcher took from the value.
  Q_PROPERTY(QString service READ service WRITE setService NOTIFY setupChanged)
  Q_PROPERTY(QString baseUrl MEMBER baseUrl_ NOTIFY setupChanged)
  Q_PROPERTY(QString websiteToken MEMBER websiteToken_ NOTIFY setupChanged)
  Q_PROPERTY(QString chatUrl MEMBER chatUrl_ NOTIFY setupChanged)
  Q_PROPERTY(QString websiteId MEMBER websiteId_ NOTIFY setupChanged)
  // The signed-in user's records are told to the chat (the account page's entry).
  Q_PROPERTY(bool withUser MEMBER withUser_ NOTIFY setupChanged)

  // The kept state has been read: the web view may be made.
  Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
  Q_PROPERTY(QUrl address READ address NOTIFY stateChanged)
  Q_PROPERTY(QString documentStartScript READ documentStartScript NOTIFY setupChanged)
  Q_PROPERTY(int loadingState READ loadingState NOTIFY stateChanged)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
  Q_PROPERTY(int retryCount READ retryCount NOTIFY stateChanged)
  Q_PROPERTY(bool canRetry READ canRetry NOTIFY stateChanged)

 public:
  enum LoadingState { Initial, Loading, Loaded, Error };
  Q_ENUM(LoadingState)
  static constexpr int kMaxRetries = 3;

  explicit ChatSession(QObject* parent = nullptr);
  ~ChatSession() override;

  QString service() const { return service_; }
  void setService(const QString& s);
  bool ready() const { return ready_; }
  QUrl address() const;
  QString documentStartScript() const;
  int loadingState() const { return int(state_); }
  QString errorMessage() const { return error_; }
  int retryCount() const { return retries_; }
  bool canRetry() const;

  // Reads the kept state, then asks for the first load.
  Q_INVOKABLE void start();
  // A load of the main frame started / finished; the script to run in the page
  // (empty: nothing) after a finished one.
  Q_INVOKABLE void loadStarted();
  Q_INVOKABLE QString loadFinished();
  // A failed load: the error view, and a reload 2, 4 then 6 s later.
  Q_INVOKABLE void loadFailed(const QString& description, const QString& errorType, bool mainFrame);
  // The result of the script loadFinished gave.
  Q_INVOKABLE void scriptResult(const QVariant& result);
  // What the run of that script evaluated to: anything but its marker means it was
  // not handed over (the site-id chat shows "加载失败: " and retries).
  Q_INVOKABLE void setUpRun(const QVariant& result);
  // The address the view shows now (a conversation may be named in it).
  Q_INVOKABLE void addressChanged(const QUrl& url);
  // The Retry button.
  Q_INVOKABLE void retry();
  // A message of the chat's page through the bridge; an answer goes out by `answer`.
  Q_INVOKABLE void handleMessage(const QVariant& message);

  // The user facts told to the chat; the container's by default.
  void setRecords(std::optional<UserInfo> user, std::optional<SubscribeInfo> subscription);
  // The key the chat's state is kept under, for this opening.
  QString stateKey() const;
  // Every key the chats keep their state under begins with one of these.
  static const QStringList& stateKeyPrefixes();
  // Removes every chat's kept state (at sign-out).
  static QCoro::Task<> clearKeptState();

 signals:
  void setupChanged();
  void stateChanged();
  void answer(const QVariant& message);
  // The view is to load its address again (an automatic retry).
  void reloadRequested();
  // The view is to be made anew (Retry after the reloads were used up).
  void restartRequested();

 private:
  enum class Kind { crisp, chatwoot, salesmartly };
  QCoro::Task<> readKeptState();
  QCoro::Task<> keep(QString value);
  QCoro::Task<> answerUpload(QVariant id);
  void setState(LoadingState s, QString error = {});
  void scheduleRetry();
  QString userEmail() const;
  QString nickname() const;
  // The site-id chat's visitor: webid, name, email and the session facts, in order.
  Json crispData() const;
  QUrl addressNow() const;
  void readRecords();
  QString bridgeScript() const;
  QString crispScript() const;
  QString chatwootScript() const;
  QString salesmartlyScript() const;
  QString chatwootUserScript() const;
  void keepToken(const QString& token);

  Kind kind_ = Kind::crisp;
  QString service_ = QStringLiteral("crisp");
  QString baseUrl_, websiteToken_, chatUrl_, websiteId_;
  bool withUser_ = false;
  std::optional<UserInfo> user_;
  std::optional<SubscribeInfo> subscription_;
  bool recordsGiven_ = false;

  bool ready_ = false;
  bool closed_ = false;
  LoadingState state_ = Initial;
  QString error_;
  int retries_ = 0;
  TimerId retryTimer_ = 0;
  QJsonObject keptState_;      // crisp and salesmartly: the storage entries read at opening
  QString conversationToken_;  // chatwoot
  QUrl address_;               // fixed when the kept state has been read
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::support
