import QtQuick
import Qor.Kit
import Qor.L10n

// A sheet over a page: on mobile width a bottom sheet; on desktop width a page in a
// side sheet 450 wide (as the support pages open), with its close button in the bar.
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
    Component {
        id: page
        CommonScaffold {
            title: L10n.t.mode
            Column {
                width: parent.width
                Repeater {
                    model: ["rule", "global", "direct"]
                    ListItem {
                        required property string modelData
                        width: parent ? parent.width : 0
                        title: L10n.t.text(modelData)
                    }
                }
            }
        }
    }
    // Opened once the window has its size: the form follows the width at the call.
    Timer {
        running: scene.width > 0
        interval: 100
        onTriggered: FrameRules.isMobileWidth(scene.navigator.width) ? scene.navigator.showSheet(sheet, {}, null)
                                                                      : scene.navigator.showExtend(page, {}, null, 450, true)
    }
}
