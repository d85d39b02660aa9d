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
    // The compact form of tool bars and card headers: 4 px at the sides, none above
    // and below, the compact density (32 square instead of 40) and a picture of 20
    // that follows the text scale by half.
    property bool compact: false
    // The filled tonal form: the picture on a secondary-container disc.
    property bool tonal: false
    property real iconSize: compact ? Theme.ap(20) : Theme.iconSize
    property color iconColor: tonal ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant

    implicitWidth: Math.max(compact ? 32 : 40, iconSize + leftPadding + rightPadding)
    implicitHeight: Math.max(compact ? 32 : 40, iconSize + topPadding + bottomPadding)
    padding: compact ? 0 : Theme.gapS
    leftPadding: compact ? 4 : padding
    rightPadding: leftPadding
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
        size: control.iconSize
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
    // The state layer: the picture's colour at 12 % while pressed, 8 % while hovered or
    // focused, laid over the tonal disc or alone.
    readonly property real _stateLayer: !enabled ? 0 : down ? 0.12 : (hovered || visualFocus) ? 0.08 : 0
    background: Rectangle {
        radius: Math.min(width, height) / 2
        color: !control.tonal ? control.iconColor
             : !control.enabled ? ColorExt.opacity(Theme.colors.onSurface, 12)
             : Qt.tint(Theme.colors.secondaryContainer,
                       Qt.rgba(control.iconColor.r, control.iconColor.g, control.iconColor.b, control._stateLayer))
        opacity: control.tonal ? 1 : control._stateLayer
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
