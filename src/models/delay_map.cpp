#include "models/delay_map.h"

#include <algorithm>
#include <atomic>

namespace qor {

namespace {
// Unique for the process, so that equal revisions mean the same content.
std::uint64_t nextRevision() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
}  // namespace

// ---- One URL -----------------------------------------------------------------

UrlDelays::UrlDelays(std::initializer_list<std::pair<QString, std::optional<int>>> init) {
  for (const auto& [name, value] : init) insert(name, value);
}

int UrlDelays::slotOf(const QString& name) const {
  if (!names_) return -1;
  const auto it = names_->index.constFind(name);
  // Names past this table's size were stored by a newer table of the URL.
  return it == names_->index.constEnd() || std::size_t(*it) >= values_.size() ? -1 : *it;
}

void UrlDelays::insert(const QString& name, std::optional<int> value) {
  int slot = slotOf(name);
  if (slot >= 0) {
    if (values_[std::size_t(slot)] == value) return;
    values_[std::size_t(slot)] = value;
  } else {
    if (!names_) {
      names_ = std::make_shared<Names>();
    } else if (names_->order.size() != values_.size()) {
      // A newer table of this URL grew the index past this one: this one goes its
      // own way from here, with the names it has.
      auto own = std::make_shared<Names>();
      own->order.assign(names_->order.begin(), names_->order.begin() + std::ptrdiff_t(values_.size()));
      own->index.reserve(qsizetype(own->order.size()) + 1);
      for (std::size_t i = 0; i < own->order.size(); ++i) own->index.insert(own->order[i], int(i));
      names_ = std::move(own);
    }
    slot = int(values_.size());
    names_->order.push_back(name);
    names_->index.insert(name, slot);
    values_.push_back(value);
  }
  base_ = revision_;
  revision_ = nextRevision();
  written_ = slot;
}

const std::optional<int>* UrlDelays::get(const QString& name) const {
  const int slot = slotOf(name);
  return slot < 0 ? nullptr : &values_[std::size_t(slot)];
}

std::optional<std::optional<int>> UrlDelays::value(const QString& name) const {
  if (const auto* v = get(name)) return *v;
  return std::nullopt;
}

bool operator==(const UrlDelays& a, const UrlDelays& b) {
  if (a.revision_ == b.revision_) return true;
  // One write apart: a write that changes nothing makes no new revision.
  if (a.base_ == b.revision_ || b.base_ == a.revision_) return false;
  if (a.size() != b.size()) return false;
  for (const auto& [name, value] : a) {
    const auto* other = b.get(name);
    if (!other || *other != value) return false;
  }
  return true;
}

// ---- The map -------------------------------------------------------------------

DelayMap::DelayMap(std::initializer_list<std::pair<QString, UrlDelays>> init) {
  for (const auto& [url, table] : init) {
    if (const auto* existing = find(url))
      **existing = table;
    else
      urls_.emplace_back(url, std::make_shared<UrlDelays>(table));
  }
}

const std::shared_ptr<UrlDelays>* DelayMap::find(const QString& url) const {
  // A handful of test URLs at most: a search in order is the cheapest.
  const auto it = std::find_if(urls_.begin(), urls_.end(), [&](const auto& e) { return e.first == url; });
  return it == urls_.end() ? nullptr : &it->second;
}

void DelayMap::insert(const QString& url, const QString& name, std::optional<int> value) {
  auto* slot = const_cast<std::shared_ptr<UrlDelays>*>(find(url));
  if (!slot) {
    urls_.emplace_back(url, std::make_shared<UrlDelays>());
    slot = &urls_.back().second;
  } else if (slot->use_count() > 1) {
    if (const auto* current = (*slot)->get(name); current && *current == value) return;
    *slot = std::make_shared<UrlDelays>(**slot);
  }
  (*slot)->insert(name, value);
}

const UrlDelays* DelayMap::get(const QString& url) const {
  const auto* slot = find(url);
  return slot ? slot->get() : nullptr;
}

std::optional<int> DelayMap::delayOf(const QString& url, const QString& name) const {
  const auto* table = get(url);
  const auto* value = table ? table->get(name) : nullptr;
  return value ? *value : std::nullopt;
}

std::optional<std::vector<DelayWrite>> DelayMap::writesSince(const DelayMap& before) const {
  for (const auto& [url, table] : before.urls_)
    if (!table->empty() && !find(url)) return std::nullopt;
  std::vector<DelayWrite> writes;
  for (const auto& [url, table] : urls_) {
    const auto* old = before.find(url);
    const std::uint64_t was = old ? (*old)->revision_ : 0;
    if (table->revision_ == was) continue;
    if (table->base_ != was) return std::nullopt;
    writes.push_back(DelayWrite{url, table->writtenName()});
  }
  return writes;
}

bool operator==(const DelayMap& a, const DelayMap& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [url, table] : a.urls_) {
    const auto* other = b.find(url);
    if (!other || !(*table == **other)) return false;
  }
  return true;
}

// ---- Forms ---------------------------------------------------------------------

DelayMap JsonCodec<DelayMap>::read(const Json& j) {
  DelayMap out;
  for (const auto& [url, perUrl] : JsonCodec<OrderedMap<OrderedMap<std::optional<int>>>>::read(j)) {
    // A URL with no delays yet is kept, as it was written.
    if (perUrl.empty() && !out.find(url)) out.urls_.emplace_back(url, std::make_shared<UrlDelays>());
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
