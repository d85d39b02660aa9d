import QtQuick
import Qor.L10n
import Qor.View
import Qor.Views

// The application's own behaviour: eight switches, each one flag of the settings.
SettingsPage {
    objectName: "applicationSettingsPage"
    title: L10n.t.application
    SwitchRow {
        objectName: "minimizeOnExitItem"
        field: SettingField.MinimizeOnExit
        title: L10n.t.minimizeOnExit
        subtitle: L10n.t.minimizeOnExitDesc
    }
    SwitchRow { objectName: "autoLaunchItem"; field: SettingField.AutoLaunch; title: L10n.t.autoLaunch; subtitle: L10n.t.autoLaunchDesc }
    SwitchRow {
        objectName: "silentLaunchItem"
        field: SettingField.SilentLaunch
        title: L10n.t.silentLaunch
        subtitle: L10n.t.silentLaunchDesc
    }
    SwitchRow { objectName: "autoRunItem"; field: SettingField.AutoRun; title: L10n.t.autoRun; subtitle: L10n.t.autoRunDesc }
    SwitchRow {
        objectName: "closeConnectionsItem"
        field: SettingField.CloseConnections
        title: L10n.t.autoCloseConnections
        subtitle: L10n.t.autoCloseConnectionsDesc
    }
    SwitchRow {
        objectName: "onlyStatisticsProxyItem"
        field: SettingField.OnlyStatisticsProxy
        title: L10n.t.onlyStatisticsProxy
        subtitle: L10n.t.onlyStatisticsProxyDesc
    }
    SwitchRow {
        objectName: "autoCheckUpdateItem"
        field: SettingField.AutoCheckUpdate
        title: L10n.t.autoCheckUpdate
        subtitle: L10n.t.autoCheckUpdateDesc
    }
    SwitchRow {
        objectName: "allowInsecureCertificateItem"
        field: SettingField.AllowInsecureCertificate
        title: L10n.t.allowInsecureCertificate
        subtitle: L10n.t.allowInsecureCertificateDesc
    }
}
