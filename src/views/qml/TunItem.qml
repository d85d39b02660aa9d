import QtQuick
import Qor.L10n
import Qor.View
import Qor.Views

// The TUN switch of the network settings; the engine takes it once authorised.
SwitchRow {
    objectName: "tunItem"
    field: SettingField.Tun
    title: L10n.t.tun
    subtitle: L10n.t.tunDesc
}
