#pragma once
// Focus traversal: reading order (rows from the top, left to right within a row)
// and the directional move that leaves a page for the targets around it when the
// page has nothing further in that direction.
//
// The focus tree is given flat: every node names its enclosing scope by index; the
// one node without a parent is the root scope.

#include <optional>
#include <vector>

#include <QRectF>

namespace qor::kit {

enum class TraversalDirection { up, down, left, right };

struct TraversalNode {
  int parent = -1;  // index of the enclosing scope; -1 only for the root scope
  bool isScope = false;
  QRectF rect;  // in one shared coordinate system
};

class PageTraversalPolicy {
 public:
  explicit PageTraversalPolicy(std::vector<TraversalNode> nodes) : nodes_(std::move(nodes)) {}

  // The targets (not scopes) below `scope` in reading order; a nested scope's
  // targets stay together where the nested scope stands.
  std::vector<int> readingOrder(int scope) const;
  // The target a move from `focused` in `direction` reaches, or none when focus
  // stays where it is.
  std::optional<int> directionalMove(int focused, TraversalDirection direction) const;
  // The standard directional move alone: the nearest target below `scope` in that
  // direction.
  std::optional<int> inDirection(int scope, int focused, TraversalDirection direction) const;

 private:
  std::vector<int> children(int scope) const;
  bool isBelow(int node, int scope) const;
  std::vector<TraversalNode> nodes_;
};

}  // namespace qor::kit
