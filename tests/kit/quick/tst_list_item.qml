import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 1000
    height: 700

    Component { id: navComponent; Navigator {} }
    // A page holding one row of the kind under test.
    Component {
        id: rowPage
        Item {
            property alias row: row
            ListItem { id: row; objectName: "row"; width: parent.width; title: "Row" }
        }
    }
    Component {
        id: detailPage
        KitButton { objectName: "finish"; text: "Finish"; onClicked: KitRoute.close(this, "done") }
    }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "ListItem"
        when: windowShown

        function setup(width, props) {
            const nav = createTemporaryObject(navComponent, root, { width: width, height: 700 })
            nav.resetPages([rowPage])
            nav.forceActiveFocus()
            const page = nav.routeItem(nav.currentPageRoute).content
            tryVerify(() => page && page.row.width > 0)
            for (const k in props) page.row[k] = props[k]
            const spy = createTemporaryObject(spyComponent, root, { target: page.row, signalName: "valueChosen" })
            return { nav: nav, row: page.row, spy: spy }
        }
        function front(s) {
            const layer = s.nav.routeItem(s.nav.model.top)
            tryCompare(layer, "shown", true)
            return layer.content
        }

        function test_input_row_gives_back_the_entered_text() {
            const s = setup(1000, { kind: ListItem.Input, value: "8080", dialogTitle: "Port", suffixText: "tcp" })
            mouseClick(s.row)
            const d = front(s)
            compare(d.objectName, "inputDialog")
            compare(d.title, "Port")
            compare(d.field.text, "8080")
            compare(d.suffixText, "tcp")
            d.field.text = "7890"
            mouseClick(findChild(d, "submitButton"))
            compare(s.spy.count, 1)
            compare(s.spy.signalArguments[0][0], "7890")
        }

        function test_options_row_gives_back_the_choice() {
            const s = setup(1000, { kind: ListItem.Options, options: ["rule", "global", "direct"], value: "rule",
                                    textOf: (o) => o.toUpperCase() })
            mouseClick(s.row)
            const d = front(s)
            compare(d.objectName, "optionsDialog")
            compare(d.title, "Row")
            compare(findChild(d, "option2").text, "DIRECT")
            mouseClick(findChild(d, "option2"))
            compare(s.spy.count, 1)
            compare(s.spy.signalArguments[0][0], "direct")
        }

        function test_dismissed_dialog_changes_nothing_data() {
            return [
                { tag: "input back", kind: ListItem.Input, how: "back" },
                { tag: "input outside", kind: ListItem.Input, how: "outside" },
                { tag: "options back", kind: ListItem.Options, how: "back" },
                { tag: "options current radio", kind: ListItem.Options, how: "radio" },
            ]
        }
        function test_dismissed_dialog_changes_nothing(data) {
            const s = setup(1000, { kind: data.kind, value: "rule", options: ["rule", "global"] })
            mouseClick(s.row)
            const d = front(s)
            if (data.how === "back")
                s.nav.back()
            else if (data.how === "outside")
                mouseClick(s.nav, 5, 5)
            else
                mouseClick(findChild(findChild(d, "option0"), "radio"))
            tryCompare(s.nav.model, "top", s.nav.currentPageRoute)
            compare(s.spy.count, 0)
        }

        function test_open_row_desktop_side_sheet_reports_result() {
            const s = setup(1000, { kind: ListItem.Open, page: detailPage, maxWidth: 350 })
            const closed = createTemporaryObject(spyComponent, root, { target: s.row, signalName: "pageClosed" })
            mouseClick(s.row)
            const layer = s.nav.routeItem(s.nav.model.top)
            tryCompare(layer, "shown", true)
            compare(s.nav.pageDepth, 1)
            compare(layer.sheetType, "sideSheet")
            verify(layer.panel.width <= 350)
            mouseClick(findChild(layer, "finish"))
            compare(closed.count, 1)
            compare(closed.signalArguments[0][0], "done")
        }

        function test_open_row_mobile_grows_out_of_the_row() {
            const s = setup(420, { kind: ListItem.Open, page: detailPage })
            const closed = createTemporaryObject(spyComponent, root, { target: s.row, signalName: "pageClosed" })
            mouseClick(s.row)
            verify(s.row.pageOpen)
            compare(s.row.opacity, 0)
            const layer = s.nav.routeItem(s.nav.model.top)
            tryCompare(layer, "settled", true)
            s.nav.back()
            tryCompare(closed, "count", 1)
            compare(closed.signalArguments[0][0], undefined)
            verify(!s.row.pageOpen)
        }
    }
}
