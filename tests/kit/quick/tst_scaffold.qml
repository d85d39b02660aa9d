import QtQuick
import QtTest
import Qor.Kit
import Qor.Kit.Gallery

Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: navComponent
        Navigator {}
    }
    Component {
        id: blank
        Item {}
    }
    Component {
        id: searchPage
        CommonScaffold {
            title: "Logs"
            searchEnabled: true
            actions: [IconButton { objectName: "pageAction"; iconName: "delete"; text: "Delete" }]
        }
    }
    Component {
        id: plainScaffold
        CommonScaffold { title: "Plain"; width: 400; height: 400 }
    }
    Component {
        id: scrollingScaffold
        CommonScaffold {
            title: "Long"
            width: 400
            height: 400
            fabExtended: true
            Flickable {
                objectName: "bodyScroller"
                anchors.fill: parent
                contentHeight: 3000
            }
        }
    }
    Component {
        id: sheetWithActions
        AdaptiveSheetScaffold {
            title: "Edit"
            actions: [IconButton { iconName: "save"; text: "Save" }, IconButton { iconName: "undo"; text: "Undo" }]
        }
    }
    Component {
        id: sheetPlain
        AdaptiveSheetScaffold { title: "Edit"; implicitHeight: 160 }
    }
    Component {
        id: guardedScaffold
        CommonScaffold {
            id: guarded
            title: "Guarded"
            property bool allow: false
            property int asked: 0
            CommonPopScope { canClose: () => { ++guarded.asked; return guarded.allow } }
        }
    }
    Component {
        id: galleryScene
        FrameMenuGallery { anchors.fill: parent }
    }

    TestCase {
        name: "Scaffold"
        when: windowShown

        function makeNav(width) {
            const nav = createTemporaryObject(navComponent, root, { width: width, height: 700 })
            nav.resetPages([blank])
            nav.forceActiveFocus()
            return nav
        }
        function openSearchPage(nav) {
            const page = nav.push(searchPage, {}, null)
            const scaffold = findChild(nav.routeItem(page), "commonScaffold")
            tryCompare(nav.pages, "busy", false)
            return { page: page, scaffold: scaffold }
        }

        function test_closeButtonClearsThenLeavesSearch() {
            const nav = makeNav(1000)
            const p = openSearchPage(nav)
            const s = p.scaffold
            const searched = []
            s.search.connect((t) => searched.push(t))
            verify(findChild(s, "pageAction").visible)
            mouseClick(findChild(s, "searchButton"))
            verify(!findChild(s, "pageAction").visible)
            tryVerify(() => nav.model.backEntryCount(p.page) === 1)
            keyClick(Qt.Key_A); keyClick(Qt.Key_B); keyClick(Qt.Key_C)
            const close = findChild(s, "closeSearchButton")
            mouseClick(close)
            compare(s.searchField.text, "")
            verify(s.searching)
            compare(searched[searched.length - 1], "")
            const calls = searched.length
            mouseClick(close)
            verify(!s.searching)
            // Leaving calls search("") once more, also with the field already empty.
            compare(searched.length, calls + 1)
            compare(nav.model.backEntryCount(p.page), 0)
            verify(nav.model.isOpen(p.page))
        }

        function test_inactivePageLeavesSearchMode() {
            const nav = makeNav(1000)
            const p = openSearchPage(nav)
            const searched = []
            p.scaffold.search.connect((t) => searched.push(t))
            p.scaffold.enterSearch()
            tryVerify(() => nav.model.backEntryCount(p.page) === 1)
            // A page pushed over it does not end search mode.
            nav.push(blank, {}, null)
            wait(20)
            verify(p.scaffold.searching)
            nav.pop()
            tryCompare(nav.pages, "busy", false)
            p.scaffold.pageActive = false
            tryVerify(() => !p.scaffold.searching)
            compare(searched, [""])
            compare(nav.model.backEntryCount(p.page), 0)
        }

        function test_searchCutAt256Characters() {
            const nav = makeNav(1000)
            const s = openSearchPage(nav).scaffold
            s.enterSearch()
            s.searchField.text = "x".repeat(300)
            compare(s.searchField.text.length, 256)
        }

        function test_keywords() {
            const s = createTemporaryObject(plainScaffold, root)
            const updates = []
            s.keywordsUpdated.connect((k) => updates.push(k.slice()))
            s.addKeyword("a")
            s.addKeyword("b")
            s.addKeyword("a")
            tryVerify(() => updates.length > 0)
            compare(s.keywords, ["a", "b"])
            verify(findChild(s, "keyword_a") && findChild(s, "keyword_b"))
            // A keyword's chip is named by it and its delete button takes it away.
            const chip = findChild(s, "keyword_a")
            compare(chip.Accessible.name, "a")
            tryVerify(() => findChild(s, "keyword_b").x > chip.x)   // laid out side by side
            mouseClick(chip.contentItem.children[chip.contentItem.children.length - 1])
            tryVerify(() => updates[updates.length - 1].length === 1)
            compare(updates[updates.length - 1], ["b"])
            s.deleteKeyword("b")
            tryVerify(() => updates[updates.length - 1].length === 0)
            verify(!findChild(s, "keywordPanel").visible)
        }

        function test_scrollDirectionFoldsTheFloatingButton() {
            const s = createTemporaryObject(scrollingScaffold, root)
            const view = findChild(s, "bodyScroller")
            mouseDrag(view, 200, 300, 0, -200)
            verify(!s.fabExtended)
            tryCompare(view, "moving", false)
            mouseDrag(view, 200, 100, 0, 150)
            verify(s.fabExtended)
        }

        function test_noSearchButtonWithoutSearch() {
            const s = createTemporaryObject(plainScaffold, root)
            verify(!findChild(s, "searchButton").visible)
            s.isLoading = true
            const bar = findChild(s, "loadingBar")
            verify(bar.visible)
            // Along the bottom edge of the 56 px app bar.
            compare(bar.y + bar.height, 56)
        }

        function test_adaptiveFrameRules() {
            // Side sheet with actions: back arrow, the actions, no close button.
            let nav = makeNav(1000)
            let layer = nav.routeItem(nav.showSheet(sheetWithActions, {}, null))
            verify(findChild(layer, "sheetBackButton").visible)
            verify(!findChild(layer, "sheetCloseButton").visible)
            // Side sheet without actions: a close button, no back arrow.
            layer = nav.routeItem(nav.showSheet(sheetPlain, {}, null))
            verify(findChild(layer, "sheetCloseButton").visible)
            verify(!findChild(layer, "sheetBackButton").visible)
            // Page: back arrow, never a close button.
            nav = makeNav(420)
            const page = nav.showExtend(sheetWithActions, {}, null)
            compare(nav.model.kindOf(page), "mobilePage")
            const frame = nav.routeItem(page)
            verify(findChild(frame, "sheetBackButton").visible)
            verify(!findChild(frame, "sheetCloseButton").visible)
            // Bottom sheet with actions: close button, title not centred.
            layer = nav.routeItem(nav.showSheet(sheetWithActions, {}, null))
            verify(findChild(layer, "sheetCloseButton").visible)
            compare(findChild(layer, "sheetTitle").horizontalAlignment, Text.AlignLeft)
        }

        // A page that can be left shows its way out in the bar: a close button in a
        // side sheet, a back arrow on a page over another and on a page grown out of a
        // row; the first page has none. The button goes through the page's guard.
        function test_aPageThatCanBeLeftShowsItsWayOut_data() {
            return [
                { tag: "side sheet", width: 1000, open: "extend", icon: "close", name: "Close" },
                { tag: "pushed page", width: 1000, open: "push", icon: "arrow_back", name: "Back" },
                { tag: "grown out of a row", width: 420, open: "container", icon: "arrow_back", name: "Back" },
            ]
        }
        function test_aPageThatCanBeLeftShowsItsWayOut(data) {
            const nav = makeNav(data.width)
            const first = findChild(nav.routeItem(nav.currentPageRoute), "backButton")
            verify(!first || !first.visible)
            let got = "unset"
            const done = (r) => { got = r }
            const id = data.open === "extend" ? nav.showExtend(guardedScaffold, {}, done, 400, false)
                     : data.open === "push" ? nav.push(guardedScaffold, {}, done)
                     : nav.showContainer(guardedScaffold, {}, Qt.rect(0, 100, 420, 56), null, null, done)
            const frame = nav.routeItem(id)
            tryVerify(() => frame.content !== null)
            tryCompare(nav.pages, "busy", false)
            wait(350)
            const button = findChild(frame, "backButton")
            verify(button.visible)
            compare(button.iconName, data.icon)
            compare(button.Accessible.name, data.name)
            verify(button.activeFocusOnTab)
            mouseClick(button)
            compare(frame.content.asked, 1)
            verify(nav.model.isOpen(id))
            frame.content.allow = true
            mouseClick(button)
            tryVerify(() => !nav.model.isOpen(id))
            compare(got, undefined)
        }

        function walk(item, out) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.activeFocusOnTab && child.visible) out.push(child)
                walk(child, out)
            }
            return out
        }

        function test_everyFrameControlHasRoleAndName() {
            const scene = createTemporaryObject(galleryScene, root)
            tryVerify(() => scene.navigator.model.depth === 2)
            const layer = scene.navigator.routeItem(scene.navigator.model.top)
            tryCompare(layer, "shown", true)
            const controls = walk(scene, [])
            verify(controls.length > 5, "found " + controls.length)
            const missing = []
            for (const c of controls)
                if (c.Accessible.role === Accessible.NoRole || !c.Accessible.name)
                    missing.push(c.toString() + " '" + (c.text || "") + "'")
            compare(missing, [])
        }
    }
}
