import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// Developer mode and its tools: the in-app log switch, the engine's log level, a test
// notice, a log flood, the crash test (pre-release builds), Clear Data and pruning.
CommonScaffold {
    id: page
    objectName: "developerPage"
    property string labelKey: "developerMode"
    title: L10n.t.developerMode

    DeveloperSettings { id: developer }

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        keepFocusVisible: true
        contentHeight: column.implicitHeight + 16
        Column {
            id: column
            x: 16
            width: scroller.width - 32
            spacing: 16
            CommonCard {
                type: CommonCard.Filled
                radius: 18
                width: parent.width
                height: modeRow.implicitHeight
                pressable: false
                ListItem {
                    id: modeRow
                    objectName: "developerModeSwitch"
                    width: parent.width
                    title: L10n.t.developerMode
                    kind: ListItem.Switch
                    checkedValue: developer.developerMode
                    onSwitchToggled: (on) => developer.developerMode = on
                }
            }
            ListSection {
                width: parent.width
                title: L10n.t.options
                style: ListSection.Cards
                ListItem {
                    objectName: "developerLogcat"
                    width: parent.width
                    title: L10n.t.logcat
                    subtitle: L10n.t.logcatDesc
                    kind: ListItem.Switch
                    checkedValue: developer.openLogs
                    onSwitchToggled: (on) => developer.openLogs = on
                }
                ListItem {
                    objectName: "developerLogLevel"
                    width: parent.width
                    leadingIcon: "info"
                    title: L10n.t.logLevel
                    subtitle: developer.logLevel
                    kind: ListItem.Options
                    options: developer.logLevels
                    value: developer.logLevel
                    onValueChosen: (level) => developer.logLevel = level
                }
                ListItem {
                    objectName: "developerMessageTest"
                    width: parent.width
                    title: L10n.t.messageTest
                    onClicked: developer.messageTest()
                }
                ListItem {
                    objectName: "developerLogsTest"
                    width: parent.width
                    title: L10n.t.logsTest
                    onClicked: developer.logsTest()
                }
                ListItem {
                    objectName: "developerCrashTest"
                    width: parent.width
                    visible: developer.preRelease
                    title: L10n.t.crashTest
                    onClicked: developer.crashTest()
                }
                ListItem {
                    objectName: "developerClearData"
                    width: parent.width
                    title: L10n.t.clearData
                    onClicked: developer.clearData()
                }
                ListItem {
                    objectName: "developerPruneCache"
                    width: parent.width
                    title: L10n.t.pruneCache
                    onClicked: developer.pruneCache()
                }
            }
        }
    }
}
