import QtQuick
import Qor.Kit
import Qor.L10n

// A popup menu opened from a button near the right edge, kept 16 px inside it.
FrameScene {
    id: scene
    objectName: "frameMenuGallery"

    CommonPopupBox {
        id: box
        parent: scene.navigator
        z: 5
        x: scene.width - 48
        y: 4
        items: [
            { label: L10n.t.edit, icon: "edit", onPressed: () => {} },
            { label: L10n.t.copy, icon: "content_copy", onPressed: () => {} },
            { label: L10n.t.settings, icon: "settings", subItems: [{ label: L10n.t.delay, onPressed: () => {} }] },
            { label: L10n.t.name }
        ]
        IconButton { iconName: "more_vert"; text: L10n.t.more; onClicked: box.open() }
    }
    // Opened once the window has its size: the form follows the width at the call.
    Timer { running: scene.width > 0; interval: 100; onTriggered: box.open() }
}
