import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n

// A chip that runs an action, or (kind Delete) offers a delete action.
T.AbstractButton {
    id: chip
    enum Kind { Action, Delete }
    property int kind: CommonChip.Action
    // A misnamed value is reported by qmllint (kit_variants_lint lints every module);
    // QML cannot type the property by the enumeration, so a number outside it is
    // reported here, once the item is made and on each later change.
    function _checkKind() {
        if (!_variantsChecked)
            return
        if (kind < CommonChip.Action || kind > CommonChip.Delete)
            console.warn("CommonChip: kind", kind, "is none of CommonChip.Kind")
    }
    property bool _variantsChecked: false
    onKindChanged: _checkKind()
    Component.onCompleted: {
        _variantsChecked = true
        _checkKind()
    }
    property string avatar
    property bool pressable: true
    signal deleteRequested()
    text: ""
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: 32
    // The text keeps 12 from the outline on both sides (8 here, 4 in the row).
    horizontalPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: if (chip.enabled) chip.clicked()
    Keys.onReturnPressed: if (chip.enabled) chip.clicked()
    Keys.onEnterPressed: if (chip.enabled) chip.clicked()
    enabled: kind === CommonChip.Delete || pressable
    background: Rectangle {
        radius: 8
        color: chip.hovered ? ColorExt.opacity(Theme.colors.onSurface, 10) : "transparent"
        border.width: 1
        border.color: Theme.colors.outlineVariant
    }
    // No style is in play, so making this at once instead of deferred costs nothing.
    contentItem: Row { // qmllint disable deferred-property-id
        id: row
        spacing: 4
        leftPadding: 4
        rightPadding: 4
        Icon { name: chip.avatar; visible: chip.avatar !== ""; size: 18; anchors.verticalCenter: parent.verticalCenter; color: Theme.colors.primary }
        // The chip itself carries its text as its name.
        KitText { text: chip.text; font: Theme.labelLarge; anchors.verticalCenter: parent.verticalCenter; color: Theme.colors.onSurfaceVariant; Accessible.ignored: true }
        IconButton {
            visible: chip.kind === CommonChip.Delete && chip.pressable
            iconName: "close"
            text: L10n.t.text("delete")
            width: 24; height: 24
            anchors.verticalCenter: parent.verticalCenter
            onClicked: chip.deleteRequested()
        }
    }
}
