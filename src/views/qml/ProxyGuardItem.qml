import QtQuick
import Qor.L10n
import Qor.View
import Qor.Views

// Whether the system proxy is put back every interval while it is on.
SwitchRow {
    objectName: "proxyGuardItem"
    field: SettingField.ProxyGuard
    title: L10n.t.proxyGuard
    subtitle: L10n.t.proxyGuardDesc
}
