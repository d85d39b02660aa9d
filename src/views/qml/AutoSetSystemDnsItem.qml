import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// Whether the system DNS is set while TUN runs.
ListItem {
    objectName: "autoSetSystemDnsItem"
    NetworkSettings { id: settings }
    kind: ListItem.Switch
    title: L10n.t.autoSetSystemDns
    checkedValue: settings.autoSetSystemDns
    onSwitchToggled: (value) => settings.autoSetSystemDns = value
}
