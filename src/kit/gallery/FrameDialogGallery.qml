import QtQuick
import Qor.Kit
import Qor.L10n

// A text input dialog over a page, with its counter, Reset and Submit; the long
// address wraps in the field, which grows up to five lines.
FrameScene {
    id: scene
    objectName: "frameDialogGallery"

    Component {
        id: dialog
        InputDialog {
            title: L10n.t.testUrl
            labelText: L10n.t.url
            value: "https://www.example.com/api/v1/client/subscribe?token=0123456789abcdef0123456789abcdef&flag=clash&types=all&region=any"
            resetValue: "https://www.gstatic.com/generate_204"
            maxLength: 2048
        }
    }
    // Opened once the window has its size: the form follows the width at the call.
    Timer { running: scene.width > 0; interval: 100; onTriggered: scene.navigator.showDialog(dialog, {}, true, null, true) }
}
