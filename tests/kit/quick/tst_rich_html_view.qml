import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest

Item {
    id: root
    width: 600
    height: 900

    // A Markdown notice as the panel sends it: a heading, a table, a picture that
    // loads, one that fails until the server heals, and a link.
    readonly property string notice:
        "## Maintenance notice\n\nThe **Basic** and *Pro* plans move to new nodes:\n\n"
        + "| plan | nodes | price |\n|---|---|---|\n| Basic | 12 | 5 |\n| Pro | 40 | 9 |\n\n"
        + "![banner](" + ImageServer.base + "/green.png)\n\n"
        + "![the route map](" + ImageServer.base + "/flaky.png)\n\n"
        + "See [status](https://status.example/now) for progress."

    Component {
        id: viewComponent
        Flickable {
            id: flick
            property alias view: view
            anchors.fill: parent
            contentHeight: view.height
            RichHtmlView {
                id: view
                maxWidth: 560
                content: root.notice
            }
        }
    }

    SignalSpy { id: taps; signalName: "linkTap" }

    TestCase {
        id: test
        name: "RichHtmlView"
        when: windowShown

        property var view: null

        function init() {
            TestState.reset()
            ImageServer.healed = false
            view = createTemporaryObject(viewComponent, root).view
            taps.clear()
            taps.target = view
        }

        // The view's blocks in reading order, by the object names of their items.
        function blocks(item, out) {
            out = out || []
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "richText" || child.objectName === "richImageBox")
                    out.push(child)
                else
                    blocks(child, out)
            }
            return out
        }
        function kinds() { return blocks(view).map(b => b.objectName) }
        function named(item, name) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === name) return child
                const found = named(child, name)
                if (found) return found
            }
            return null
        }
        function pictures() { return blocks(view).filter(b => b.objectName === "richImageBox") }
        function settled() {
            const p = pictures()
            return p.length === 2 && p[0].show === 2 && p[1].show === 3
        }

        function test_blocksPicturesAndTheErrorCard() {
            compare(kinds(), ["richText", "richImageBox", "richImageBox", "richText"])
            compare(view.width, 560)
            tryVerify(settled, 5000)
            const [banner, map] = pictures()
            // 200 x 100 fitted into the width, 8 above and below.
            compare(banner.height, 560 / 2 + 16)
            const card = named(map, "richImageError")
            verify(card.visible)
            compare(card.width, 560)
            compare(map.height, card.height + 16)
            compare(named(map, "richImageAlt").text, "the route map")
            verify(named(map, "richImageAlt").visible)
            verify(!named(banner, "richImageError").visible)
            const retry = named(map, "richImageRetry")
            compare(retry.Accessible.role, Accessible.Button)
            compare(retry.Accessible.name, "Retry")
            compare(retry.text, "Retry")
        }

        function test_aLoadingPictureHoldsItsPlace() {
            // Nothing has answered yet: the failing picture is never cached, so its
            // request is still out.
            const map = pictures()[1]
            compare(map.show, 1)
            compare(map.height, 140 + 16)
            const placeholder = named(map, "richImagePlaceholder")
            verify(placeholder.visible)
            compare(placeholder.width, 560)
            compare(placeholder.Accessible.name, "Loading...")
            verify(!named(map, "richImageError").visible)
            tryCompare(map, "show", 3, 5000)
            verify(!placeholder.visible)
        }

        function test_retryLoadsThePictureAgain() {
            tryVerify(settled, 5000)
            const map = pictures()[1]
            ImageServer.healed = true
            const before = ImageServer.requests
            mouseClick(named(map, "richImageRetry"))
            tryCompare(map, "show", 2, 5000)
            compare(ImageServer.requests, before + 1)
            verify(!named(map, "richImageError").visible)
            compare(map.height, 560 / 2 + 16)
        }

        function test_aLinkTapReachesTheHost() {
            const text = blocks(view)[3]
            const links = text.links
            compare(links.length, 1)
            const link = links[0]
            mouseClick(text, link.x + link.width / 2, link.y + link.height / 2)
            compare(taps.count, 1)
            compare(taps.signalArguments[0][0], "https://status.example/now")

            // The same link by keyboard, named for assistive technology.
            const target = named(text, "richLink")
            compare(target.Accessible.role, Accessible.Link)
            compare(target.Accessible.name, "status")
            target.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(taps.count, 2)
            compare(taps.signalArguments[1][0], "https://status.example/now")
        }

        function test_anUnboundedWidthTakesTheWindowWidth() {
            view.maxWidth = 0
            compare(view.width, view.Window.width)
            view.maxWidth = Infinity
            compare(view.width, view.Window.width)
            view.maxWidth = 300
            compare(view.width, 300)
            compare(blocks(view)[0].width, 300)
        }

        function test_aThemeChangeRestylesAtOnce() {
            const text = blocks(view)[0]
            const light = text.styleSheet
            const lightColor = text.textColor.toString()
            TestState.setPlatformDark(true)
            verify(text.styleSheet !== light)
            verify(text.textColor.toString() !== lightColor)
            compare(text.textColor, Theme.colors.onSurface)
        }
    }
}
