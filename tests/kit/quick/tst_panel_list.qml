import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.Kit.Gallery
import Qor.KitTest

Item {
    id: root
    width: 400
    height: 500

    Component {
        id: listComponent
        KitPanelList {
            id: panel
            width: 360
            height: 300
            title: "Tickets"
            emptyLabel: "Nothing here"
            model: SamplePanelList { delayMs: 30; pageSize: 20; pages: 3 }
            delegate: KitButton {
                required property int number
                objectName: "row"
                width: ListView.view.width
                height: 40
                text: "row " + number
            }
        }
    }

    TestCase {
        name: "KitPanelList"
        when: windowShown

        function make(props) {
            const panel = createTemporaryObject(listComponent, root, { autoLoad: false })
            for (const k in props) panel.model[k] = props[k]
            panel.model.refresh()
            return panel
        }
        function shown(panel, name) {
            const item = findChild(panel, name)
            return item !== null && item.visible
        }

        function test_loadsTheFirstPageWithAnIndicator() {
            const panel = make({})
            verify(shown(panel, "firstLoading"))
            verify(!shown(panel, "panelRows"))
            tryCompare(panel.model, "count", 20)
            verify(shown(panel, "panelRows"))
            verify(!shown(panel, "firstLoading"))
        }

        function test_scrollingToTheEndLoadsMoreOnce() {
            const panel = make({})
            tryCompare(panel.model, "count", 20)
            const fetches = panel.model.fetches
            panel.list.positionViewAtEnd()
            tryVerify(() => shown(panel, "moreLoading"), 1000)
            panel.list.positionViewAtEnd()
            tryCompare(panel.model, "count", 40)
            compare(panel.model.fetches, fetches + 1)
            panel.list.positionViewAtEnd()
            tryCompare(panel.model, "count", 60)
            panel.list.positionViewAtEnd()
            wait(100)
            compare(panel.model.count, 60, "the last page came: no more asks")
            compare(panel.model.fetches, fetches + 2)
        }

        function test_aFailedLoadMoreKeepsTheRowsAndRetries() {
            const panel = make({})
            tryCompare(panel.model, "count", 20)
            panel.model.mode = SamplePanelList.Failing
            panel.list.positionViewAtEnd()
            tryVerify(() => panel.model.error !== "", 1000)
            compare(panel.model.count, 20)
            panel.list.positionViewAtEnd()
            tryVerify(() => shown(panel, "retryMore"), 1000)
            compare(findChild(panel, "rowsError").text, panel.model.error)
            panel.model.mode = SamplePanelList.Pages
            mouseClick(findChild(panel, "retryMore"))
            tryCompare(panel.model, "count", 40)
            compare(panel.model.error, "")
        }

        function test_aFailedFirstLoadShowsRetry() {
            const panel = make({ mode: SamplePanelList.Failing })
            tryVerify(() => shown(panel, "failure"), 1000)
            const retry = findChild(panel, "retry")
            compare(retry.Accessible.role, Accessible.Button)
            compare(AccessibilityProbe.name(retry), "Retry")
            panel.model.mode = SamplePanelList.Pages
            verify(AccessibilityProbe.press(retry))
            tryCompare(panel.model, "count", 20)
            verify(!shown(panel, "failure"))
        }

        function test_noRowsShowsTheEmptyStatus() {
            const panel = make({ mode: SamplePanelList.NoRows })
            tryVerify(() => shown(panel, "empty"), 1000)
            compare(findChild(panel, "empty").label, "Nothing here")
            verify(!shown(panel, "panelRows"))
        }

        function test_keysRefreshAndWalkTheRows() {
            const panel = make({})
            tryCompare(panel.model, "count", 20)
            panel.list.forceActiveFocus()
            compare(panel.list.Window.activeFocusItem.text, "row 1", "the list's focus is on its first row")
            keyClick(Qt.Key_Tab)
            compare(panel.list.currentIndex, 1)
            const fetches = panel.model.fetches
            keyClick(Qt.Key_F5)
            compare(panel.model.fetches, fetches + 1)
            verify(panel.model.loading)
            compare(panel.model.count, 20, "a refresh keeps the rows shown")
            keyClick(Qt.Key_R, Qt.ControlModifier)   // while one runs: nothing more
            compare(panel.model.fetches, fetches + 1)
            tryVerify(() => !panel.model.loading, 1000)
            compare(panel.list.Accessible.role, Accessible.List)
            compare(AccessibilityProbe.name(panel.list), "Tickets")
        }
    }
}
