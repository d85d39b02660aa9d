import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// A proxy's card: its name, its delay chip, and the mark of the selected member (a
// check in groups that take the user's choice, the fixed-member badge in groups the
// engine chooses for). A press chooses it; a press on the chip tests it. One item
// draws it all; the chip is a child only for the keyboard and screen readers.
ProxyCardFace {
    id: card
    signal chosen()
    signal chipPressed()

    chip: chipItem
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: chipText
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: card.chosen()
    onClicked: card.chosen()
    onChipClicked: card.chipPressed()

    ProxyCardChip {
        id: chipItem
        objectName: "delayChip"
        enabled: card.chipEnabled
        Accessible.role: Accessible.Button
        Accessible.name: card.chipText.length > 0 ? card.chipText : L10n.t.delay
        Accessible.onPressAction: if (enabled) card.chipPressed()
        onActivated: card.chipPressed()
        // The spinner of a running test, made only while one runs.
        Loader {
            anchors.centerIn: parent
            active: card.chipKind === ProxyGroupModel.Testing
            width: 14
            height: 14
            sourceComponent: CommonCircleLoading {}
        }
    }
}
