/*
 * Chooses where focus goes for an arrow-style move, working on a flat array of nodes linked by
 * parent index. directionalMove finds the scope the focused node belongs to and asks inDirection
 * for the best target there. If there is none, it falls back to the linear reading order of the
 * enclosing scope and steps to the neighbour of the whole block. Both steps take their candidates
 * from readingOrder, which is rebuilt from nodes_ on each call, so nothing is cached between
 * moves.
 */
#include "kit/focus/traversal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qor::kit {

std::vector<int> PageTraversalPolicy::children(int scope) const {
  std::vector<int> out;
  for (int i = 0; i < int(nodes_.size()); ++i)
    if (nodes_[std::size_t(i)].parent == scope) out.push_back(i);
  return out;
}

// Strict ancestry: a node is not below itself. The walk ends at a negative parent, so parent links
// must not form a cycle.
bool PageTraversalPolicy::isBelow(int node, int scope) const {
  for (int p = nodes_[std::size_t(node)].parent; p >= 0; p = nodes_[std::size_t(p)].parent)
    if (p == scope) return true;
  return false;
}

std::vector<int> PageTraversalPolicy::readingOrder(int scope) const {
  std::vector<int> kids = children(scope);
  const auto rect = [this](int i) { return nodes_[std::size_t(i)].rect; };
  std::stable_sort(kids.begin(), kids.end(), [&](int a, int b) { return rect(a).top() < rect(b).top(); });
  // Rows: a node joins the row when its vertical centre lies within the band of the
  // row's first node.
  std::vector<int> ordered;
  // Tops are already sorted, so comparing a centre with the band's bottom is enough. With a first
  // node spanning y 0 to 20, a node centred at 15 joins the row, and one centred at 25 starts the
  // next.
  for (std::size_t i = 0; i < kids.size();) {
    const QRectF band = rect(kids[i]);
    std::size_t end = i + 1;
    while (end < kids.size() && rect(kids[end]).center().y() <= band.bottom()) ++end;
    std::stable_sort(kids.begin() + long(i), kids.begin() + long(end),
                     [&](int a, int b) { return rect(a).left() < rect(b).left(); });
    ordered.insert(ordered.end(), kids.begin() + long(i), kids.begin() + long(end));
    i = end;
  }
  std::vector<int> out;
  for (int k : ordered) {
    // A scope is replaced by its own targets at this position, so a scope without targets adds
    // nothing and no scope index is returned.
    if (nodes_[std::size_t(k)].isScope) {
      const auto inner = readingOrder(k);
      out.insert(out.end(), inner.begin(), inner.end());
    } else {
      out.push_back(k);
    }
  }
  return out;
}

std::optional<int> PageTraversalPolicy::inDirection(int scope, int focused, TraversalDirection d) const {
  const QRectF f = nodes_[std::size_t(focused)].rect;
  const QPointF fc = f.center();
  // A candidate's near edge is measured against the focused centre, not the focused edge, so
  // slight overlap is tolerated. With focus spanning y 0 to 40, a node starting at 30 still counts
  // as down, and axisGap clamps its gap to 0.
  const auto ahead = [&](const QRectF& c) {
    switch (d) {
      case TraversalDirection::down:
        return c.top() >= fc.y();
      case TraversalDirection::up:
        return c.bottom() <= fc.y();
      case TraversalDirection::right:
        return c.left() >= fc.x();
      case TraversalDirection::left:
        return c.right() <= fc.x();
    }
    return false;
  };
  const bool vertical = d == TraversalDirection::up || d == TraversalDirection::down;
  const auto inBand = [&](const QRectF& c) {
    return vertical ? (c.left() < f.right() && c.right() > f.left()) : (c.top() < f.bottom() && c.bottom() > f.top());
  };
  const auto axisGap = [&](const QRectF& c) {
    switch (d) {
      case TraversalDirection::down:
        return std::max(0.0, c.top() - f.bottom());
      case TraversalDirection::up:
        return std::max(0.0, f.top() - c.bottom());
      case TraversalDirection::right:
        return std::max(0.0, c.left() - f.right());
      case TraversalDirection::left:
        return std::max(0.0, f.left() - c.right());
    }
    return 0.0;
  };
  std::optional<int> bestBand, bestAny;
  double bandScore = std::numeric_limits<double>::infinity();
  double anyScore = bandScore;
  for (int i : readingOrder(scope)) {
    if (i == focused) continue;
    const QRectF c = nodes_[std::size_t(i)].rect;
    if (!ahead(c)) continue;
    const QPointF cc = c.center();
    // The factor makes the gap along the axis outweigh the sideways offset: gap 10 with offset 50
    // scores 10000050 and beats gap 12 with offset 0 at 12000000.
    if (inBand(c)) {
      // Nearest along the axis; ties go to the one whose centre is closest across it.
      const double score = axisGap(c) * 1e6 + (vertical ? std::abs(cc.x() - fc.x()) : std::abs(cc.y() - fc.y()));
      if (score < bandScore) bandScore = score, bestBand = i;
    }
    const double dist = std::hypot(cc.x() - fc.x(), cc.y() - fc.y());
    // The strict comparison keeps the candidate that comes first in reading order when distances
    // are equal.
    if (dist < anyScore) anyScore = dist, bestAny = i;
  }
  // A target in the band wins even when one outside it is nearer by centre distance.
  return bestBand ? bestBand : bestAny;
}

std::optional<int> PageTraversalPolicy::directionalMove(int focused, TraversalDirection d) const {
  if (focused < 0 || focused >= int(nodes_.size())) return std::nullopt;
  const auto& node = nodes_[std::size_t(focused)];
  // A focused scope is searched from the inside, a focused target among everything below its
  // parent scope.
  const int scope = node.isScope ? focused : node.parent;
  if (scope < 0) return std::nullopt;
  if (auto hit = inDirection(scope, focused, d)) return hit;
  const int enclosing = nodes_[std::size_t(scope)].parent;
  // No enclosing scope, or the enclosing scope is the root: focus stays.
  if (enclosing < 0 || nodes_[std::size_t(enclosing)].parent < 0) return std::nullopt;
  const auto order = readingOrder(enclosing);
  const bool forward = d == TraversalDirection::down || d == TraversalDirection::right;
  // The page's targets stand together in the enclosing order: step past the block.
  const auto inScope = [&](int i) { return i == scope || isBelow(i, scope); };
  if (forward) {
    // Searching backwards finds the block's last target. For order 4, 5, 6, 9 with 5 and 6 in the
    // block, a forward move gives 9 and a backward move gives 4.
    auto last = std::find_if(order.rbegin(), order.rend(), inScope);
    // The block is missing from the order when the scope holds no targets. A forward move then
    // enters at the first target, a backward move at the last.
    if (last == order.rend()) return order.empty() ? std::nullopt : std::optional<int>(order.front());
    auto next = last.base();  // the element after the last one of the block
    if (next == order.end()) return std::nullopt;
    return *next;
  }
  auto first = std::find_if(order.begin(), order.end(), inScope);
  if (first == order.end()) return order.empty() ? std::nullopt : std::optional<int>(order.back());
  if (first == order.begin()) return std::nullopt;
  return *(first - 1);
}

}  // namespace qor::kit
