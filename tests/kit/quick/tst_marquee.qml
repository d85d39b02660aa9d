import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

Item {
    id: root
    width: 600
    height: 200

    readonly property string longText: "Renewal does not reset traffic immediately. Traffic is issued every 30 days."
    Component { id: marqueeComponent; KitMarquee { width: 150; pauseMs: 0; pixelsPerSecond: 400 } }

    TestCase {
        name: "KitMarquee"
        when: windowShown

        function make(props) {
            const m = createTemporaryObject(marqueeComponent, root, props)
            waitForRendering(m)
            return m
        }

        function test_stillWhenTheTextFits() {
            const m = make({ text: "Copied" })
            verify(!m.scrolling)
            wait(100)
            compare(m.offset, 0)
            compare(findChild(m, "marqueeText").elide, Text.ElideRight)
        }

        function test_movesWhenTheTextIsWiderThanTheBox() {
            const m = make({ text: root.longText })
            verify(m.textWidth > m.width)
            verify(m.scrolling)
            tryVerify(() => m.offset > 10)
        }

        function test_stopsWhenHiddenOrNotAnimatedAndGoesBackToItsStart_data() {
            return [
                { tag: "hidden", change: (m) => m.visible = false, undo: (m) => m.visible = true },
                { tag: "hidden with its parent", change: (m) => m.parent.visible = false, undo: (m) => m.parent.visible = true },
                { tag: "movement off", change: (m) => m.animated = false, undo: (m) => m.animated = true },
                { tag: "text now fits", change: (m) => m.text = "Copied", undo: (m) => m.text = root.longText },
            ]
        }
        function test_stopsWhenHiddenOrNotAnimatedAndGoesBackToItsStart(data) {
            const holder = createTemporaryObject(holderComponent, root)
            const m = holder.marquee
            m.text = root.longText
            tryVerify(() => m.offset > 10)
            data.change(m)
            verify(!m.scrolling)
            compare(m.offset, 0)
            wait(100)
            compare(m.offset, 0)
            data.undo(m)
            verify(m.scrolling)
            tryVerify(() => m.offset > 10)
        }

        function test_readAsTheWholeText() {
            const m = make({ text: root.longText })
            compare(AccessibilityProbe.role(m), Accessible.StaticText)
            compare(AccessibilityProbe.name(m), root.longText)
        }
    }

    Component {
        id: holderComponent
        Item {
            width: 150
            height: 40
            property alias marquee: marquee
            KitMarquee { id: marquee; width: 150; pauseMs: 0; pixelsPerSecond: 400 }
        }
    }
}
