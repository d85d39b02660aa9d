import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.Views

// The version, the application's description and the manual update check. A long
// press on the version badge, then six quick taps, turn developer mode on.
CommonScaffold {
    id: page
    objectName: "aboutPage"
    property string labelKey: "about"
    title: L10n.t.about

    DeveloperSettings { id: developer }
    DeveloperGesture {
        id: gesture
        onCompleted: developer.enableDeveloperMode()
    }

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        keepFocusVisible: true
        contentHeight: column.implicitHeight + 16
        Column {
            id: column
            width: scroller.width

            Rectangle {
                id: header
                x: 16
                y: 16
                width: parent.width - 32
                height: Math.max(200, headerColumn.implicitHeight + 40)
                radius: 24
                color: Theme.colors.primaryContainer
                clip: true
                readonly property color ink: ColorExt.opacity(Theme.colors.onPrimaryContainer, 10)
                Rectangle { width: 150; height: 150; radius: 75; color: header.ink; x: parent.width - 75 + 50 - 75; y: -50 - 75 + 75 - 75 }
                Rectangle { width: 120; height: 120; radius: 60; color: header.ink; x: -30 - 60; y: parent.height + 30 - 60 }
                AboutGrid { anchors.fill: parent; lineColor: header.ink; spacing: 20 }
                Column {
                    id: headerColumn
                    anchors.centerIn: parent
                    width: parent.width - 40
                    spacing: 30
                    InkTarget {
                        id: badge
                        objectName: "aboutVersionBadge"
                        anchors.horizontalCenter: parent.horizontalCenter
                        implicitWidth: badgeRow.implicitWidth + 32
                        implicitHeight: badgeRow.implicitHeight + 16
                        radius: 30
                        text: developer.versionText
                        Accessible.role: Accessible.Button
                        Accessible.name: developer.versionText
                        onPressAndHold: gesture.longPress()
                        onClicked: gesture.tap()
                        Rectangle { z: -1; anchors.fill: parent; radius: 30; color: ColorExt.withAlpha(Theme.colors.surface, 217) }
                        Row {
                            id: badgeRow
                            anchors.centerIn: parent
                            spacing: 3
                            Icon { name: "verified"; size: 24; color: Theme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                            KitText {
                                text: developer.versionText
                                font.family: Theme.titleMedium.family
                                font.pixelSize: 18
                                font.weight: Font.DemiBold
                                color: Theme.colors.primary
                                anchors.verticalCenter: parent.verticalCenter
                                Accessible.ignored: true
                            }
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: desc.implicitHeight + 24
                        radius: 16
                        color: ColorExt.opacity(Theme.colors.onPrimaryContainer, 15)
                        border.color: ColorExt.opacity(Theme.colors.onPrimaryContainer, 20)
                        KitText {
                            id: desc
                            anchors.centerIn: parent
                            width: parent.width - 24
                            text: L10n.t.desc
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            lineHeight: 1.5
                            font.family: Theme.bodyLarge.family
                            font.pixelSize: Theme.bodyLarge.pixelSize
                            font.weight: Font.Medium
                            color: Theme.colors.onPrimaryContainer
                        }
                    }
                }
            }
            Item { width: 1; height: 16 + 24 }
            Rectangle {
                x: 16
                width: parent.width - 32
                height: 1
                color: ColorExt.opacity(Theme.colors.outlineVariant, 50)
            }
            Item { width: 1; height: 16 }
            CommonCard {
                objectName: "aboutCheckUpdate"
                x: 16
                width: parent.width - 32
                height: 72
                radius: 12
                text: L10n.t.checkUpdate
                onClicked: developer.checkUpdate()
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 16
                    Rectangle {
                        width: 40
                        height: 40
                        radius: 20
                        color: Theme.colors.primaryContainer
                        Icon { anchors.centerIn: parent; name: "system_update"; size: 22; color: Theme.colors.onPrimaryContainer }
                    }
                    KitText {
                        Layout.fillWidth: true
                        text: L10n.t.checkUpdate
                        font.family: Theme.bodyLarge.family
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        Accessible.ignored: true
                    }
                    Icon { name: "arrow_forward"; size: 20; color: Theme.colors.onSurfaceVariant }
                }
            }
        }
    }
}
