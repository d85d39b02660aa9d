import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n
import Qor.Account

// The mail domain of a registration address, at the end of the e-mail field: the chosen
// domain and a drop-down arrow in a slot as wide as the widest allowed domain. A press
// (or Enter, Space, the assistive press) opens the list of every allowed domain just
// below it, the chosen one checked; a press outside the open list closes it. Choosing
// another domain reports it; choosing the current one only closes the list.
CommonPopupBox {
    id: root
    // The allowed domains, each with its "@".
    property var suffixes: []
    // The chosen one.
    property string current
    signal chosen(string suffix)
    // Measured once per list (and font), not at every layout.
    readonly property real slotWidth: AuthKit.suffixSlotWidth(suffixes, Theme.bodyLarge.family)

    items: suffixes.map((s) => ({
        label: s,
        checked: s === root.current,
        onPressed: () => { if (s !== root.current) root.chosen(s) }
    }))

    T.AbstractButton {
        id: button
        objectName: "suffixSelector"
        width: root.slotWidth
        height: 40
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: L10n.t.email + " " + root.current
        Accessible.ignored: !root.visible
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Accessible.onPressAction: if (enabled) clicked()
        // The menu's right edge lines up with the slot's; its top with the slot's bottom.
        onClicked: if (!root.isOpen) root.open(width - 48, height)

        // No style is in play, so making this at once instead of deferred costs nothing.
        contentItem: Row { // qmllint disable deferred-property-id
            spacing: 2
            leftPadding: Theme.gapS
            Text {
                width: button.width - arrow.width - parent.spacing - parent.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                text: root.current
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.bodyLarge.family
                // The slot is measured at text size 15; the label shows at that size.
                font.pixelSize: 15
                color: Theme.colors.onSurface
            }
            Icon {
                id: arrow
                anchors.verticalCenter: parent.verticalCenter
                name: root.isOpen ? "arrow_drop_up" : "arrow_drop_down"
                size: 22
                color: Theme.colors.onSurfaceVariant
            }
        }
        background: Rectangle {
            radius: Theme.radiusM
            color: Theme.colors.onSurface
            opacity: button.down ? 0.12 : (button.hovered || button.visualFocus) ? 0.08 : 0
        }
    }
}
