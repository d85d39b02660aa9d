import QtQuick
import Qor.Kit

// Fades and grows its content in once, when it is first shown (FadeScaleEnterTransition);
// a later change does not replay it.
Item {
    id: root
    default property alias content: inner.data
    // The entry's value after its curve, 0..1.
    property alias progress: entry.animation
    readonly property bool entering: entry.running

    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height

    Item {
        id: inner
        anchors.fill: parent
        opacity: entry.opacity
        scale: entry.scale
        transformOrigin: Item.Center
    }
    FadeScaleEnterTransition {
        id: entry
        run: true
    }
}
