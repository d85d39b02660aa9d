import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The node-selection sheet: a header with updating the nodes, testing the current
// group's latency and closing, the proxies tab view (made in the frame after the
// sheet's first), and the message bar of the two actions.
FocusScope {
    id: sheet
    objectName: "nodeSelectionSheet"
    readonly property bool narrow: Window.width < 400
    readonly property NodeSheetModel model: NodeSheetModel {}
    // Opened through the page directory, it may take most of the window's height.
    property bool scrollControlled: true

    implicitWidth: 400
    implicitHeight: Window.height > 0 ? Window.height * 0.78 : 560
    Accessible.role: Accessible.Pane
    Accessible.name: L10n.t.nodeSelection
    Component.onDestruction: model.close()

    function dismiss() {
        model.close()
        KitRoute.dismiss(sheet)
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        color: Theme.colors.surfaceContainerLow
        radius: 20
        // Only the top corners are round.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    Column {
        id: header
        width: parent.width
        topPadding: 8
        spacing: 6
        Rectangle {
            objectName: "sheetHandle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 52
            height: 4
            radius: 2
            color: Theme.colors.outlineVariant
            // A press on the handle closes the sheet; a keyboard or a screen reader
            // finds it as a close button.
            InkTarget {
                objectName: "sheetHandleClose"
                anchors.fill: parent
                anchors.margins: -8
                radius: 8
                text: L10n.t.checkinClose
                onClicked: sheet.dismiss()
            }
        }
        Item {
            width: parent.width
            height: Math.max(titleRow.height, actions.height)
            Row {
                id: titleRow
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - actions.width - 40
                spacing: 10
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 34
                    height: 34
                    radius: 17
                    color: ColorExt.withAlpha(Theme.colors.primary, 31)
                    Icon {
                        anchors.centerIn: parent
                        name: "public"
                        size: 18
                        color: Theme.colors.primary
                    }
                }
                KitText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 44
                    text: L10n.t.nodeSelection
                    font.family: Theme.titleMedium.family
                    font.pixelSize: sheet.narrow ? 17 : 18
                    font.weight: Font.DemiBold
                    // Two lines, and a smaller size where a word of the title would not fit
                    // beside the three actions.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 13
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: sheet.narrow ? 2 : 4
                SheetHeaderAction {
                    objectName: "updateNodesAction"
                    iconName: "downloading"
                    text: L10n.t.renewSubscription
                    narrow: sheet.narrow
                    enabled: sheet.model.actionsEnabled
                    onClicked: sheet.model.updateNodes()
                }
                SheetHeaderAction {
                    objectName: "latencyTestAction"
                    iconName: "network_ping"
                    text: L10n.t.latencyTest
                    narrow: sheet.narrow
                    enabled: sheet.model.actionsEnabled
                    onClicked: sheet.model.latencyTest()
                }
                SheetHeaderAction {
                    objectName: "closeSheetAction"
                    iconName: "close"
                    text: L10n.t.turnOff
                    narrow: sheet.narrow
                    neutral: true
                    onClicked: sheet.dismiss()
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: ColorExt.withAlpha(Theme.colors.outlineVariant, Theme.dark ? 71 : 46)
        }
    }

    Rectangle {
        id: tabArea
        anchors.top: header.bottom
        anchors.bottom: messageBar.top
        width: parent.width
        color: Theme.colors.surface
        // The tab view is made after the sheet has shown its first frame.
        CommonCircleLoading {
            anchors.centerIn: parent
            visible: tabLoader.status !== Loader.Ready
            width: 28
            height: 28
        }
        Loader {
            id: tabLoader
            objectName: "proxiesTabLoader"
            anchors.fill: parent
            active: false
            sourceComponent: ProxiesTabView { tabModel: sheet.model.tabModel } // qmllint disable unqualified
            onLoaded: readyLater.restart()
        }
        // The tab view has been built: the selected node is scrolled into view.
        Timer {
            id: readyLater
            interval: 0
            onTriggered: sheet.model.tabReady()
        }
        Timer {
            interval: 0
            running: true
            onTriggered: tabLoader.active = true
        }
    }

    Rectangle {
        id: messageBar
        objectName: "sheetMessageBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: sheet.model.hasMessage ? messageRow.implicitHeight + 24 : 0
        clip: true
        readonly property color ink: sheet.model.messageKind === NodeSheetModel.Success ? "#4CAF50"
                                   : sheet.model.messageKind === NodeSheetModel.Error ? "#F44336" : "#2196F3"
        color: ColorExt.withAlpha(ink, 31)
        Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Rectangle { width: parent.width; height: 1; color: ColorExt.withAlpha(messageBar.ink, 77) }
        Row {
            id: messageRow
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 12
            Item {
                width: 20
                height: 20
                CommonCircleLoading {
                    anchors.fill: parent
                    visible: sheet.model.messageKind === NodeSheetModel.Progress
                }
                Icon {
                    anchors.centerIn: parent
                    visible: sheet.model.messageKind !== NodeSheetModel.Progress
                    size: 20
                    color: messageBar.ink
                    name: sheet.model.messageKind === NodeSheetModel.Success ? "check_circle_outline"
                        : sheet.model.messageKind === NodeSheetModel.Error ? "error_outline" : "info_outline"
                }
            }
            KitText {
                objectName: "sheetMessage"
                width: parent.width - 32
                text: sheet.model.messageText
                font.family: Theme.bodyMedium.family
                font.pixelSize: Theme.bodyMedium.pixelSize
                font.weight: Font.Medium
                color: messageBar.ink
                Accessible.role: Accessible.AlertMessage
            }
        }
    }
}
