import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n
import Qor.Views

// A proxy's card: its name, its delay chip, and the mark of the selected member (a
// check in groups that take the user's choice, the fixed-member badge in groups the
// engine chooses for). A press chooses it; a press on the chip tests it.
CommonCard {
    id: card
    required property string name
    required property bool selected
    required property bool check
    required property bool fixedMark
    required property int chipKind
    required property string chipText
    signal chosen()
    signal chipPressed()

    readonly property color chipInk: chipKind === ProxyGroupModel.Timeout ? Theme.colors.error
                                   : chipKind === ProxyGroupModel.Fast ? "#43A047"
                                   : chipKind === ProxyGroupModel.Slow ? "#C57F0A" : Theme.colors.primary

    radius: 12
    isSelected: selected
    Accessible.name: name
    Accessible.description: chipText
    Accessible.selectable: true
    Accessible.selected: selected
    onClicked: card.chosen()

    EmojiText {
        x: 12
        y: 8
        width: card.width - 24 - ((card.check || card.fixedMark) ? 22 : 0)
        height: card.height - 16 - chip.height - 4
        plainText: card.name
        font.family: Theme.bodyMedium.family
        font.pixelSize: Theme.bodyMedium.pixelSize
        font.weight: Font.DemiBold
        lineHeight: 1.25
        maximumLineCount: 2
        elide: Text.ElideRight
        wrapMode: Text.Wrap
    }

    Icon {
        visible: card.check
        name: "check_circle"
        size: 18
        color: Theme.colors.primary
        x: card.width - width - 8
        y: 8
    }
    // The marks and the chip's spinner are made only for the cards that show them.
    Loader {
        active: card.fixedMark
        x: card.width - 26 - 8
        y: 8
        sourceComponent: Rectangle {
            width: 26
            height: 26
            radius: 13
            color: Theme.colors.secondaryContainer
            SelectIcon { anchors.centerIn: parent }
        }
    }

    T.AbstractButton {
        id: chip
        objectName: "delayChip"
        x: card.width - width - 12
        y: card.height - height - 8
        implicitWidth: card.chipKind === ProxyGroupModel.Untested || card.chipKind === ProxyGroupModel.Testing
                       ? 28 : label.implicitWidth + 14
        implicitHeight: 22
        enabled: card.chipKind !== ProxyGroupModel.Testing
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: card.chipText.length > 0 ? card.chipText : L10n.t.delay
        Accessible.onPressAction: if (enabled) card.chipPressed()
        onClicked: card.chipPressed()
        Keys.onReturnPressed: card.chipPressed()
        background: Rectangle {
            radius: 8
            color: card.chipText.length > 0 ? ColorExt.withAlpha(card.chipInk, 31)
                                            : ColorExt.withAlpha(Theme.colors.surfaceContainerHighest, 178)
            border.width: chip.visualFocus ? 2 : card.chipText.length > 0 ? 1 : 0
            border.color: chip.visualFocus ? Theme.colors.secondary : ColorExt.withAlpha(card.chipInk, 71)
        }
        contentItem: Item { // qmllint disable deferred-property-id
            KitText {
                id: label
                anchors.centerIn: parent
                visible: card.chipText.length > 0
                text: card.chipText
                wrapMode: Text.NoWrap
                font.pixelSize: 11
                font.weight: Font.DemiBold
                lineHeight: 1.1
                color: card.chipInk
            }
            Icon {
                anchors.centerIn: parent
                visible: card.chipKind === ProxyGroupModel.Untested
                name: "bolt"
                size: 16
                color: Theme.colors.primary
            }
            Loader {
                anchors.centerIn: parent
                active: card.chipKind === ProxyGroupModel.Testing
                width: 14
                height: 14
                sourceComponent: CommonCircleLoading {}
            }
        }
    }
}
