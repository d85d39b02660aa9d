import QtQuick
import Qor.Kit

// Every variant by a name of its enumeration: qmllint passes it.
Column {
    KitButton { text: "a"; kind: KitButton.Text }
    ListItem { title: "b"; kind: ListItem.Switch }
    CommonCard { type: CommonCard.Filled }
    ListSection { style: ListSection.Cards }
    NullStatus { illustration: EmptyIllustration.Proxy }
    EmptyIllustration { name: EmptyIllustration.Rule }
    CommonChip { kind: CommonChip.Delete }
}
