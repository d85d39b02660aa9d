#pragma once
// Keyed cells that views create by key and that go once nobody watches them.

#include <optional>
#include <set>

#include <QString>

#include "state/container.h"

namespace qor::state {

// The values selected on one page (rule ids, list entries), in their text form.
using ItemSet = std::set<QString>;

// One selection set per key; empty at first.
inline const FamilyDef<QString, ItemSet> itemsProvider{"itemsProvider", [](const QString&) { return ItemSet{}; }};
// One selected value per key; none at first.
inline const FamilyDef<QString, std::optional<QString>> selectedItemProvider{
    "selectedItemProvider", [](const QString&) { return std::optional<QString>{}; }};
// Whether the work behind a key (a geo resource update) is running; false until set.
inline const FamilyDef<QString, bool> isUpdatingProvider{"isUpdatingProvider", [](const QString&) { return false; }};

// Removes the value when the set holds it, adds it otherwise.
inline ItemSet toggled(ItemSet set, const QString& value) {
  if (!set.erase(value)) set.insert(value);
  return set;
}

}  // namespace qor::state
