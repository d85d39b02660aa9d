#include "l10n/messages.h"

#include <QHash>

#include "l10n/app_localizations.h"
#include "l10n/locale.h"
#include "l10n/message_table.h"

namespace qor::lang {
namespace {

struct Registry {
  bool started = false;                    // false until the first successful registration
  QHash<QString, int> catalogues;          // locale name -> catalogue position
  QStringList order;                       // registered names, oldest first
  std::optional<QString> rememberedName;   // last name resolved by a lookup
  std::optional<int> rememberedCatalogue;  // and what it found (may be none)
  std::optional<QString> currentName;
};

Registry& registry() {
  static Registry r;
  return r;
}

int catalogueIndex(QStringView exactName) { return static_cast<int>(catalogueNames().indexOf(exactName.toString())); }

std::optional<int> catalogueFor(const QString& name) {
  Registry& r = registry();
  if (r.rememberedName == name) return r.rememberedCatalogue;
  const auto match = resolveLocaleName(name, [&](const QString& n) { return r.catalogues.contains(n); });
  std::optional<int> found;
  if (match) found = r.catalogues.value(*match);
  r.rememberedName = name;
  r.rememberedCatalogue = found;
  return found;
}

const QHash<QStringView, int>& keyIndex() {
  static const QHash<QStringView, int> index = [] {
    QHash<QStringView, int> h;
    h.reserve(kMessageCount);
    for (int i = 0; i < kMessageCount; ++i) h.insert(messageKeyName(i), i);
    return h;
  }();
  return index;
}

}  // namespace

QString currentLocaleName() {
  Registry& r = registry();
  if (!r.currentName) r.currentName = QStringLiteral("en_US");
  return *r.currentName;
}

void setCurrentLocaleName(const QString& name) { registry().currentName = name; }

bool initializeMessages(QStringView localeName) {
  Registry& r = registry();
  const auto known = [](const QString& n) { return catalogueNames().contains(n); };
  const auto match = resolveLocaleName(localeName, known);
  if (!match) return false;
  r.started = true;
  if (r.catalogues.contains(*match)) return true;
  // The catalogue finder resolves the canonical form of the match the same way and
  // takes the catalogue whose name equals the result exactly.
  const auto exact = resolveLocaleName(canonicalLocaleName(*match), known);
  if (!exact) return true;
  r.catalogues.insert(*match, catalogueIndex(*exact));
  r.order.append(*match);
  if (r.rememberedName == *match) {
    r.rememberedName.reset();
    r.rememberedCatalogue.reset();
  }
  return true;
}

QStringList registeredCatalogues() { return registry().order; }

std::optional<QString> currentCatalogue() {
  if (!registry().started) return std::nullopt;
  const auto c = catalogueFor(currentLocaleName());
  if (!c) return std::nullopt;
  return catalogueName(*c).toString();
}

int messageIndex(QStringView key) { return keyIndex().value(key, -1); }

QString fill(QStringView pattern, const QStringList& args) {
  QString out;
  out.reserve(pattern.size() + 16);
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'{' && i + 2 < pattern.size() && pattern[i + 2] == u'}' && pattern[i + 1].isDigit()) {
      const int n = pattern[i + 1].digitValue();
      if (n < args.size()) out += args[n];
      i += 2;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

QString lookup(const QString& defaultText, QStringView key, const QStringList& args) {
  Registry& r = registry();
  // A language the application carries no catalogue for (or none loaded yet) reads
  // English: a key looked up at run time must never show itself.
  const auto catalogue = r.started ? catalogueFor(currentLocaleName()) : std::nullopt;
  if (!catalogue && key.isEmpty()) return defaultText;
  const int index = messageIndex(key.isEmpty() ? QStringView(defaultText) : key);
  if (index < 0) return defaultText;
  const char16_t* text = catalogue ? catalogueText(*catalogue, index) : nullptr;
  if (!text) text = catalogueText(0, index);  // not translated yet, or no catalogue: English
  return fill(QStringView(text), args);
}

QString message(int index, const QStringList& args) {
  return lookup(fill(QStringView(catalogueText(0, index)), args), messageKeyName(index), args);
}

QString labelWithDetail(QString label, const QString& detail) {
  while (label.endsWith(u' ') || label.endsWith(u':') || label.endsWith(u'\uFF1A')) label.chop(1);
  return l10n().labelWithDetail(label, detail);
}

void resetMessagesForTests() { registry() = Registry{}; }

LocaleEvents& LocaleEvents::instance() {
  static LocaleEvents events;
  return events;
}

}  // namespace qor::lang
