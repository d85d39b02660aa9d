#include "state/container.h"

#include <QHash>
#include <QTimer>

namespace qor::state {

namespace {
Container* gGlobal = nullptr;
}  // namespace

void Reader::dependOn(std::function<Subscription(std::function<void()>)> subscribe) {
  if (!sink_->live) return;
  std::weak_ptr<Sink> weak = sink_;
  sink_->subscriptions.push_back(subscribe([weak]() {
    if (auto s = weak.lock(); s && s->live && s->invalidate) s->invalidate();
  }));
}

Container::Container(std::vector<Override> overrides) {
  for (auto& o : overrides) overrides_[o.def] = std::move(o.value);
}

Container::~Container() {
  if (gGlobal == this) gGlobal = nullptr;
  for (auto& [key, node] : nodes_)
    if (node.sink) node.sink->live = false;
  // Dependencies end before any cell goes, so no watcher is told about a dead cell.
  for (auto& [key, node] : nodes_)
    if (node.sink) node.sink->subscriptions.clear();
  recent_ = {};
  nodes_.clear();
}

Container* Container::global() { return gGlobal; }
void Container::setGlobal(Container* c) { gGlobal = c; }

const std::shared_ptr<void>* Container::overrideFor(const void* def) const {
  auto it = overrides_.find(def);
  return it == overrides_.end() ? nullptr : &it->second;
}

Container::Node& Container::insert(const Key& key, std::unique_ptr<CellBase> cell) {
  cell->setParent(nullptr);
  auto [it, inserted] = nodes_.emplace(key, Node{});
  it->second.cell = std::move(cell);
  return it->second;
}

Reader Container::beginComputation(Node& node) {
  if (node.sink) {
    node.sink->live = false;
    node.sink->subscriptions.clear();
  }
  node.sink = std::make_shared<Reader::Sink>();
  Node* np = &node;
  node.sink->invalidate = [np]() { np->recompute(); };
  return Reader(this, node.sink);
}

void Container::releaseWhenUnwatched(const Key& key) {
  CellBase* cell = findCell(key);
  if (!cell) return;
  auto check = [this, key]() {
    auto it = nodes_.find(key);
    if (it == nodes_.end() || it->second.cell->watcherCount() > 0) return;
    if (it->second.sink) {
      it->second.sink->live = false;
      it->second.sink->subscriptions.clear();
    }
    forget(key, it->second.cell.get());
    nodes_.erase(it);
  };
  // After the current event, so a cell read once (and not watched) can still be used
  // by the code that read it, and a watcher that leaves during a notification is safe.
  QObject::connect(cell, &CellBase::unwatched, &context_, check, Qt::QueuedConnection);
  QMetaObject::invokeMethod(&context_, check, Qt::QueuedConnection);
}

void Container::refresh(const void* def, const QString& key) {
  auto it = nodes_.find(Key{def, key});
  if (it != nodes_.end() && it->second.recompute) it->second.recompute();
}

}  // namespace qor::state
