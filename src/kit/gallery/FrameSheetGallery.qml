import QtQuick
import Qor.Kit
import Qor.L10n

// A sheet over a page: a side sheet on desktop width, a bottom sheet on mobile width.
FrameScene {
    id: scene
    objectName: "frameSheetGallery"

    Component {
        id: sheet
        AdaptiveSheetScaffold {
            title: L10n.t.mode
            implicitHeight: 56 + 20 + rows.implicitHeight
            Column {
                id: rows
                width: parent.width
                Repeater {
                    model: ["rule", "global", "direct"]
                    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                    KitText {
                        required property string modelData
                        width: rows.width // qmllint disable unqualified
                        padding: 16
                        text: L10n.t.text(modelData)
                        font: Theme.bodyLarge
                    }
                }
            }
        }
    }
    // Opened once the window has its size: the form follows the width at the call.
    Timer { running: scene.width > 0; interval: 100; onTriggered: scene.navigator.showSheet(sheet, {}, null) }
}
