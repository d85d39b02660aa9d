import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// An outlined drop-down: the field shows the chosen entry under its label with an
// arrow, and a press, Space or Alt+Down opens the list of entries under it. `model` is
// a list of texts (each the entry's label and value); `chosen(text)` comes when the
// user picks one, and the owner sets `chosenText`, which the field shows.
T.ComboBox {
    id: box
    objectName: "dropDown"
    property string labelText
    // The entry shown; the owner keeps it.
    property string chosenText
    signal chosen(string text)

    implicitWidth: 280
    implicitHeight: 56
    leftPadding: 16
    rightPadding: 48
    font: Theme.bodyLarge
    currentIndex: indexOfText(chosenText)
    function indexOfText(text) {
        for (let i = 0; i < count; ++i)
            if (textAt(i) === text)
                return i
        return -1
    }
    Accessible.role: Accessible.ComboBox
    Accessible.name: labelText
    Accessible.description: chosenText
    Accessible.onPressAction: box.popup.visible ? box.popup.close() : box.popup.open()
    onActivated: (index) => box.chosen(box.textAt(index))

    // No style is in play, so making these at once instead of deferred costs nothing.
    contentItem: KitText { // qmllint disable deferred-property-id
        text: box.chosenText
        font: box.font
        color: Theme.colors.onSurface
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    indicator: Icon { // qmllint disable deferred-property-id
        x: box.width - width - 16
        anchors.verticalCenter: parent.verticalCenter
        name: box.popup.visible ? "arrow_drop_up" : "arrow_drop_down"
        size: 24
        color: Theme.colors.onSurfaceVariant
        Accessible.ignored: true
    }
    background: Rectangle { // qmllint disable deferred-property-id
        radius: 4
        color: "transparent"
        border.width: box.activeFocus ? 2 : 1
        border.color: box.activeFocus ? Theme.colors.primary : Theme.colors.outline
        // The label sits on the outline, on the surface it cuts out.
        Rectangle {
            visible: box.labelText.length > 0
            x: 12
            y: -height / 2
            width: label.implicitWidth + 8
            height: label.implicitHeight
            color: Theme.colors.surfaceContainerHigh
            KitText {
                id: label
                x: 4
                text: box.labelText
                font: Theme.bodySmall
                color: box.activeFocus ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                Accessible.ignored: true
            }
        }
    }
    // Qt 6.4's linter takes this delegate for unbound: its reads of outer ids are marked.
    delegate: T.ItemDelegate { // qmllint disable deferred-property-id
        id: entry
        required property string modelData
        required property int index
        objectName: "dropDownEntry_" + modelData
        width: ListView.view ? ListView.view.width : box.width // qmllint disable unqualified
        height: 48
        leftPadding: 16
        rightPadding: 16
        text: modelData
        highlighted: box.highlightedIndex === index // qmllint disable unqualified
        Accessible.role: Accessible.ListItem
        Accessible.name: modelData
        Accessible.selected: modelData === box.chosenText // qmllint disable unqualified
        Accessible.onPressAction: { box.chosen(modelData); box.popup.close() } // qmllint disable unqualified
        contentItem: Row {
            spacing: Theme.gapS
            Icon {
                name: "check"
                size: 20
                color: Theme.colors.primary
                opacity: entry.modelData === box.chosenText ? 1 : 0 // qmllint disable unqualified
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
            }
            KitText {
                text: entry.text
                font: Theme.bodyLarge
                color: Theme.colors.onSurface
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
            }
        }
        background: Rectangle {
            color: entry.down ? ColorExt.opacity(Theme.colors.onSurface, 15)
                 : (entry.highlighted || entry.hovered) ? ColorExt.opacity(Theme.colors.onSurface, 10) : "transparent"
        }
    }
    popup: T.Popup { // qmllint disable deferred-property-id
        y: box.height + 4
        width: box.width
        implicitHeight: Math.min(contentItem.implicitHeight + 16, 48 * 5 + 16)
        padding: 8
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }
        background: Rectangle {
            radius: 4
            color: Theme.colors.surfaceContainer
            border.width: 1
            border.color: Theme.colors.outlineVariant
        }
    }
}
