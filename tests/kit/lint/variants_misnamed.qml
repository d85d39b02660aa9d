import QtQuick
import Qor.Kit

// Each line a wrong variant, as a typo or an old string would give it: qmllint must
// report every one.
Column {
    KitButton { text: "a"; kind: KitButton.Fillled }
    ListItem { title: "b"; kind: ListItem.Swich }
    CommonCard { type: CommonCard.Filed }
    ListSection { style: ListSection.Card }
    NullStatus { illustration: EmptyIllustration.Proxyy }
    CommonChip { kind: CommonChip.Deleet }
    KitButton { text: "c"; kind: "filled" }
}
