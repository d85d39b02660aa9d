import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest

Item {
    id: root
    width: 400
    height: 300

    Component { id: plainButton; IconButton { iconName: "replay"; text: "Reset" } }
    Component { id: compactButton; IconButton { iconName: "replay"; text: "Reset"; compact: true } }
    Component { id: tonalButton; IconButton { iconName: "delete"; text: "Delete"; compact: true; tonal: true } }

    TestCase {
        name: "IconButton"
        when: windowShown

        function init() { TestState.reset() }
        function cleanup() { TestState.reset() }

        // The compact form: 4 at the sides, none above and below, 32 square at least,
        // and a picture of 20 that grows by half of the text scale's departure from 1.
        function test_compactFormFollowsTheTextScaleByHalf_data() {
            return [
                { tag: "unscaled", scale: 1.0, icon: 20, side: 32 },
                { tag: "smallest", scale: 0.8, icon: 18, side: 32 },
                { tag: "largest", scale: 1.4, icon: 24, side: 32 },
            ]
        }
        function test_compactFormFollowsTheTextScaleByHalf(data) {
            TestState.setTextScale(data.scale)
            tryCompare(Theme, "textScaleFactor", data.scale)
            const button = createTemporaryObject(compactButton, root)
            compare(button.leftPadding, 4)
            compare(button.rightPadding, 4)
            compare(button.topPadding, 0)
            compare(button.bottomPadding, 0)
            fuzzyCompare(button.contentItem.size, data.icon, 0.001)
            compare(button.implicitWidth, data.side)
            compare(button.implicitHeight, data.side)
        }

        function test_standardFormIsUnchangedByTheCompactOne() {
            const button = createTemporaryObject(plainButton, root)
            compare(button.implicitWidth, 40)
            compare(button.implicitHeight, 40)
            compare(button.contentItem.size, Theme.iconSize)
            // No disc of its own: only the state layer, invisible at rest.
            compare(button.background.opacity, 0)
        }

        function test_tonalFormSitsOnTheSecondaryContainer() {
            const button = createTemporaryObject(tonalButton, root)
            compare(button.background.opacity, 1)
            compare(button.background.color, Theme.colors.secondaryContainer)
            compare(button.contentItem.color, Theme.colors.onSecondaryContainer)
            // Pressed, the picture's colour tints the disc.
            mousePress(button)
            verify(button.down)
            verify(!Qt.colorEqual(button.background.color, Theme.colors.secondaryContainer))
            mouseRelease(button)
            verify(Qt.colorEqual(button.background.color, Theme.colors.secondaryContainer))
            button.enabled = false
            compare(button.background.color, ColorExt.opacity(Theme.colors.onSurface, 12))
            compare(button.contentItem.color, ColorExt.opacity(Theme.colors.onSurface, 38))
        }

        function test_compactTonalButtonIsStillAButton() {
            const button = createTemporaryObject(tonalButton, root)
            const clicks = createTemporaryObject(spyComponent, root, { target: button, signalName: "clicked" })
            mouseClick(button)
            button.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(clicks.count, 2)
            compare(button.Accessible.name, "Delete")
        }
    }
    Component { id: spyComponent; SignalSpy {} }
}
