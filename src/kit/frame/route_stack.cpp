/*
 * Keeps the open routes in one vector, bottom first, and settles each route's result as it leaves.
 * Routes enter through open() or insertPage(); close() and remove() take a route out of the vector
 * first, then tell onClosed, resolve the result and at the end call onChanged. back() works on the
 * last route: its newest back entry, then its guard, then the route itself. BackLayer keeps one
 * layer's entry in step with its route and active state, adding it in a deferred step.
 */
#include "kit/frame/route_stack.h"

#include <algorithm>

#include "kit/frame/frame_rules.h"

namespace qor::kit {

RouteStack::~RouteStack() {
  // Whoever still waits for a result learns that nothing came.
  for (auto& r : routes_) r.result.resolve(std::nullopt);
}

// The pointer leads into the vector, so it must not be kept across a call that opens, inserts or
// closes routes.
RouteStack::Route* RouteStack::find(RouteId id) {
  auto it = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.id == id; });
  return it == routes_.end() ? nullptr : &*it;
}

const RouteStack::Route* RouteStack::find(RouteId id) const {
  auto it = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.id == id; });
  return it == routes_.end() ? nullptr : &*it;
}

void RouteStack::changed() {
  if (onChanged) onChanged();
}

RouteId RouteStack::open(RouteKind kind, bool dismissible) {
  Route r;
  r.id = nextRoute_++;
  r.kind = kind;
  r.dismissible = dismissible;
  routes_.push_back(std::move(r));
  changed();
  return routes_.back().id;
}

RouteId RouteStack::pushPage(double viewWidth) {
  return open(isMobileWidth(viewWidth) ? RouteKind::mobilePage : RouteKind::desktopPage);
}

RouteId RouteStack::insertPage(double viewWidth) {
  auto isPage = [](const Route& r) { return r.kind == RouteKind::mobilePage || r.kind == RouteKind::desktopPage; };
  // base() of the reverse match points just after the newest page: with page 1, page 2 and dialog
  // 3 open, the new page 4 lands before 3. With no page open it is begin(), so the page goes below
  // everything.
  auto at = std::find_if(routes_.rbegin(), routes_.rend(), isPage).base();
  Route r;
  r.id = nextRoute_++;
  r.kind = isMobileWidth(viewWidth) ? RouteKind::mobilePage : RouteKind::desktopPage;
  const RouteId id = r.id;
  routes_.insert(at, std::move(r));
  changed();
  return id;
}

bool RouteStack::remove(RouteId id) {
  auto it = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.id == id; });
  if (it == routes_.end()) return false;
  Route r = std::move(*it);
  routes_.erase(it);
  if (onClosed) onClosed(r.id, std::nullopt);
  r.result.resolve(std::nullopt);
  changed();
  return true;
}

bool RouteStack::close(RouteId id, std::optional<QVariant> value) {
  // Checked first, because the loop pops until it meets the id and an unknown one would empty the
  // stack.
  if (!find(id)) return false;
  while (!routes_.empty()) {
    Route r = std::move(routes_.back());
    routes_.pop_back();
    const bool target = r.id == id;
    // Closing route 1 with a value while 2 and 3 lie above it resolves 3, then 2, with nothing,
    // and 1 with the value.
    std::optional<QVariant> out = target ? value : std::nullopt;
    if (onClosed) onClosed(r.id, out);
    r.result.resolve(out);
    if (target) break;
  }
  changed();
  return true;
}

QCoro::Task<std::optional<QVariant>> RouteStack::result(RouteId id) {
  const Route* r = find(id);
  if (!r) co_return std::nullopt;
  // The wait runs on a copy, since the route may be moved or erased in the vector before the value
  // comes.
  auto shared = r->result;
  co_return co_await shared;
}

void RouteStack::setPopGuard(RouteId id, bool guarded) {
  if (Route* r = find(id)) r->guarded = guarded;
}

BackEntryId RouteStack::addBackEntry(RouteId id, std::function<void()> onRemove) {
  Route* r = find(id);
  // Entry ids start at 1, so 0 tells the caller that the route is not open.
  if (!r) return 0;
  r->entries.push_back(Entry{nextEntry_++, std::move(onRemove)});
  changed();
  return r->entries.back().id;
}

bool RouteStack::removeBackEntry(RouteId id, BackEntryId entry) {
  Route* r = find(id);
  if (!r) return false;
  auto it = std::find_if(r->entries.begin(), r->entries.end(), [&](const Entry& e) { return e.id == entry; });
  if (it == r->entries.end()) return false;
  r->entries.erase(it);
  changed();
  return true;
}

int RouteStack::backEntryCount(RouteId id) const {
  const Route* r = find(id);
  return r ? int(r->entries.size()) : 0;
}

BackOutcome RouteStack::back() {
  if (routes_.empty()) return BackOutcome::nothing;
  Route& r = routes_.back();
  if (!r.entries.empty()) {
    // Moved out and popped before onRemove runs, so the callback finds the entry already gone from
    // the route.
    Entry e = std::move(r.entries.back());
    r.entries.pop_back();
    changed();
    if (e.onRemove) e.onRemove();
    return BackOutcome::closedLayer;
  }
  // Tested before the next condition, so a guarded route answers askedPage even when it is the
  // first one or not dismissible.
  if (r.guarded) return BackOutcome::askedPage;
  // The first page stays: Back there is the window's to handle.
  if (!r.dismissible || routes_.size() == 1) return BackOutcome::nothing;
  close(r.id);
  return BackOutcome::closedRoute;
}

bool RouteStack::dismissTop() {
  if (routes_.empty() || !routes_.back().dismissible) return false;
  return close(routes_.back().id);
}

bool RouteStack::isOpen(RouteId id) const { return find(id) != nullptr; }

std::optional<RouteKind> RouteStack::kindOf(RouteId id) const {
  const Route* r = find(id);
  return r ? std::optional(r->kind) : std::nullopt;
}

std::optional<RouteId> RouteStack::top() const {
  return routes_.empty() ? std::nullopt : std::optional(routes_.back().id);
}

std::optional<RouteId> RouteStack::topPage() const {
  for (auto it = routes_.rbegin(); it != routes_.rend(); ++it)
    if (it->kind == RouteKind::mobilePage || it->kind == RouteKind::desktopPage) return it->id;
  return std::nullopt;
}

// ---------------------------------------------------------------------------

BackLayer::BackLayer(std::function<void()> onRemove, AfterFrame afterFrame)
    : onRemove_(std::move(onRemove)), afterFrame_(std::move(afterFrame)) {}

// A step queued by update() may still run later; it shares the alive flag and returns on it before
// reading a member.
BackLayer::~BackLayer() {
  ++generation_;
  *alive_ = false;
  detach();
}

void BackLayer::detach() {
  if (!entry_) return;
  const BackEntryId entry = *entry_;
  entry_.reset();
  if (stack_ && route_) stack_->removeBackEntry(*route_, entry);
}

void BackLayer::update(RouteStack* stack, std::optional<RouteId> route, bool active) {
  if (seen_ && stack == stack_ && route == route_ && active == active_) return;
  seen_ = true;
  // Must come before the assignments, as the old entry is found through the old stack_ and route_.
  detach();
  stack_ = stack;
  route_ = route;
  active_ = active;
  // Outdates the steps queued earlier: after two passes in one frame the first step carries 1,
  // finds generation_ at 2 and does nothing.
  const std::uint64_t generation = ++generation_;
  afterFrame_([this, generation, alive = alive_] {
    if (!*alive || generation != generation_) return;
    if (active_) {
      if (!stack_ || !route_ || !stack_->isOpen(*route_)) return;
      entry_ = stack_->addBackEntry(*route_, [this, alive = alive_] {
        // The route took the entry away (Back or a pop): the owner leaves its mode.
        entry_.reset();
        if (*alive && onRemove_) onRemove_();
      });
    } else if (onRemove_) {
      onRemove_();
    }
  });
}

}  // namespace qor::kit
