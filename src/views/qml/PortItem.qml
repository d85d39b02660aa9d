import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Views

// The mixed port; a tap opens the port dialog for all five inbound ports.
ListItem {
    id: row
    objectName: "portItem"
    SettingField { id: setting; field: SettingField.MixedPort }
    width: parent ? parent.width : implicitWidth
    leadingIcon: "adjust"
    title: L10n.t.port
    subtitle: String(setting.value)
    onClicked: AppContext.open(row, Pages.PortSettings)
}
