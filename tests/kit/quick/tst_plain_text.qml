import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest

// Text that comes from outside is drawn as it stands: markup in it is neither styled
// nor followed (a picture it names is never fetched).
Item {
    id: root
    width: 1000
    height: 700

    readonly property string hostile: "<img src=\"" + ImageServer.base + "/green.png\"><b>bold</b>"

    Component { id: kitText; KitText { text: root.hostile } }
    Component { id: tooltipText; TooltipText { width: 900; text: root.hostile } }
    Component { id: emojiText; EmojiText { plainText: root.hostile } }
    Component { id: emojiWithEmoji; EmojiText { plainText: root.hostile + " 🚀" } }
    Component { id: marquee; KitMarquee { width: 900; height: 30; text: root.hostile; font: Theme.bodyMedium } }
    Component { id: button; KitButton { text: root.hostile } }
    Component { id: listItem; ListItem { width: 900; title: root.hostile; subtitle: root.hostile } }
    Component { id: reference; Text { textFormat: Text.PlainText } }
    Component { id: cutTooltipText; TooltipText { objectName: "tooltipText"; width: 60; text: root.hostile + " and more" } }
    Component { id: cutListItem; DecorationListItem { width: 200; title: root.hostile + " and a long title after it" } }

    TestCase {
        name: "PlainText"
        when: windowShown

        function test_markupFromOutsideIsDrawnAsItStands_data() {
            return [
                { tag: "text", component: kitText },
                { tag: "tooltip text", component: tooltipText },
                { tag: "emoji text", component: emojiText },
                { tag: "emoji text with emoji", component: emojiWithEmoji, emoji: true },
                { tag: "marquee", component: marquee },
                { tag: "button", component: button },
                { tag: "list row", component: listItem },
            ]
        }
        // The whole of a cut text, shown above it, is drawn as it stands too.
        function test_theWholeOfACutTextIsShownAsItStands_data() {
            return [
                { tag: "tooltip text", component: cutTooltipText, text: "tooltipText", press: true },
                { tag: "decorated row title", component: cutListItem, text: "rowTitle", press: false },
            ]
        }
        function test_theWholeOfACutTextIsShownAsItStands(data) {
            const before = ImageServer.requests
            const item = createTemporaryObject(data.component, root)
            waitForRendering(item)
            const text = item.objectName === data.text ? item : findChild(item, data.text)
            verify(text.truncated || text.cut, "the text is not cut")
            if (data.press)
                mousePress(text, 10, 5)
            else
                mouseMove(text, 10, 5)
            let shown = null
            tryVerify(() => {
                shown = findTip(root.Window.window.contentItem)
                return shown !== null
            }, 3000, "no tooltip showed")
            waitForRendering(shown)
            wait(300)
            if (data.press)
                mouseRelease(text, 10, 5)
            compare(ImageServer.requests, before, "a picture named in the tooltip was fetched")
            compare(shown.text, text.text)
            compare(shown.textFormat, Text.PlainText)
        }
        function findTip(item) {
            if (item.objectName === "kitToolTipText" && item.visible)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findTip(item.children[i])
                if (found)
                    return found
            }
            return null
        }

        function texts(item, out) {
            // The items that draw it: texts, not the controls that carry it.
            if (item.textFormat !== undefined && item.text !== undefined && String(item.text).indexOf("green.png") >= 0)
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                texts(item.children[i], out)
            return out
        }
        function test_markupFromOutsideIsDrawnAsItStands(data) {
            const before = ImageServer.requests
            const item = createTemporaryObject(data.component, root)
            waitForRendering(item)
            wait(300)
            compare(ImageServer.requests, before, "a picture named in the text was fetched")
            const shown = texts(item, [])
            verify(shown.length > 0, "no text item shows the text")
            for (const t of shown) {
                if (data.emoji) {
                    // Escaped into the emoji runs: the tags are characters of the text.
                    verify(t.text.indexOf("&lt;b&gt;") >= 0, t.text)
                    continue
                }
                // Drawn as it stands: as wide as the same characters in a plain text.
                const plain = createTemporaryObject(reference, root, { text: root.hostile, font: t.font })
                fuzzyCompare(t.implicitWidth, plain.implicitWidth, 1)
            }
        }
    }
}
