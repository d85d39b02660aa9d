#pragma once
// The navigator's routes: pages, sheets, dialogs and menus in the order they were
// opened, each with its back entries (the temporary layers of a page, such as search
// mode) and a result. Back closes the newest layer of the top route, then asks the
// page's pop guard, then closes the route with no value.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "base/async.h"

namespace qor::kit {

using RouteId = std::uint64_t;
using BackEntryId = std::uint64_t;

// How a route is shown. A page opened at mobile width slides on the shared axis; one
// opened wider fades. The form is chosen when the route opens and kept.
enum class RouteKind { mobilePage, desktopPage, bottomSheet, sideSheet, dialog, popup };

// What a Back did.
enum class BackOutcome { nothing, closedLayer, askedPage, closedRoute };

class RouteStack {
 public:
  RouteStack() = default;
  RouteStack(const RouteStack&) = delete;
  RouteStack& operator=(const RouteStack&) = delete;
  ~RouteStack();

  // Observers: a route was opened or closed, or a route's back entries changed.
  std::function<void(RouteId, const std::optional<QVariant>&)> onClosed;
  std::function<void()> onChanged;

  RouteId open(RouteKind kind, bool dismissible = true);
  // A page pushed at this view width.
  RouteId pushPage(double viewWidth);
  // A page placed above the newest page but below the sheets, dialogs and menus open
  // over it (a page the shell's own stack replaced while a dialog is up).
  RouteId insertPage(double viewWidth);
  // Takes one route away with no value, leaving the routes above it open.
  bool remove(RouteId id);
  // Closes the route and every route above it (those with no value). False when the
  // route is not open.
  bool close(RouteId id, std::optional<QVariant> value = std::nullopt);
  // The value the route closes with; none when it was dismissed or closed by Back.
  QCoro::Task<std::optional<QVariant>> result(RouteId id);

  // A pop guard: while a route has no back entries, Back asks it instead of closing.
  void setPopGuard(RouteId id, bool guarded);

  // Back entries of one route. remove() takes an entry away without calling it.
  BackEntryId addBackEntry(RouteId id, std::function<void()> onRemove);
  bool removeBackEntry(RouteId id, BackEntryId entry);
  int backEntryCount(RouteId id) const;

  // The Back action on the top route. A route that is not dismissible (a dialog that
  // must be answered) stays, and so does the first route. askedPage: the guard's owner decides and calls close().
  BackOutcome back();
  // A tap outside the top route: closes it with no value when it is dismissible.
  bool dismissTop();

  bool isOpen(RouteId id) const;
  std::optional<RouteKind> kindOf(RouteId id) const;
  std::optional<RouteId> top() const;
  // The newest page (not a sheet, dialog or menu).
  std::optional<RouteId> topPage() const;
  int depth() const { return int(routes_.size()); }

 private:
  struct Entry {
    BackEntryId id;
    std::function<void()> onRemove;
  };
  struct Route {
    RouteId id;
    RouteKind kind;
    bool dismissible = true;
    bool guarded = false;
    std::vector<Entry> entries;
    async::Shared<std::optional<QVariant>> result;
  };
  Route* find(RouteId id);
  const Route* find(RouteId id) const;
  void changed();

  std::vector<Route> routes_;
  RouteId nextRoute_ = 1;
  BackEntryId nextEntry_ = 1;
};

// A temporary layer of a page that Back closes before it leaves the page. It
// registers its back entry one turn after it was placed (so a layer placed and taken
// away at once registers nothing), takes it away silently when the owner drops it,
// and tells its owner to close when the page stops being the selected one.
class BackLayer {
 public:
  // Runs a step after the current frame.
  using AfterFrame = std::function<void(std::function<void()>)>;
  BackLayer(std::function<void()> onRemove, AfterFrame afterFrame);
  BackLayer(const BackLayer&) = delete;
  BackLayer& operator=(const BackLayer&) = delete;
  ~BackLayer();

  // A dependency pass: the route the layer lies in (none outside any) and whether its
  // page is the selected one.
  void update(RouteStack* stack, std::optional<RouteId> route, bool active);
  bool hasEntry() const { return entry_.has_value(); }
  // The navigator went away first: forget its entry without touching it.
  void abandon() {
    entry_.reset();
    stack_ = nullptr;
  }

 private:
  void detach();

  std::function<void()> onRemove_;
  AfterFrame afterFrame_;
  RouteStack* stack_ = nullptr;
  std::optional<RouteId> route_;
  std::optional<BackEntryId> entry_;
  bool active_ = true;
  bool seen_ = false;
  std::uint64_t generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::kit
