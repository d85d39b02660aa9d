import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// A proxy's card: its name, its delay chip, and the mark of the selected member (a
// check in groups that take the user's choice, the fixed-member badge in groups the
// engine chooses for). A press chooses it; a press on the chip tests it. One item
// draws it all; the chip is a child only for the keyboard and screen readers, and the
// spinner of a running test is made by the card while the test runs.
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
        Accessible.role: Accessible.Button
        Accessible.name: card.chipText.length > 0 ? card.chipText : L10n.t.delay
        Accessible.onPressAction: if (enabled) card.chipPressed()
        onActivated: card.chipPressed()
    }
}
