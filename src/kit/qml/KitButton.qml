import QtQuick
import Qor.Kit
import QtQuick.Templates as T

// The button base: role and name for assistive technology, strong focus, Enter and
// Space activate, the accessibility press action does what a click does, and the look
// of each state from the scheme.
T.Button {
    id: control
    enum Kind { Filled, Tonal, Outlined, Text }
    property int kind: KitButton.Filled
    // A misnamed value is reported by qmllint (kit_variants_lint lints every module);
    // QML cannot type the property by the enumeration, so a number outside it is
    // reported here, once the item is made and on each later change.
    function _checkKind() {
        if (!_variantsChecked)
            return
        if (kind < KitButton.Filled || kind > KitButton.Text)
            console.warn("KitButton: kind", kind, "is none of KitButton.Kind")
    }
    property bool _variantsChecked: false
    onKindChanged: _checkKind()
    Component.onCompleted: {
        _variantsChecked = true
        _checkKind()
    }
    property string iconName
    property real iconSize: 18
    // A filled button on the error colours, or an outlined or text one drawn in the
    // error colour (an action that needs the user's attention).
    property bool error: false
    // The compact form of tool bars: 8 px at the sides, none above and below, and the
    // compact density (8 px lower than the standard 40).
    property bool compact: false

    readonly property color _fill: kind === KitButton.Filled ? (error ? Theme.colors.error : Theme.colors.primary)
                                 : kind === KitButton.Tonal ? Theme.colors.secondaryContainer : "transparent"
    readonly property color _ink: kind === KitButton.Filled ? (error ? Theme.colors.onError : Theme.colors.onPrimary)
                                : kind === KitButton.Tonal ? Theme.colors.onSecondaryContainer
                                : error ? Theme.colors.error : Theme.colors.primary

    readonly property color _textColor: enabled ? _ink : ColorExt.opacity(Theme.colors.onSurface, 38)

    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(compact ? 32 : 40, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: compact ? 8 : kind === KitButton.Text ? Theme.gapM : Theme.gapXl
    rightPadding: leftPadding
    topPadding: compact ? 0 : Theme.gapS + 2
    bottomPadding: topPadding
    focusPolicy: Qt.StrongFocus
    font: Theme.labelLarge
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.ignored: !visible
    // The template's own press action does nothing; screen readers activate through it.
    Accessible.onPressAction: if (control.enabled) control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Row {
        spacing: Theme.gapS
        Icon {
            visible: control.iconName.length > 0
            name: control.iconName
            size: control.iconSize
            color: control._textColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            text: control.text
            font: control.font
            color: control._textColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    background: Rectangle {
        implicitHeight: control.compact ? 32 : 40
        radius: height / 2
        color: !control.enabled ? (control.kind === KitButton.Filled || control.kind === KitButton.Tonal
                                   ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.12)
                                   : "transparent")
                                : control._fill
        border.width: control.kind === KitButton.Outlined ? 1 : 0
        border.color: !control.enabled ? ColorExt.opacity(Theme.colors.onSurface, 15)
                                       : control.error ? Theme.colors.error : Theme.colors.outline
        // State layer: hover and press tint with the ink colour.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control._ink
            opacity: !control.enabled ? 0 : control.down ? 0.12 : (control.hovered || control.visualFocus) ? 0.08 : 0
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: Theme.colors.secondary
            visible: control.visualFocus
        }
    }
}
