#include "models/delay_map.h"

#include <algorithm>
#include <atomic>

namespace qor {

namespace {
// Unique for the process, so that equal revisions mean the same content (never 0,
// the empty table's). Each thread numbers from a block of its own, so that a write
// takes no locked count.
std::uint64_t nextRevision() {
  constexpr std::uint64_t kBlock = std::uint64_t(1) << 16;
  static std::atomic<std::uint64_t> taken{1};
  thread_local std::uint64_t next = 0, end = 0;
  if (next == end) {
    next = taken.fetch_add(kBlock, std::memory_order_relaxed);
    end = next + kBlock;
  }
  return next++;
}
}  // namespace

// ---- One URL -----------------------------------------------------------------

// An older table that is kept holds every link from it to the newest, one a write:
// its holders (the cell's watchers) keep only the last value they saw.
UrlDelays::Version::~Version() {
  // A long chain held only by its oldest table goes link by link, not by recursion.
  auto next = std::move(newer);
  while (next && next.use_count() == 1) next = std::move(next->newer);
}

UrlDelays::UrlDelays(std::initializer_list<std::pair<QString, std::optional<int>>> init) {
  for (const auto& [name, value] : init) insert(name, value);
}

int UrlDelays::slotOf(const QString& name) const {
  if (!names_) return -1;
  const auto it = names_->index.constFind(name);
  // Names past this table's size were stored by a newer table of the URL.
  return it == names_->index.constEnd() || std::size_t(*it) >= size_ ? -1 : *it;
}

std::optional<int> UrlDelays::at(std::size_t slot) const {
  const Version* v = values_.get();
  for (; v->newer; v = v->newer.get())
    if (v->slot == int(slot)) return v->value;
  return v->values[slot];
}

void UrlDelays::insert(const QString& name, std::optional<int> value) {
  const int slot = slotOf(name);
  if (slot >= 0 && at(std::size_t(slot)) == value) return;
  write(slot, name, value);
}

void UrlDelays::write(int slot, const QString& name, std::optional<int> value) {
  if (!values_) {
    values_ = OneThreadShared<Version>::make();
  } else if (values_->newer) {
    // An older table: it goes its own way from here, with the values it has.
    auto own = OneThreadShared<Version>::make();
    own->values.resize(size_);
    std::vector<bool> known(size_);
    const Version* v = values_.get();
    for (; v->newer; v = v->newer.get()) {
      if (v->slot < 0 || std::size_t(v->slot) >= size_ || known[std::size_t(v->slot)]) continue;
      own->values[std::size_t(v->slot)] = v->value;
      known[std::size_t(v->slot)] = true;
    }
    for (std::size_t i = 0; i < size_; ++i)
      if (!known[i]) own->values[i] = v->values[i];
    values_ = std::move(own);
  } else if (values_.use_count() > 1) {
    // The newest, still held by other tables: they keep what differs, this one the array.
    auto next = OneThreadShared<Version>::make();
    next->values = std::move(values_->values);
    if (slot >= 0) {
      values_->slot = slot;
      values_->value = next->values[std::size_t(slot)];
    }
    values_->newer = next;
    values_ = std::move(next);
  }
  if (slot >= 0) {
    values_->values[std::size_t(slot)] = value;
  } else {
    if (!names_) {
      names_ = OneThreadShared<Names>::make();
    } else if (names_->order.size() != size_) {
      // A newer table of this URL grew the index past this one: this one takes its
      // own, with the names it has.
      auto own = OneThreadShared<Names>::make();
      own->order.assign(names_->order.begin(), names_->order.begin() + std::ptrdiff_t(size_));
      own->index.reserve(qsizetype(size_) + 1);
      for (std::size_t i = 0; i < size_; ++i) own->index.insert(own->order[i], int(i));
      names_ = std::move(own);
    }
    slot = int(size_++);
    names_->order.push_back(name);
    names_->index.insert(name, slot);
    values_->values.push_back(value);
  }
  base_ = revision_;
  revision_ = nextRevision();
  written_ = slot;
}

std::optional<std::optional<int>> UrlDelays::value(const QString& name) const {
  const int slot = slotOf(name);
  if (slot < 0) return std::nullopt;
  return at(std::size_t(slot));
}

bool operator==(const UrlDelays& a, const UrlDelays& b) {
  if (a.revision_ == b.revision_) return true;
  // One write apart: a write that changes nothing makes no new revision.
  if (a.base_ == b.revision_ || b.base_ == a.revision_) return false;
  if (a.size() != b.size()) return false;
  for (const auto& [name, value] : a) {
    const int slot = b.slotOf(name);
    if (slot < 0 || b.at(std::size_t(slot)) != value) return false;
  }
  return true;
}

// ---- The map -------------------------------------------------------------------

DelayMap::DelayMap(std::initializer_list<std::pair<QString, UrlDelays>> init) {
  for (const auto& [url, table] : init) {
    if (table.empty()) writable(url);  // a URL with no delays yet is kept
    for (const auto& [name, value] : table) insert(url, name, value);
  }
}

const UrlDelays* DelayMap::find(const QString& url) const {
  // A handful of test URLs at most: a search in order is the cheapest.
  for (const auto& [u, table] : urls())
    if (sameText(u, url)) return &table;
  return nullptr;
}

std::uint64_t DelayMap::revisionAt(std::size_t place, const QString& url) const {
  if (place < size() && sameText(urls()[qsizetype(place)].first, url)) return urls()[qsizetype(place)].second.revision_;
  const auto* table = find(url);
  return table ? table->revision_ : 0;
}

void DelayMap::insert(const QString& url, const QString& name, std::optional<int> value) {
  const UrlDelays* current = find(url);
  const int slot = current ? current->slotOf(name) : -1;
  if (slot >= 0 && current->at(std::size_t(slot)) == value) return;
  // The slot stands in a copy: it shares the names and the values.
  writable(url).write(slot, name, value);
}

UrlDelays& DelayMap::writable(const QString& url) {
  if (!urls_)
    urls_ = OneThreadShared<Urls>::make();
  else if (urls_.use_count() > 1)
    urls_ = OneThreadShared<Urls>::make(*urls_);
  for (auto& [u, table] : *urls_)
    if (sameText(u, url)) return table;
  return urls_->emplace_back(url, UrlDelays{}).second;
}

const UrlDelays* DelayMap::get(const QString& url) const { return find(url); }

std::optional<int> DelayMap::delayOf(const QString& url, const QString& name) const {
  const auto* table = find(url);
  const int slot = table ? table->slotOf(name) : -1;
  return slot < 0 ? std::nullopt : table->at(std::size_t(slot));
}

bool DelayMap::writesSince(const DelayMap& before,
                           QVarLengthArray<const std::pair<QString, UrlDelays>*, 2>& written) const {
  if (urls_ == before.urls_) return true;
  const Urls& now = urls();
  const Urls& was = before.urls();
  // Usually the URLs are those of `before` in their places (a new one last).
  qsizetype same = 0;
  while (same < was.size() && same < now.size() && sameText(now[same].first, was[same].first)) ++same;
  if (same == was.size()) {
    for (qsizetype i = 0; i < now.size(); ++i) {
      const std::uint64_t revision = i < was.size() ? was[i].second.revision_ : 0;
      if (now[i].second.revision_ == revision) continue;
      if (now[i].second.base_ != revision) return false;
      written.append(&now[i]);
    }
    return true;
  }
  // A URL gone with its delays is no write that can be told.
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto& [url, table] = before.urls()[qsizetype(i)];
    if (!table.empty() && !(i < size() && sameText(urls()[qsizetype(i)].first, url)) && !find(url)) return false;
  }
  for (std::size_t i = 0; i < size(); ++i) {
    const auto& entry = urls()[qsizetype(i)];
    const std::uint64_t was = before.revisionAt(i, entry.first);
    if (entry.second.revision_ == was) continue;
    if (entry.second.base_ != was) return false;
    written.append(&entry);
  }
  return true;
}

bool operator==(const DelayMap& a, const DelayMap& b) {
  if (a.urls_ == b.urls_) return true;
  if (a.size() != b.size()) return false;
  for (const auto& [url, table] : a.urls()) {
    const auto* other = b.find(url);
    if (!other || !(table == *other)) return false;
  }
  return true;
}

// ---- Forms ---------------------------------------------------------------------

DelayMap JsonCodec<DelayMap>::read(const Json& j) {
  DelayMap out;
  for (const auto& [url, perUrl] : JsonCodec<OrderedMap<OrderedMap<std::optional<int>>>>::read(j)) {
    if (perUrl.empty()) out.writable(url);  // a URL with no delays yet is kept, as it was written
    for (const auto& [name, value] : perUrl) out.insert(url, name, value);
  }
  return out;
}

Json JsonCodec<DelayMap>::write(const DelayMap& v) {
  Json out = Json::object();
  for (const auto& [url, perUrl] : v) {
    Json names = Json::object();
    for (const auto& [name, value] : perUrl) names[toStd(name)] = JsonCodec<std::optional<int>>::write(value);
    out[toStd(url)] = std::move(names);
  }
  return out;
}

std::size_t HashOf<UrlDelays>::hash(const UrlDelays& m) {
  std::size_t h = 0;
  for (const auto& [name, value] : m) h += hashCombine(hashOf(name), hashOf(value));
  return h;
}

std::size_t HashOf<DelayMap>::hash(const DelayMap& m) {
  std::size_t h = 0;
  for (const auto& [url, table] : m) h += hashCombine(hashOf(url), hashOf(table));
  return h;
}

}  // namespace qor
