import QtQuick
import Qor.L10n
import Qor.View
import Qor.Views

// The system proxy switch of the network settings.
SwitchRow {
    objectName: "systemProxyItem"
    field: SettingField.SystemProxy
    title: L10n.t.systemProxy
    subtitle: L10n.t.systemProxyDesc
}
