import QtQuick
import Qor.Kit

// A payment method's picture: the image at `source` (the method's icon address as
// the panel resolves it) in a square of `size` with corners of 8, or the fallback
// tile (a card glyph on the primary container) while it is missing, when it fails
// and for addresses that are not http or https.
Item {
    id: root
    property string source
    property real size: 32
    readonly property bool webAddress: /^https?:\/\//i.test(root.source)

    width: size
    height: size
    Accessible.ignored: true

    Rectangle {
        objectName: "paymentMethodFallback"
        anchors.fill: parent
        visible: !picture.hasPicture
        radius: 10
        color: Qt.rgba(Theme.colors.primaryContainer.r, Theme.colors.primaryContainer.g, Theme.colors.primaryContainer.b, 0.45)
        Icon {
            anchors.centerIn: parent
            name: "credit_card"
            size: root.size * 0.55
            color: Theme.colors.primary
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        clip: true
        color: "transparent"
        visible: picture.hasPicture
        CachedImage {
            id: picture
            objectName: "paymentMethodImage"
            anchors.fill: parent
            url: root.webAddress ? root.source : ""
        }
    }
}
