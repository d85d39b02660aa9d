import QtQuick
import Qor.Kit
import Qor.L10n

// A text input dialog over a page, with its counter, Reset and Submit.
FrameScene {
    id: scene
    objectName: "frameDialogGallery"

    Component {
        id: dialog
        InputDialog {
            title: L10n.t.testUrl
            labelText: L10n.t.url
            value: "https://www.example.com/generate_204"
            resetValue: "https://www.gstatic.com/generate_204"
            maxLength: 2048
        }
    }
    // Opened once the window has its size: the form follows the width at the call.
    Timer { running: scene.width > 0; interval: 100; onTriggered: scene.navigator.showDialog(dialog, {}, true, null, true) }
}
