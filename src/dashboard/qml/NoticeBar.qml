import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Dashboard

// The newest notice as one line scrolling right to left, seamlessly, while the
// dashboard is in front (it stops where it is otherwise and goes on from there).
// Pressing it opens the notices. Nothing shows, and no room is taken, without a text.
T.AbstractButton {
    id: control
    objectName: "noticeBar"
    readonly property alias model: bar
    readonly property real progress: line.progress

    NoticeBarModel { id: bar }

    visible: bar.shown
    implicitHeight: visible ? 36 : 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: bar.text
    Accessible.description: L10n.t.noticeCenter
    Accessible.ignored: !visible
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    onClicked: AppContext.open(control, Pages.Notices, {})

    // The bar's tint, and the colour it reads as over the page's top (surface): the line
    // fades into that, so the fade shows no patch of another shade.
    readonly property color _tint: ColorExt.withAlpha(Theme.colors.primaryContainer, control.hovered ? 140 : 100)
    readonly property color _seen: Qt.tint(Theme.colors.surface, _tint)

    background: Rectangle {
        radius: 18
        color: control._tint
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.colors.secondary : ColorExt.withAlpha(Theme.colors.primary, 40)
    }
    // No style is in play, so making this at once instead of deferred costs nothing.
    contentItem: Item { // qmllint disable deferred-property-id
        Icon {
            id: megaphone
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "campaign"
            size: 14
            color: Theme.colors.primary
        }
        Rectangle {
            id: divider
            x: megaphone.x + megaphone.width + 8
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 16
            color: ColorExt.withAlpha(Theme.colors.outlineVariant, 160)
        }
        Item {
            id: line
            objectName: "noticeLine"
            x: divider.x + 9
            width: chevron.x - x - 4
            height: parent.height
            clip: true
            property real progress: 0
            Row {
                x: -line.progress * bar.cycleWidth
                anchors.verticalCenter: parent.verticalCenter
                spacing: bar.gap
                KitText {
                    id: first
                    text: bar.text
                    font.pixelSize: Theme.bodySmall.pixelSize
                    font.weight: Font.Medium
                    color: Theme.colors.onSurface
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                    onImplicitWidthChanged: bar.textWidth = implicitWidth
                    Component.onCompleted: bar.textWidth = implicitWidth
                }
                KitText {
                    text: bar.text
                    font: first.font
                    color: first.color
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                }
            }
            // The right end fades out: fully seen up to 78 % of the width.
            Rectangle {
                anchors.right: parent.right
                width: parent.width * 0.22
                height: parent.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: ColorExt.withAlpha(control._seen, 0) }
                    GradientStop { position: 1; color: control._seen }
                }
            }
            NumberAnimation {
                id: cycle
                target: line
                property: "progress"
                from: 0
                to: 1
                duration: bar.cycleMs
                loops: Animation.Infinite
                running: bar.shown
                paused: running && !bar.moving
            }
            Connections {
                target: bar
                // A different text, or a new measure of it, starts the line again.
                function onGenerationChanged() { control._restart() }
                function onCycleMsChanged() { control._restart() }
            }
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 18
            color: Theme.colors.onSurfaceVariant
        }
    }
    function _restart() {
        line.progress = 0
        if (cycle.running)
            cycle.restart()
    }
}
