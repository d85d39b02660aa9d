import QtQuick
import Qor.Kit

// A section label of the top-up form: an icon in the primary colour and a title.
Row {
    id: root
    property string icon
    property string text
    spacing: Theme.gapS
    Icon {
        name: root.icon
        size: 20
        color: Theme.colors.primary
        anchors.verticalCenter: parent.verticalCenter
    }
    KitText {
        text: root.text
        font: Theme.titleSmall
        anchors.verticalCenter: parent.verticalCenter
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
