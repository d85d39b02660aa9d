import QtQuick
import Qor.Kit
import Qor.L10n

// Placeholder until the page's own work lands: a page frame with its title.
CommonScaffold {
    objectName: "changePasswordPage"
    title: L10n.t.changePassword
}
