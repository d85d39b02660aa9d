#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "shell/presenter.h"
#include "support/async_test.h"
#include "support/fake_presenter.h"

namespace qor::shell {
namespace {

// What the window was asked to show.
struct Shown {
  int id = 0;
  QString text;
  QString actionLabel;
  bool sticky = false;
  bool error = false;
};

// A presenter with a window that records the notices it is asked to show.
struct Window {
  QmlPresenter presenter;
  std::vector<Shown> full;
  std::vector<QString> plain;
  explicit Window(bool handlesFullNotices = true) {
    if (handlesFullNotices)
      QObject::connect(&presenter, &QmlPresenter::fullNoticeRequested, &presenter,
                       [this](int id, const QString& text, const QString& action, bool sticky, bool error) {
                         full.push_back({id, text, action, sticky, error});
                       });
    QObject::connect(&presenter, &QmlPresenter::noticeRequested, &presenter,
                     [this](const QString& text) { plain.push_back(text); });
  }
};

// Starts showNotice and keeps how its wait ended (none while it waits).
std::shared_ptr<std::optional<bool>> start(Presenter& presenter, NoticeRequest request) {
  auto outcome = std::make_shared<std::optional<bool>>();
  [](QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
    *out = co_await task;
  }(presenter.showNotice(std::move(request)), outcome);
  return outcome;
}

TEST(PresenterNotice, TheRequestReachesTheWindowAndTheActionEndsTheWaitWithTrue) {
  Window window;
  NoticeRequest request{QStringLiteral("Failed to get messages"), QStringLiteral("Retry"), true, true};
  auto outcome = start(window.presenter, request);
  ASSERT_EQ(window.full.size(), 1u);
  const Shown& shown = window.full.front();
  EXPECT_EQ(shown.text, "Failed to get messages");
  EXPECT_EQ(shown.actionLabel, "Retry");
  EXPECT_TRUE(shown.sticky);
  EXPECT_TRUE(shown.error);
  EXPECT_TRUE(window.plain.empty());
  EXPECT_FALSE(outcome->has_value());

  window.presenter.answerNotice(shown.id + 1, true);  // not this notice
  EXPECT_FALSE(outcome->has_value());
  window.presenter.answerNotice(shown.id, true);
  EXPECT_EQ(*outcome, std::optional<bool>(true));
  window.presenter.answerNotice(shown.id, false);  // already over: no effect
  EXPECT_EQ(*outcome, std::optional<bool>(true));
}

TEST(PresenterNotice, ToneAndDurationReachTheWindow) {
  QmlPresenter presenter;
  std::vector<std::pair<bool, int>> seen;  // success, duration
  QObject::connect(&presenter, &QmlPresenter::fullNoticeRequested, &presenter,
                   [&](int, const QString&, const QString&, bool, bool, bool success, int durationMs) {
                     seen.emplace_back(success, durationMs);
                   });
  start(presenter, {QStringLiteral("Refresh successful"), {}, false, false, true, 1000});
  start(presenter, {QStringLiteral("Copied")});
  EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{true, 1000}, {false, 0}}));
}

TEST(PresenterNotice, ClosingOrTimingOutEndsTheWaitWithFalse) {
  Window window;
  auto outcome = start(window.presenter, {QStringLiteral("Copied"), QStringLiteral("Undo")});
  ASSERT_EQ(window.full.size(), 1u);
  EXPECT_FALSE(window.full.front().sticky);
  EXPECT_FALSE(window.full.front().error);
  window.presenter.answerNotice(window.full.front().id, false);
  EXPECT_EQ(*outcome, std::optional<bool>(false));
}

TEST(PresenterNotice, ALaterNoticeReplacesTheShownOneAndEndsItsWaitWithFalse) {
  for (const bool laterIsPlain : {false, true}) {
    SCOPED_TRACE(laterIsPlain ? "plain notice" : "notice with an action");
    Window window;
    auto first = start(window.presenter, {QStringLiteral("Connection failed"), QStringLiteral("Retry"), true});
    const int firstId = window.full.front().id;
    std::shared_ptr<std::optional<bool>> second;
    if (laterIsPlain)
      window.presenter.notice(QStringLiteral("Copied"));
    else
      second = start(window.presenter, {QStringLiteral("Profile updated"), QStringLiteral("Undo")});
    EXPECT_EQ(*first, std::optional<bool>(false));
    if (laterIsPlain) {
      EXPECT_EQ(window.plain, std::vector<QString>{QStringLiteral("Copied")});
      continue;
    }
    ASSERT_EQ(window.full.size(), 2u);
    EXPECT_NE(window.full.back().id, firstId);
    // The replaced notice's late answer does not touch the one now shown.
    window.presenter.answerNotice(firstId, true);
    EXPECT_FALSE(second->has_value());
    window.presenter.answerNotice(window.full.back().id, true);
    EXPECT_EQ(*second, std::optional<bool>(true));
  }
}

TEST(PresenterNotice, AWindowThatShowsOnlyPlainNoticesGetsTheTextAndTheWaitEndsAtOnce) {
  Window window(/*handlesFullNotices=*/false);
  NoticeRequest request{QStringLiteral("Copied"), QStringLiteral("Undo"), true};
  const bool pressed = test::runTask(window.presenter.showNotice(request));
  EXPECT_FALSE(pressed);
  EXPECT_EQ(window.plain, std::vector<QString>{QStringLiteral("Copied")});
}

TEST(PresenterNotice, APresenterWithoutActionsShowsTheTextOnly) {
  test::FakePresenter presenter;
  NoticeRequest request{QStringLiteral("Copied"), QStringLiteral("Undo")};
  const bool pressed = test::runTask(presenter.showNotice(request));
  EXPECT_FALSE(pressed);
  EXPECT_EQ(presenter.notices, std::vector<QString>{QStringLiteral("Copied")});
}

}  // namespace
}  // namespace qor::shell
