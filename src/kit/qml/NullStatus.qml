import QtQuick
import Qor.Kit

// What a page shows instead of an empty list: a drawing above a short text, placed
// with 37.5 % of the free height above and 62.5 % below.
Item {
    id: status
    property string label
    // An EmptyIllustration.Picture.
    property int illustration: EmptyIllustration.Data
    Accessible.role: Accessible.StaticText
    Accessible.name: label
    Accessible.ignored: !visible
    Column {
        id: group
        spacing: 16
        width: Math.min(implicitWidth, status.width)
        x: (status.width - width) / 2
        y: Math.max(0, (status.height - height) * 0.375)
        EmptyIllustration { name: status.illustration; anchors.horizontalCenter: parent.horizontalCenter }
        KitText {
            // The status's name.
            Accessible.ignored: true
            width: Math.min(implicitWidth, status.width)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: status.label
            font.family: Theme.titleMedium.family
            font.pixelSize: Theme.titleMedium.pixelSize
            font.weight: Font.Bold
            color: TextStyleExt.toLight(Theme.colors.onSurface)
        }
    }
}
