import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: navComponent
        Navigator {}
    }
    Component {
        id: blankPage
        Item {}
    }
    Component {
        id: tallDialog
        CommonDialog {
            title: "Tall"
            Rectangle { width: parent.width; height: 2000; color: "transparent" }
        }
    }
    Component {
        id: inputDialog
        InputDialog { title: "Name" }
    }
    Component {
        id: optionsDialog
        OptionsDialog { title: "Mode" }
    }
    Component {
        id: addDialog
        AddDialog { title: "Add" }
    }
    // A dialog of another module closes through the public singleton.
    Component {
        id: outsideDialog
        CommonDialog {
            title: "Outside"
            KitButton { objectName: "yes"; text: "Yes"; onClicked: KitRoute.close(this, 42) }
            KitButton { objectName: "no"; text: "No"; onClicked: KitRoute.dismiss(this) }
        }
    }
    Component {
        id: messageDialog
        MessageDialog { title: "Tip" }
    }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function makeNav() {
            const nav = createTemporaryObject(navComponent, root, { width: 1000, height: 700 })
            nav.resetPages([blankPage])
            nav.forceActiveFocus()
            return nav
        }
        function open(nav, component, props, onResult) {
            const id = nav.showDialog(component, props, true, onResult)
            const layer = nav.routeItem(id)
            tryCompare(layer, "shown", true)
            return { id: id, dialog: layer.content }
        }

        function test_sizeRule_data() {
            return [
                { tag: "wide", w: 1000, h: 900, width: 300, height: 500 },
                { tag: "340", w: 340, h: 400, width: 300, height: 360 },
                { tag: "300", w: 300, h: 600, width: 260, height: 500 },
            ]
        }
        function test_sizeRule(data) {
            const nav = makeNav()
            const d = open(nav, tallDialog, {}, null).dialog
            d.viewWidth = data.w
            d.viewHeight = data.h
            const box = findChild(d, "dialogContent")
            tryCompare(box, "width", data.width)
            tryCompare(box, "height", data.height)
            // Taller content scrolls.
            verify(box.contentHeight > box.height)
        }

        function test_inputResetAndSubmit() {
            const nav = makeNav()
            let got = "unset"
            let d = open(nav, inputDialog, { value: "a", resetValue: "b",
                                              validator: (t) => t.length === 0 ? "empty" : null },
                         (r) => { got = r }).dialog
            const reset = findChild(d, "resetButton")
            verify(reset.visible)
            // Submit with a failing check stays open and shows the message.
            d.field.text = ""
            mouseClick(findChild(d, "submitButton"))
            compare(got, "unset")
            compare(findChild(d, "inputError").text, "empty")
            // Reset closes with the reset value without the check.
            mouseClick(reset)
            compare(got, "b")

            d = open(nav, inputDialog, { value: "same", resetValue: "same" }, (r) => { got = r }).dialog
            d.field.text = "edited"
            verify(!findChild(d, "resetButton").visible)
            d.field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(got, "edited")

            // Nothing is trimmed.
            d = open(nav, inputDialog, { value: "  x " }, (r) => { got = r }).dialog
            mouseClick(findChild(d, "submitButton"))
            compare(got, "  x ")
        }

        function test_inputCapsCountCharacters() {
            const nav = makeNav()
            let d = open(nav, inputDialog, { value: "", maxLength: 3 }, null).dialog
            d.field.forceActiveFocus()
            keyClick(Qt.Key_A); keyClick(Qt.Key_B); keyClick(Qt.Key_C); keyClick(Qt.Key_D)
            compare(d.field.text, "abc")
            compare(findChild(d, "inputCounter").text, "3/3")
            verify(findChild(d, "inputCounter").visible)
            d = open(nav, inputDialog, { value: "", limit: 3 }, null).dialog
            d.field.text = "abcdef"
            compare(d.field.text, "abc")
            verify(!findChild(d, "inputCounter").visible)
        }

        // The fields grow with their wrapped text up to their line count (input five,
        // add three), then scroll.
        function test_fieldsGrowToTheirLineCount_data() {
            return [
                { tag: "input", component: inputDialog, props: {}, field: "inputField", lines: 5 },
                { tag: "add", component: addDialog, props: {}, field: "valueInput", lines: 3 },
            ]
        }
        function test_fieldsGrowToTheirLineCount(data) {
            const nav = makeNav()
            const d = open(nav, data.component, data.props, null).dialog
            const area = findChild(d, data.field)
            let box = area
            while (box && box.objectName !== "textAreaFrame") box = box.parent
            const oneLine = box.height
            area.text = "x"
            compare(box.height, oneLine)
            area.text = "word ".repeat(10)
            verify(area.lineCount >= 2 && area.lineCount < data.lines, "lines " + area.lineCount)
            const some = box.height
            verify(some > oneLine, some + " > " + oneLine)
            area.text = "word ".repeat(400)
            const capped = box.height
            verify(capped > some)
            // As tall as its line count of the text's own lines, inside the frame's padding.
            fuzzyCompare(capped, data.lines * box._row + box._padding, 1)
            verify(area.lineCount > data.lines)
            area.text = "word ".repeat(800)
            compare(box.height, capped)
        }

        // The checks speak as the user types, before any Submit, and are quiet again
        // once the text passes.
        function test_fieldsAreCheckedWhileTyping_data() {
            return [
                { tag: "input", component: inputDialog, field: "inputField", error: "inputError",
                  props: { value: "ok", validator: (t) => t.length < 2 ? "short" : null }, message: "short" },
                { tag: "add", component: addDialog, field: "valueInput", error: "valueError",
                  props: { valueField: { label: "IP", value: "1" } }, message: "Value cannot be empty" },
            ]
        }
        function test_fieldsAreCheckedWhileTyping(data) {
            const nav = makeNav()
            let got = "unset"
            const d = open(nav, data.component, data.props, (r) => { got = r }).dialog
            const error = findChild(d, data.error)
            compare(error.text, "")
            findChild(d, data.field).forceActiveFocus()
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            compare(error.text, data.message)
            verify(error.visible)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(error.text, "")
            compare(got, "unset")
        }

        function test_optionsRowAndRadio() {
            const nav = makeNav()
            let got = "unset"
            let d = open(nav, optionsDialog, { options: ["rule", "global", "direct"], value: "global" },
                         (r) => { got = r }).dialog
            // A row tap returns its option, also the current one.
            mouseClick(findChild(d, "option1"))
            compare(got, "global")
            got = "unset"
            d = open(nav, optionsDialog, { options: ["rule", "global", "direct"], value: "global" },
                     (r) => { got = r }).dialog
            mouseClick(findChild(findChild(d, "option1"), "radio"))
            compare(got, undefined)
            d = open(nav, optionsDialog, { options: ["rule", "global", "direct"], value: "global" },
                     (r) => { got = r }).dialog
            mouseClick(findChild(findChild(d, "option2"), "radio"))
            compare(got, "direct")
        }

        function test_optionsOpenScrolledToTheCurrentOne() {
            const nav = makeNav()
            const options = []
            for (let i = 0; i < 40; ++i)
                options.push("option " + i)
            const d = open(nav, optionsDialog, { options: options, value: "option 20" }, null).dialog
            const row = findChild(d, "option20")
            tryCompare(d.scroller, "contentY", row.y)
            const none = open(nav, optionsDialog, { options: options, value: "missing" }, null).dialog
            wait(20)
            compare(none.scroller.contentY, 0)
            compare(none.currentIndex, -1)
        }

        function test_addDialogChecksAndResults() {
            const nav = makeNav()
            let got = "unset"
            let d = open(nav, addDialog, { keyField: { label: "Domain", value: "" }, valueField: { label: "IP", value: "" } },
                         (r) => { got = r }).dialog
            mouseClick(findChild(d, "confirmButton"))
            compare(got, "unset")
            // The empty-field messages name "Key" and "Value", not the fields' labels.
            compare(findChild(d, "keyError").text, "Key cannot be empty")
            compare(findChild(d, "valueError").text, "Value cannot be empty")
            d.keyInput.text = "example.com"
            d.valueInput.text = "   "
            mouseClick(findChild(d, "confirmButton"))
            compare(got.key, "example.com")
            compare(got.value, "   ")

            // A field's own check speaks before the empty-field message.
            d = open(nav, addDialog, { valueField: { label: "Value", value: "", validator: (v) => "own " + v.length } },
                     (r) => { got = r }).dialog
            verify(!d.keyInput.visible)
            mouseClick(findChild(d, "confirmButton"))
            compare(findChild(d, "valueError").text, "own 0")
            d = open(nav, addDialog, { valueField: { label: "Value", value: "a" }, valueMaxLength: 2 },
                     (r) => { got = r }).dialog
            d.valueInput.forceActiveFocus()
            keyClick(Qt.Key_B); keyClick(Qt.Key_C)
            compare(d.valueInput.text, "ab")
            keyClick(Qt.Key_Return)
            compare(got, "ab")
        }

        function test_outsideDialogClosesThroughKitRoute() {
            const nav = makeNav()
            let got = "unset"
            let d = open(nav, outsideDialog, {}, (r) => { got = r }).dialog
            compare(KitRoute.navigatorOf(d), nav)
            mouseClick(findChild(d, "yes"))
            compare(got, 42)
            d = open(nav, outsideDialog, {}, (r) => { got = r }).dialog
            mouseClick(findChild(d, "no"))
            compare(got, undefined)
        }

        function test_messageAnswers() {
            const nav = makeNav()
            let got = "unset"
            let d = open(nav, messageDialog, { message: "Sure?" }, (r) => { got = r }).dialog
            mouseClick(findChild(d, "cancelButton"))
            compare(got, false)
            d = open(nav, messageDialog, { message: "Sure?", cancelable: false }, (r) => { got = r }).dialog
            verify(!findChild(d, "cancelButton").visible)
            mouseClick(findChild(d, "confirmButton"))
            compare(got, true)
            open(nav, messageDialog, { message: "Sure?" }, (r) => { got = r })
            keyClick(Qt.Key_Escape)
            compare(got, undefined)
        }
    }
}
