import QtQuick
import Qor.L10n
import Qor.View
import Qor.Views

// Whether the system DNS is set while TUN runs.
SwitchRow {
    objectName: "autoSetSystemDnsItem"
    field: SettingField.AutoSetSystemDns
    title: L10n.t.autoSetSystemDns
}
