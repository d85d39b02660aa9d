import QtQuick
import Qor.Kit
import Qor.L10n

// A page of these views that is not built yet: a frame titled by the message key
// the opener passes as `labelKey`.
CommonScaffold {
    objectName: "viewsPlaceholder"
    property string labelKey
    title: labelKey !== "" ? L10n.t.text(labelKey) : ""
}
