import QtQuick
import Qor.Kit
import QtQuick.Templates as T

// A button that shows only a picture. Its text is required: it is the accessible
// name and the tooltip. badgeCount or badgeDot mark the picture with a KitBadge,
// read as the button's description (badgeLabel: what it counts).
T.Button {
    id: control
    required property string iconName
    required text
    property color iconColor: Theme.colors.onSurfaceVariant

    implicitWidth: 40
    implicitHeight: 40
    padding: Theme.gapS
    focusPolicy: Qt.StrongFocus
    display: T.AbstractButton.IconOnly
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    T.ToolTip.visible: hovered || visualFocus
    T.ToolTip.text: text
    T.ToolTip.delay: 500

    contentItem: Icon {
        name: control.iconName
        color: control.busy ? "transparent"
             : control.enabled ? control.iconColor : ColorExt.opacity(Theme.colors.onSurface, 38)
    }
    // While the button's work runs, a small ring takes the picture's place (the owner
    // decides whether it can be pressed meanwhile).
    property bool busy: false
    Loader {
        active: control.busy
        anchors.centerIn: parent
        sourceComponent: CommonCircleLoading { width: 20; height: 20 }
    }
    background: Rectangle {
        radius: width / 2
        color: control.iconColor
        opacity: !control.enabled ? 0 : control.down ? 0.12 : (control.hovered || control.visualFocus) ? 0.08 : 0
    }

    property int badgeCount: 0
    property bool badgeDot: false
    property string badgeLabel
    Accessible.description: ControlRules.badgeDescription(badgeCount, badgeDot, badgeLabel)
    // Made only for a button that shows a badge.
    Loader {
        active: control.badgeCount > 0 || control.badgeDot
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        sourceComponent: KitBadge {
            target: control.contentItem // qmllint disable unqualified
            count: control.badgeCount // qmllint disable unqualified
            dot: control.badgeDot // qmllint disable unqualified
        }
    }
}
