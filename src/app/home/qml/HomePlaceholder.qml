import QtQuick
import Qor.Kit
import Qor.L10n

// A destination whose page has not been built yet: a page frame titled with the
// destination's navigation label. Every destination page takes `labelKey` (its
// navigation label's message key) and `pageActive` (it is the one shown) from the shell.
CommonScaffold {
    objectName: "homePlaceholder"
    property string labelKey
    title: L10n.t.text(labelKey)
}
