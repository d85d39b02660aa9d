import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: navComponent
        Navigator { anchors.fill: undefined }
    }
    Component {
        id: plainPage
        Rectangle { color: "transparent"; property string tag: "" }
    }
    Component {
        id: sheetContent
        AdaptiveSheetScaffold {
            title: "Sheet"
            implicitHeight: 200
            Rectangle { objectName: "sheetBody"; width: parent.width; height: 120; color: "transparent" }
        }
    }
    Component {
        id: dialogContent
        CommonDialog {
            title: "Dialog"
            KitText { text: "body" }
        }
    }
    Component {
        id: layerComponent
        BackLayerScope {}
    }

    TestCase {
        name: "Navigator"
        when: windowShown

        function makeNav(width) {
            const nav = createTemporaryObject(navComponent, root, { width: width, height: 700 })
            nav.resetPages([plainPage])
            nav.forceActiveFocus()
            return nav
        }

        function test_pushAtTheMobileEdgeChoosesTheForm_data() {
            return [
                { tag: "600 is mobile", width: 600, page: "mobilePage", sheet: "bottomSheet" },
                { tag: "601 is desktop", width: 601, page: "desktopPage", sheet: "sideSheet" },
            ]
        }
        function test_pushAtTheMobileEdgeChoosesTheForm(data) {
            const nav = makeNav(data.width)
            const page = nav.push(plainPage, {}, null)
            compare(nav.model.kindOf(page), data.page)
            const sheet = nav.showSheet(sheetContent, {}, null)
            compare(nav.model.kindOf(sheet), data.sheet)
            // showExtend pushes a page on mobile, a side sheet wider.
            const extend = nav.showExtend(plainPage, {}, null, 450, false)
            compare(nav.model.kindOf(extend), data.width <= 600 ? "mobilePage" : "sideSheet")
        }

        function test_routeReturnsItsValueOrNone() {
            const nav = makeNav(1000)
            let got = "unset"
            nav.push(plainPage, {}, (r) => { got = r })
            tryCompare(nav, "pageDepth", 2)
            nav.pop(5)
            compare(got, 5)
            got = "unset"
            nav.push(plainPage, {}, (r) => { got = r })
            keyClick(Qt.Key_Escape)
            compare(got, undefined)
            tryCompare(nav, "pageDepth", 1)
            // A sheet closed by its own button closes without a value.
            got = "unset"
            const sheet = nav.showSheet(sheetContent, {}, (r) => { got = r })
            const layer = nav.routeItem(sheet)
            tryCompare(layer, "shown", true)
            const close = findChild(layer, "sheetCloseButton")
            verify(close && close.visible)
            mouseClick(close)
            compare(got, undefined)
            verify(!nav.model.isOpen(sheet))
        }

        function test_layerPlacedAndRemovedInOneTurnRegistersNothing() {
            const nav = makeNav(1000)
            const page = nav.push(plainPage, {}, null)
            let removed = 0
            const layer = layerComponent.createObject(root, { navigator: nav.model, routeId: page })
            layer.removed.connect(() => ++removed)
            layer.destroy()
            wait(20)
            compare(nav.model.backEntryCount(page), 0)
            compare(removed, 0)
            // Left in place, it registers after the turn.
            const kept = createTemporaryObject(layerComponent, root, { navigator: nav.model, routeId: page })
            compare(nav.model.backEntryCount(page), 0)
            tryCompare(kept, "registered", true)
            compare(nav.model.backEntryCount(page), 1)
        }

        function test_escapeClosesDialogThenSheetThenLayerThenPage() {
            const nav = makeNav(1000)
            const page = nav.push(plainPage, {}, null)
            let layerRemoved = 0
            const layer = createTemporaryObject(layerComponent, root, { navigator: nav.model, routeId: page })
            layer.removed.connect(() => ++layerRemoved)
            tryCompare(layer, "registered", true)
            const sheet = nav.showSheet(sheetContent, {}, null)
            const dialog = nav.showDialog(dialogContent, {}, true, null)

            keyClick(Qt.Key_Escape)
            verify(!nav.model.isOpen(dialog))
            verify(nav.model.isOpen(sheet))
            keyClick(Qt.Key_Escape)
            verify(!nav.model.isOpen(sheet))
            verify(nav.model.isOpen(page))
            compare(layerRemoved, 0)
            keyClick(Qt.Key_Back)
            compare(layerRemoved, 1)
            verify(nav.model.isOpen(page))
            keyClick(Qt.Key_Escape)
            verify(!nav.model.isOpen(page))
            // Only the shell's page is left: Back is the shell's to answer.
            let asked = 0
            nav.popRequested.connect(() => ++asked)
            keyClick(Qt.Key_Escape)
            compare(asked, 1)
            verify(nav.model.isOpen(nav.currentPageRoute))
        }

        function test_sideSheetGeometryWhileSliding() {
            const nav = makeNav(1000)
            const id = nav.showExtend(sheetContent, {}, null, 450, false)
            const layer = nav.routeItem(id)
            const panel = findChild(layer, "sideSheetPanel")
            tryCompare(layer, "shown", true)
            compare(panel.width, 450)
            compare(panel.x, 550)
            compare(panel.height, 700)
            layer.t = 0
            compare(panel.x, 1000)
            layer.t = 0.5
            // Decelerating: more than half of the way in at half time.
            compare(panel.x, FrameRules.sideSheetX(1000, 450, 0.5))
            verify(panel.x < 775 && panel.x > 550, "mid-slide x " + panel.x)
            // The default is at most 360 wide.
            const other = nav.routeItem(nav.showSheet(sheetContent, {}, null))
            tryCompare(other, "shown", true)
            compare(findChild(other, "sideSheetPanel").width, 360)
        }

        // The frame is laid out at the width of the panel the opener asked for, and its
        // body with it; at mobile width it takes the whole width.
        function test_sheetFrameTakesTheOpenersWidth_data() {
            return [
                { tag: "side sheet 450", navWidth: 1000, maxWidth: 450, width: 450 },
                { tag: "side sheet 600", navWidth: 1000, maxWidth: 600, width: 600 },
                { tag: "side sheet default", navWidth: 1000, maxWidth: 0, width: 360 },
                { tag: "narrower window than asked", navWidth: 620, maxWidth: 1200, width: 620 },
                { tag: "bottom sheet at mobile width", navWidth: 420, maxWidth: -1, width: 420 },
            ]
        }
        function test_sheetFrameTakesTheOpenersWidth(data) {
            const nav = makeNav(data.navWidth)
            const layer = nav.routeItem(data.maxWidth < 0 ? nav.showSheet(sheetContent, {}, null)
                                                          : nav.showExtend(sheetContent, {}, null, data.maxWidth, false))
            tryCompare(layer, "shown", true)
            const frame = findChild(layer, "adaptiveSheetScaffold")
            verify(frame)
            compare(frame.width, data.width)
            compare(frame.implicitWidth, data.width)
            compare(findChild(frame, "sheetBody").width, data.width)
        }

        function test_bottomSheetKeepsItsOwnHeight() {
            const nav = makeNav(420)
            const id = nav.showSheet(sheetContent, {}, null)
            const layer = nav.routeItem(id)
            tryCompare(layer, "shown", true)
            const sheet = findChild(layer, "bottomSheet")
            verify(sheet.height < 700 * 9 / 16 + 1)
            fuzzyCompare(sheet.y + sheet.height, 700, 0.01)
            verify(findChild(layer, "dragHandle").visible)
            const title = findChild(layer, "sheetTitle")
            compare(title.horizontalAlignment, Text.AlignHCenter)
        }

        function test_barrierClosesOnlyDismissibleDialogs() {
            const nav = makeNav(1000)
            let got = "unset"
            const fixed = nav.showDialog(dialogContent, {}, false, (r) => { got = r })
            const layer = nav.routeItem(fixed)
            tryCompare(layer, "shown", true)
            mouseClick(findChild(layer, "dialogBarrier"), 5, 5)
            verify(nav.model.isOpen(fixed))
            keyClick(Qt.Key_Escape)
            verify(nav.model.isOpen(fixed))
            compare(got, "unset")
            nav.model.close(fixed, "answered")
            compare(got, "answered")

            const loose = nav.showDialog(dialogContent, {}, true, (r) => { got = r })
            tryCompare(nav.routeItem(loose), "shown", true)
            // A press inside the dialog does not close it.
            mouseClick(findChild(nav.routeItem(loose), "dialogBox"))
            verify(nav.model.isOpen(loose))
            mouseClick(findChild(nav.routeItem(loose), "dialogBarrier"), 5, 5)
            verify(!nav.model.isOpen(loose))
            compare(got, undefined)
        }

        // A tap on the barrier is Back: the page's guard decides, as for the Back key.
        function test_aBarrierTapAsksThePageGuard_data() {
            return [
                { tag: "side sheet", width: 1000, open: "extend", barrier: "sideSheetBarrier" },
                { tag: "bottom sheet", width: 420, open: "sheet", barrier: "bottomSheetBarrier" },
                { tag: "dialog", width: 1000, open: "dialog", barrier: "dialogBarrier" },
            ]
        }
        function test_aBarrierTapAsksThePageGuard(data) {
            const nav = makeNav(data.width)
            let got = "unset"
            const done = (r) => { got = r }
            const id = data.open === "extend" ? nav.showExtend(guardedSheet, {}, done, 400, false)
                     : data.open === "sheet" ? nav.showSheet(guardedSheet, {}, done)
                     : nav.showDialog(guardedSheet, {}, true, done)
            const layer = nav.routeItem(id)
            tryCompare(layer, "shown", true)
            const content = layer.content
            const barrier = findChild(layer, data.barrier)
            mouseClick(barrier, 5, 5)
            compare(content.asked, 1)
            verify(nav.model.isOpen(id))
            content.allow = true
            mouseClick(barrier, 5, 5)
            compare(content.asked, 2)
            verify(!nav.model.isOpen(id))
            compare(got, undefined)
        }

        // A drag down the bottom sheet: let go short of half its height it settles
        // back, past it the sheet is Back (its page is asked first).
        function test_bottomSheetClosesOnADownwardDrag() {
            const nav = makeNav(420)
            const id = nav.showSheet(guardedSheet, {}, null)
            const layer = nav.routeItem(id)
            tryCompare(layer, "shown", true)
            layer.content.allow = true
            const sheet = findChild(layer, "bottomSheet")
            const restY = sheet.y
            const x = sheet.width / 2
            mouseDrag(sheet, x, 20, 0, sheet.height * 0.25, Qt.LeftButton, Qt.NoModifier, 1000)
            tryCompare(layer, "dragOffset", 0)
            verify(nav.model.isOpen(id))
            compare(sheet.y, restY)
            mouseDrag(sheet, x, 20, 0, sheet.height * 0.75, Qt.LeftButton, Qt.NoModifier, 1000)
            tryVerify(() => !nav.model.isOpen(id))
            compare(layer.content.asked, 1)
        }

        function test_popScopeIsAskedOnlyWithoutLayers() {
            const nav = makeNav(1000)
            let got = "unset"
            const page = nav.push(guardedPage, {}, (r) => { got = r })
            const content = nav.routeItem(page).content
            keyClick(Qt.Key_Escape)
            compare(content.asked, 1)
            verify(nav.model.isOpen(page))
            // With a layer open, Back closes the layer and does not ask.
            const layer = createTemporaryObject(layerComponent, root, { navigator: nav.model, routeId: page })
            tryCompare(layer, "registered", true)
            keyClick(Qt.Key_Escape)
            compare(content.asked, 1)
            compare(nav.model.backEntryCount(page), 0)
            content.allow = true
            keyClick(Qt.Key_Escape)
            compare(content.asked, 2)
            verify(!nav.model.isOpen(page))
            compare(got, undefined)
        }

        function test_replacedPagesGoBelowAnOpenDialog() {
            const nav = makeNav(1000)
            let got = "unset"
            const dialog = nav.showDialog(dialogContent, {}, true, (r) => { got = r })
            nav.resetPages([plainPage, plainPage])
            verify(nav.model.isOpen(dialog))
            compare(nav.model.top, dialog)
            compare(nav.pageDepth, 2)
            keyClick(Qt.Key_Escape)
            verify(!nav.model.isOpen(dialog))
            compare(got, undefined)
        }

        function test_searchModeIsALayerBackClosesFirst() {
            const nav = makeNav(1000)
            let searched = []
            const page = nav.push(searchPage, {}, null)
            const scaffold = findChild(nav.routeItem(page), "commonScaffold")
            verify(scaffold)
            scaffold.search.connect((t) => searched.push(t))
            tryCompare(nav.pages, "busy", false)
            mouseClick(findChild(scaffold, "searchButton"))
            verify(scaffold.searching)
            compare(searched.length, 0)
            tryCompare(nav.model, "depth", 2)
            tryVerify(() => nav.model.backEntryCount(page) === 1)
            keyClick(Qt.Key_A)
            compare(searched, ["a"])
            keyClick(Qt.Key_Escape)
            verify(!scaffold.searching)
            compare(searched, ["a", ""])
            verify(nav.model.isOpen(page))
            keyClick(Qt.Key_Escape)
            verify(!nav.model.isOpen(page))
        }
    }

    Component {
        id: guardedPage
        Item {
            property bool allow: false
            property int asked: 0
            CommonPopScope {
                objectName: "guard"
                canClose: () => { ++parent.asked; return parent.allow }
            }
        }
    }

    Component {
        id: guardedSheet
        Item {
            implicitWidth: 300
            implicitHeight: 300
            property bool allow: false
            property int asked: 0
            CommonPopScope {
                canClose: () => { ++parent.asked; return parent.allow }
            }
        }
    }

    Component {
        id: searchPage
        CommonScaffold {
            title: "Logs"
            searchEnabled: true
        }
    }
}
