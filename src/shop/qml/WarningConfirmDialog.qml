import QtQuick
import Qor.Kit

// The shop's orange confirmation: a warning band with the title, the text in an
// orange box, then back (false) and confirm (true), side by side or stacked.
// A tap outside closes it without an answer.
Rectangle {
    id: root
    objectName: "warningConfirmDialog"
    property string title
    property string text
    property string confirmText
    property string backText
    property bool stacked: false

    // The warning colours: a fixed orange, lighter on dark surfaces.
    readonly property color orange: Theme.dark ? "#FFB74D" : "#E65100"
    readonly property color orangeInk: Theme.dark ? "#3E2000" : "white"

    width: Math.min(360, Window.width - 40)
    height: Math.min(400, Window.height - 40, column.implicitHeight)
    radius: 20
    color: Theme.colors.surfaceContainerHigh
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: root.title

    KitFlickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true

        Column {
            id: column
            width: parent.width
            bottomPadding: Theme.gapXl

            Rectangle {
                width: parent.width
                height: headerColumn.implicitHeight + 2 * Theme.gapXl
                color: root.orange
                Column {
                    id: headerColumn
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.gapXl
                    spacing: Theme.gapM
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "warning_amber"
                        size: 36
                        color: root.orangeInk
                    }
                    KitText {
                        objectName: "warningTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: root.title
                        font: Theme.titleLarge
                        color: root.orangeInk
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
            }

            Item { width: 1; height: Theme.gapXl }

            Rectangle {
                x: Theme.gapXl
                width: parent.width - 2 * Theme.gapXl
                height: textRow.implicitHeight + 2 * Theme.gapL
                radius: Theme.radiusM
                color: Qt.rgba(root.orange.r, root.orange.g, root.orange.b, Theme.dark ? 0.16 : 0.08)
                border.width: 1
                border.color: Qt.rgba(root.orange.r, root.orange.g, root.orange.b, 0.4)
                Row {
                    id: textRow
                    x: Theme.gapL
                    y: Theme.gapL
                    width: parent.width - 2 * Theme.gapL
                    spacing: Theme.gapM
                    Icon {
                        name: "info_outline"
                        size: 20
                        color: root.orange
                    }
                    KitText {
                        objectName: "warningText"
                        width: parent.width - 20 - Theme.gapM
                        wrapMode: Text.Wrap
                        text: root.text
                        font: Theme.bodyMedium
                        color: Theme.colors.onSurface
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            Item { width: 1; height: Theme.gapXl }

            // Side by side: back at the left, confirm at the right.
            Row {
                id: sideBySide
                visible: !root.stacked
                x: Theme.gapXl
                width: parent.width - 2 * Theme.gapXl
                spacing: Theme.gapM
                WideButton {
                    objectName: "warningBack"
                    width: (sideBySide.width - sideBySide.spacing) / 2
                    leftPadding: Theme.gapM
                    rightPadding: Theme.gapM
                    kind: KitButton.Outlined
                    text: root.backText
                    onClicked: KitRoute.close(root, false)
                }
                WarningConfirmButton {
                    width: (sideBySide.width - sideBySide.spacing) / 2
                    text: root.confirmText
                    fill: root.orange
                    ink: root.orangeInk
                    onClicked: KitRoute.close(root, true)
                }
            }
            // Stacked: confirm above back, each full width.
            Column {
                visible: root.stacked
                x: Theme.gapXl
                width: parent.width - 2 * Theme.gapXl
                spacing: Theme.gapS
                WarningConfirmButton {
                    width: parent.width
                    text: root.confirmText
                    fill: root.orange
                    ink: root.orangeInk
                    onClicked: KitRoute.close(root, true)
                }
                WideButton {
                    objectName: "warningBack"
                    width: parent.width
                    kind: KitButton.Outlined
                    text: root.backText
                    onClicked: KitRoute.close(root, false)
                }
            }
        }
    }
}
