import QtQuick
import Qor.L10n
import Qor.View
import Qor.Views

// The guard's interval in seconds (5 to 600); present only while the guard is on,
// and then it takes no space.
InputRow {
    id: interval
    objectName: "proxyGuardIntervalItem"
    field: SettingField.ProxyGuardInterval
    SettingField { id: guard; field: SettingField.ProxyGuard }
    visible: guard.value === true
    leadingIcon: "shield"
    title: L10n.t.proxyGuardInterval
    subtitle: interval.setting.value !== undefined ? L10n.t.valueWithUnit(String(interval.setting.value), L10n.t.seconds) : ""
    suffixText: L10n.t.seconds
    resetValue: "30"
    validator: (text) => SettingRules.checkGuardInterval(text)
}
