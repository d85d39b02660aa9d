#pragma once
// The ticket pages' view models: the list (its loads, silent 15 s poll, unread dots,
// create and close with their shared 2 s guard, the badge cells it feeds), one
// ticket's conversation (its 8 s poll while pending, reply and close) and the
// new-ticket form (its fields, limits and submission).

#include <optional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "base/clock.h"
#include "kit/collection/panel_list_model.h"
#include "models/panel/support.h"
#include "state/cell.h"
#include "view/page_model.h"
#include "support/support_rules.h"

namespace qor::support {

class TicketListModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The tickets as rows that change in place (a poll keeps the scroll position and the
  // focused card), with the loader's states: ticketId, subject, levelText, tone,
  // statusText, pending, createdText, lastMessage, unread.
  Q_PROPERTY(qor::kit::PanelListModel* tickets READ list CONSTANT)
  Q_PROPERTY(bool creating READ creating NOTIFY changed)
  Q_PROPERTY(bool closing READ closing NOTIFY changed)

 public:
  static constexpr qint64 kPollMs = 15000;
  static constexpr qint64 kGuardMs = 2000;

  explicit TicketListModel(QObject* parent = nullptr);
  TicketListModel(state::Container* container, shell::Presenter* presenter, QObject* parent = nullptr);
  ~TicketListModel() override;

  kit::PanelListModel* list() { return &list_; }
  const kit::PanelListModel* list() const { return &list_; }
  kit::PanelLoader* loader() { return list_.loader(); }
  const kit::PanelLoader* loader() const { return list_.loader(); }
  bool creating() const { return creating_; }
  bool closing() const { return closing_; }
  bool polling() const { return list_.loader()->polling(); }
  // The rows as maps, in order.
  QVariantList tickets() const;

  // The first load; the page calls it once.
  Q_INVOKABLE void start();
  // The refresh action, pull to refresh, Retry and the return from a ticket.
  Q_INVOKABLE void refresh();
  // The create button: true when the new-ticket form may open now.
  Q_INVOKABLE bool beginCreate();
  // The form closed: true when it created a ticket.
  Q_INVOKABLE void createEnded(const QVariant& created);
  // The close button of a pending ticket: asks, then closes.
  Q_INVOKABLE void closeTicket(const QVariant& ticketId) { closeTicketId(ticketId.toLongLong()); }
  void closeTicketId(qint64 ticketId);
  // A card was opened: its dot goes.
  Q_INVOKABLE void opened(const QVariant& ticketId) { openedId(ticketId.toLongLong()); }
  void openedId(qint64 ticketId);

  // The application's lifecycle, as the page sees it.
  void lifecycleChanged(bool resumed, bool inactive);

 signals:
  void changed();

 private:
  void setUp();
  // An answer was placed: the badge cells, the dots and, after the first, the poll.
  void placed();
  void showDots();

  kit::PanelListModel list_;
  // The newest list the panel gave, for the badge cells.
  std::shared_ptr<std::vector<Ticket>> fetched_ = std::make_shared<std::vector<Ticket>>();
  std::set<qint64> unread_;
  bool creating_ = false;
  bool closing_ = false;
  bool started_ = false;
  bool firstLoad_ = false;  // the page's first load is out
  bool polls_ = false;      // the first load succeeded: the list polls while in front
  bool resumed_ = true;
  ActionGuard guard_{kGuardMs};
  std::vector<state::Subscription> watches_;
};

class TicketDetailModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // A number in QML; ids are 64-bit on the panel.
  Q_PROPERTY(QVariant ticketId READ ticketIdValue WRITE setTicketIdValue NOTIFY changed)
  // The conversation's load, refresh, failure and poll.
  Q_PROPERTY(qor::kit::PanelLoader* loader READ loader CONSTANT)
  Q_PROPERTY(bool hasTicket READ hasTicket NOTIFY changed)
  Q_PROPERTY(bool pending READ pending NOTIFY changed)
  Q_PROPERTY(bool replying READ replying NOTIFY changed)
  Q_PROPERTY(bool polling READ polling NOTIFY changed)
  Q_PROPERTY(QString subject READ subject NOTIFY changed)
  Q_PROPERTY(QString levelText READ levelText NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(QString createdText READ createdText NOTIFY changed)
  // The level chip's colour: "error" (high), "secondary" (medium), else "surface".
  Q_PROPERTY(QString levelTone READ levelTone NOTIFY changed)
  // One map a message: text, isMe, timeText.
  Q_PROPERTY(QVariantList messages READ messages NOTIFY changed)

 public:
  static constexpr qint64 kPollMs = 8000;
  static constexpr qint64 kGuardMs = 2000;

  explicit TicketDetailModel(QObject* parent = nullptr);
  TicketDetailModel(state::Container* container, shell::Presenter* presenter, QObject* parent = nullptr);
  ~TicketDetailModel() override;

  qint64 ticketId() const { return ticketId_; }
  void setTicketId(qint64 id);
  QVariant ticketIdValue() const { return ticketId_; }
  void setTicketIdValue(const QVariant& id) { setTicketId(id.toLongLong()); }
  kit::PanelLoader* loader() { return &loader_; }
  const kit::PanelLoader* loader() const { return &loader_; }
  bool hasTicket() const { return ticket_.has_value(); }
  bool pending() const { return ticket_ && ticket_->status == 0; }
  bool replying() const { return replying_; }
  bool polling() const { return loader_.polling(); }
  QString subject() const { return ticket_ ? ticket_->subject : QString(); }
  QString levelText() const { return ticket_ ? ticket_->levelText() : QString(); }
  QString statusText() const { return ticket_ ? ticket_->statusText() : QString(); }
  QString createdText() const { return ticket_ ? formatMessageTime(ticket_->createdAt) : QString(); }
  QString levelTone() const;
  QVariantList messages() const;

  // The first load; the page calls it once.
  Q_INVOKABLE void start() { loader_.start(); }
  // The refresh action, pull to refresh and Retry.
  Q_INVOKABLE void refresh() { loader_.load(); }
  // The send button and the field's send key; the field is cleared on replySent().
  Q_INVOKABLE void reply(const QString& text);
  Q_INVOKABLE void closeTicket();

  void lifecycleChanged(bool resumed, bool inactive);

 signals:
  void changed();
  void replySent();
  // The newest message should come into view.
  void scrollToEnd();
  // The ticket was closed: the page closes with true.
  void closed();

 private:
  void setUp();
  // The newest answer: the conversation, the scroll to a new message and the poll.
  void place(Ticket ticket);
  // Polls while the ticket is pending and the application in front.
  void followPoll();
  int messageCount() const;

  qint64 ticketId_ = 0;
  std::optional<Ticket> ticket_;
  bool replying_ = false;
  bool resumed_ = true;
  int lastMessageCount_ = 0;
  ActionGuard guard_{kGuardMs};
  kit::PanelLoader loader_;
  std::vector<state::Subscription> watches_;
};

// The new-ticket form: the subject and content are required after trimming and
// bounded in user-perceived characters; the level is 0 low, 1 medium or 2 high.
class NewTicketForm : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY changed)
  Q_PROPERTY(int level READ level WRITE setLevel NOTIFY changed)
  Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
  Q_PROPERTY(QString subjectError READ subjectError NOTIFY changed)
  Q_PROPERTY(QString messageError READ messageError NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
  Q_PROPERTY(int subjectLimit READ subjectLimit CONSTANT)
  Q_PROPERTY(int messageLimit READ messageLimit CONSTANT)
  // { label, icon } for each level, in order (a tab row's items).
  Q_PROPERTY(QVariantList levels READ levels CONSTANT)

 public:
  static constexpr int kSubjectLimit = 100;
  static constexpr int kMessageLimit = 2000;

  explicit NewTicketForm(QObject* parent = nullptr);
  NewTicketForm(state::Container* container, shell::Presenter* presenter, QObject* parent = nullptr);

  QString subject() const { return subject_; }
  void setSubject(const QString& v);
  int level() const { return level_; }
  void setLevel(int v);
  QString message() const { return message_; }
  void setMessage(const QString& v);
  QString subjectError() const { return subjectError_; }
  QString messageError() const { return messageError_; }
  QString error() const { return error_; }
  bool submitting() const { return submitting_; }
  int subjectLimit() const { return kSubjectLimit; }
  int messageLimit() const { return kMessageLimit; }
  QVariantList levels() const;

  // Checks the fields and, when both hold, creates the ticket; done() on success.
  Q_INVOKABLE void submit();
  QCoro::Task<bool> submitNow();

 signals:
  void changed();
  void done();

 private:
  bool validate();

  QString subject_;
  int level_ = 0;
  QString message_;
  QString subjectError_;
  QString messageError_;
  QString error_;
  bool submitting_ = false;
};

}  // namespace qor::support
