import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Dashboard

// One card of the Feature sheet: a switch card shows its switch and opens its options
// when the card itself is pressed; a link card opens its page.
FeatureCardFrame {
    id: card
    required property var entry
    // The sheet's model can go before the card while the sheet closes: reads of it are guarded.
    required property QuickOptionsModel options
    readonly property string widget: entry.widget
    objectName: "featureCard_" + widget
    title: entry.titleKey !== "" ? L10n.t.text(entry.titleKey) : entry.fixedTitle
    iconName: entry.icon
    // A link card opens its page, a switch card its sheet.
    onClicked: AppContext.open(card, card.options.pageOf(card.widget))

    CompactSwitch {
        objectName: "featureSwitch_" + card.widget
        visible: card.entry.toggle
        anchors.right: parent ? parent.right : undefined
        anchors.rightMargin: 8
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        checked: card.options?.values[card.widget] === true
        Accessible.name: card.title
        onToggled: card.options.setValue(card.widget, checked)
    }
    Icon {
        visible: !card.entry.toggle
        anchors.right: parent ? parent.right : undefined
        anchors.rightMargin: 12
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        name: "chevron_right"
        size: 20
        color: ColorExt.withAlpha(Theme.colors.onSurfaceVariant, 115)
    }
}
