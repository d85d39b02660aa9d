import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 300
    height: 300

    Component {
        id: boxComponent
        ScrollToEndBox {
            id: box
            width: 200
            height: 100
            property var rows: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
            property int cancels: 0
            property real rowHeight: 30
            property alias list: view
            dataSource: rows
            controller: view
            onCancelToEnd: cancels += 1
            KitListView {
                id: view
                anchors.fill: parent
                model: box.rows
                delegate: Rectangle { width: 200; height: box.rowHeight }
            }
        }
    }

    Component {
        id: listComponent
        KitListView {
            width: 100
            height: 100
            model: 50
            delegate: Rectangle { width: 100; height: 30 }
        }
    }
    Component {
        id: flickComponent
        KitFlickable { width: 100; height: 100; contentWidth: 100; contentHeight: 600 }
    }

    TestCase {
        name: "ScrollToEndBox"
        when: windowShown

        function atEnd(box) {
            const v = box.list
            return Math.abs(v.contentY - (v.originY + v.contentHeight - v.height)) < 1
        }

        function test_followsAppendedItems() {
            const box = createTemporaryObject(boxComponent, root, { enable: true })
            compare(box.list.contentY, 0)   // nothing moves at creation
            box.rows = box.rows.concat([11])
            tryVerify(() => atEnd(box), 1000)
            compare(box.cancels, 0)
        }

        function test_equalListDoesNotMove() {
            const box = createTemporaryObject(boxComponent, root, { enable: true })
            box.rows = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
            wait(300)
            compare(box.list.contentY, 0)
        }

        function test_turningOnMovesEvenWithoutChange() {
            const box = createTemporaryObject(boxComponent, root, { enable: false })
            box.rows = box.rows.concat([11])
            wait(200)
            compare(box.list.contentY, 0)
            box.enable = true
            verify(box.fastMove)
            tryVerify(() => atEnd(box) && !box.fastMove, 1000)
        }

        function test_userScrollCancelsUnlessFast() {
            const box = createTemporaryObject(boxComponent, root, { enable: false })
            mouseDrag(box.list, 100, 80, 0, -60)
            tryVerify(() => box.cancels > 0, 1000)   // with enable off, a user scroll still reports
            const before = box.cancels
            box.enable = true                        // a fast move: user scrolls do not cancel
            box.list.movementStarted()
            compare(box.cancels, before)
            tryVerify(() => !box.fastMove, 1000)
            box.rows = box.rows.concat([11, 12])     // a normal move: they do
            box.list.movementStarted()
            verify(box.cancels > before)
        }

        function barOf(view) {
            for (let i = 0; i < view.children.length; ++i)
                if (view.children[i].policy !== undefined && view.children[i].minimumSize !== undefined)
                    return view.children[i]
            return null
        }

        function test_onlyVerticalListsShowTheBar() {
            const vertical = createTemporaryObject(listComponent, root)
            verify(barOf(vertical).visible)
            compare(barOf(vertical).implicitWidth, 6 + 4)   // 6 px thumb in 2 px padding
            const horizontal = createTemporaryObject(listComponent, root, { orientation: ListView.Horizontal })
            verify(!barOf(horizontal).visible)
            const hidden = createTemporaryObject(listComponent, root, { hiddenBar: true })
            verify(!barOf(hidden).visible)
        }

        function test_mouseDragScrollsTheList() {
            const box = createTemporaryObject(boxComponent, root, { enable: false })
            mouseDrag(box.list, 100, 90, 0, -70)
            tryVerify(() => box.list.contentY > 20, 1000)
        }

        function test_shrunkContentJumpsToTheNewEnd() {
            const view = createTemporaryObject(flickComponent, root)
            view.contentY = 400
            view.contentHeight = 150
            compare(view.contentY, 50)   // at once, no spring back from 400
        }
    }
}
