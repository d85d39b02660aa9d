#pragma once
// Names that come from a profile (nodes, groups) as the views show them.

#include <QString>
#include <QStringList>

namespace qor {

// The name without the invisible bidirectional controls (embeddings, overrides,
// isolates and the direction marks): a name can otherwise reverse or reorder how
// the rest of its text, or the text after it, is drawn, and pass for another name.
// Right-to-left letters themselves are kept and shown as written.
QString displayName(const QString& name);
QStringList displayNames(const QStringList& names);

}  // namespace qor
