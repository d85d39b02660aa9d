import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

Item {
    id: root
    width: 600
    height: 600

    Component {
        id: formComponent
        Column {
            width: 400
            property alias area: area
            property alias after: after
            KitTextArea { id: area; width: 400; labelText: "Ticket content"; placeholderText: "Please input" }
            KitButton { id: after; text: "Send" }
        }
    }

    TestCase {
        name: "KitTextArea"
        when: windowShown

        function make(props) {
            const form = createTemporaryObject(formComponent, root)
            for (const k in props) form.area[k] = props[k]
            waitForRendering(form)
            return form
        }

        function test_accessibleNameIsTheLabelElseThePlaceholder() {
            const form = make({})
            const edit = form.area.area
            compare(AccessibilityProbe.role(edit), Accessible.EditableText)
            compare(AccessibilityProbe.name(edit), "Ticket content")
            form.area.labelText = ""
            compare(AccessibilityProbe.name(edit), "Please input")
            form.area.errorText = "Content cannot be empty"
            compare(AccessibilityProbe.description(edit), "Content cannot be empty")
        }

        function test_typingGivesLinesAndTabLeavesTheField() {
            const form = make({})
            const placeholder = findChild(form.area, "textAreaPlaceholder")
            verify(placeholder.visible)
            form.area.forceActiveFocus()
            verify(form.area.area.activeFocus)
            keyClick("a")
            keyClick("b")
            keyClick(Qt.Key_Return)
            keyClick("c")
            compare(form.area.text, "ab\nc")
            verify(!placeholder.visible)
            keyClick(Qt.Key_Tab)
            verify(form.after.activeFocus)
            compare(form.area.text, "ab\nc")
            keyClick(Qt.Key_Backtab)
            verify(form.area.area.activeFocus)
        }

        function test_counterCountsUserPerceivedCharacters() {
            // The family emoji is eight UTF-16 code units and one character.
            const form = make({ maxLength: 10, text: "ok 👨\u200D👩\u200D👧" })
            const counter = findChild(form.area, "textAreaCounter")
            verify(counter.visible)
            compare(counter.text, "4/10")
            compare(form.area.length, 4)
            form.area.maxLength = -1
            verify(!counter.visible)
        }

        function test_capCutsOrRefusesAnEdit_data() {
            return [
                { tag: "paste past the cap is cut", start: "abc", at: 3, insert: "defgh", text: "abcde", cursor: 5 },
                { tag: "typing into a full text is refused", start: "abcde", at: 2, insert: "x", text: "abcde", cursor: 2 },
                { tag: "an edit within the cap stays", start: "ab", at: 1, insert: "x", text: "axb", cursor: 2 },
            ]
        }
        function test_capCutsOrRefusesAnEdit(data) {
            const form = make({ limit: 5, text: data.start })
            const edit = form.area.area
            edit.cursorPosition = data.at
            edit.insert(data.at, data.insert)
            compare(form.area.text, data.text)
            compare(edit.cursorPosition, data.cursor)
        }

        function test_aTooLongOpeningTextIsCut() {
            const form = make({ maxLength: 3, text: "abcdef" })
            compare(form.area.text, "abc")
            compare(findChild(form.area, "textAreaCounter").text, "3/3")
        }

        function test_growsToMaxRowsThenScrollsToTheCursor() {
            const form = make({ minRows: 2, maxRows: 4 })
            const frame = findChild(form.area, "textAreaFrame")
            const scroller = findChild(form.area, "textAreaScroller")
            const two = frame.height
            form.area.text = "1\n2\n3\n4"
            tryVerify(() => frame.height > two)
            const four = frame.height
            // Up to maxRows lines show whole, without scrolling.
            verify(scroller.contentHeight <= scroller.height)
            let lines = []
            for (let i = 0; i < 30; ++i) lines.push("line " + i)
            form.area.text = lines.join("\n")
            waitForRendering(form)
            compare(frame.height, four)
            verify(scroller.contentHeight > scroller.height)
            form.area.forceActiveFocus()
            form.area.area.cursorPosition = form.area.text.length
            tryVerify(() => scroller.contentY > 0)
            tryVerify(() => scroller.contentY + scroller.height >= form.area.area.cursorRectangle.y + form.area.area.cursorRectangle.height)
        }

        function test_errorTextShowsUnderTheField() {
            const form = make({ errorText: "Content cannot be empty" })
            const error = findChild(form.area, "textAreaError")
            verify(error.visible)
            compare(error.text, "Content cannot be empty")
            const frame = findChild(form.area, "textAreaFrame")
            verify(form.area.height > frame.height)
            compare(frame.border.color, Theme.colors.error)
        }
    }
}
