import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 500
    height: 500

    // A shell scope with a side button and a footer around a page with a 2 x 2 grid.
    FocusTraversalGroup {
        id: shell
        anchors.fill: parent
        focus: true
        KitButton { id: side; objectName: "side"; text: "s"; x: 0; y: 0; width: 80 }
        PageFocusScope {
            id: page
            x: 100; y: 0; width: 400; height: 300
            focus: true
            KitButton { id: a; text: "a"; x: 0; y: 0; width: 100; focus: true }
            KitButton { id: b; text: "b"; x: 200; y: 0; width: 100 }
            KitButton { id: c; text: "c"; x: 0; y: 100; width: 100 }
            KitButton { id: d; text: "d"; x: 200; y: 100; width: 100 }
        }
        KitButton { id: footer; text: "f"; x: 0; y: 400; width: 80 }
    }

    TestCase {
        name: "PageFocus"
        when: windowShown

        function test_arrowsFollowTheTraversalOrder() {
            a.forceActiveFocus()
            verify(a.activeFocus)
            const steps = [[Qt.Key_Right, b], [Qt.Key_Down, d], [Qt.Key_Left, c], [Qt.Key_Up, a],
                           [Qt.Key_Left, side], [Qt.Key_Right, a], [Qt.Key_Down, c], [Qt.Key_Down, footer]]
            for (const [key, target] of steps) {
                keyClick(key)
                verify(target.activeFocus, "expected " + target.text + " after key " + key)
            }
            keyClick(Qt.Key_Down)   // the shell sits in the root: focus stays
            verify(footer.activeFocus)
        }

        function test_tabLeavesThePage() {
            d.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(footer.activeFocus)
        }
    }
}
