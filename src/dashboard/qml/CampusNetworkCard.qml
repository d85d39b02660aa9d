import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The campus-network card of the Feature sheet: its switch turns the mode on and off
// (the card tells how that went); the card itself opens the choice of the line the
// mode uses, which shows under the title.
FeatureCardFrame {
    id: card
    objectName: "campusNetworkCard"
    title: L10n.t.campusNetworkMode
    iconName: "school"
    Accessible.description: L10n.t.campusOperatorSelectHint
    onClicked: {
        const nav = KitRoute.navigatorOf(card)
        if (nav)
            nav.showDialog(lineDialog, {}, true, (line) => { if (line) campus.chooseLine(line) })
    }

    CampusCardModel { id: campus }

    Component {
        id: lineDialog
        OptionsDialog {
            title: L10n.t.campusOperatorSelectTitle
            options: campus.lines // qmllint disable unqualified
            value: campus.line // qmllint disable unqualified
            textOf: (line) => L10n.t.text(campus.keyOf(line)) // qmllint disable unqualified
        }
    }

    CompactSwitch {
        objectName: "campusSwitch"
        anchors.right: parent ? parent.right : undefined
        anchors.rightMargin: 8
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        checked: campus.enabled
        enabled: !campus.busy
        Accessible.name: L10n.t.campusNetworkMode
        // The mode's own state is shown again once the switch has been asked for.
        onToggled: {
            campus.setEnabled(checked)
            checked = Qt.binding(() => campus.enabled)
        }
    }
    // The line, beside the switch.
    Row {
        x: 16
        width: parent.width - 32 - 52
        height: parent.height
        spacing: 4
        KitText {
            objectName: "campusLine"
            width: Math.min(implicitWidth, parent.width - chevron.width - parent.spacing)
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.t.text(campus.lineKey)
            font: Theme.bodyMedium
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Icon {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            name: "expand_more"
            size: 18
            color: Theme.colors.onSurfaceVariant
        }
    }
}
