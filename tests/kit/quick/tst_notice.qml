import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility
import Qor.KitTest

Item {
    id: root
    width: 800
    height: 500

    Component {
        id: stageComponent
        Item {
            anchors.fill: parent
            property alias notice: notice
            property alias other: other
            KitButton { id: other; text: "Other" }
            KitNotice { id: notice }
        }
    }

    TestCase {
        name: "KitNotice"
        when: windowShown

        // A stage whose notice times out quickly, and a record of how notices ended.
        function make() {
            const stage = createTemporaryObject(stageComponent, root)
            findChild(stage.notice, "noticeTimer").interval = 150
            const ends = []
            return { stage: stage, notice: stage.notice, ends: ends, onClosed: (byAction) => ends.push(byAction) }
        }

        function test_plainNoticeShowsItsTextAndGoesAfterItsTime() {
            const s = make()
            s.notice.show("Copied")
            verify(s.notice.visible)
            compare(AccessibilityProbe.role(s.notice), Accessible.AlertMessage)
            compare(AccessibilityProbe.name(s.notice), "Copied")
            verify(!s.notice.actionButton.visible)
            verify(!s.notice.closeButton.visible)
            tryCompare(s.notice, "visible", false)
        }

        function test_theActionEndsTheNoticeWithTrueOnce_data() {
            return [
                { tag: "click", press: (s) => mouseClick(s.notice.actionButton) },
                { tag: "press action", press: (s) => verify(AccessibilityProbe.press(s.notice.actionButton)) },
                { tag: "keyboard", press: (s) => { s.notice.actionButton.forceActiveFocus(); keyClick(Qt.Key_Return) } },
            ]
        }
        function test_theActionEndsTheNoticeWithTrueOnce(data) {
            const s = make()
            s.notice.present("Failed to get messages", "Retry", true, false, s.onClosed)
            waitForRendering(s.notice)
            const action = s.notice.actionButton
            verify(action.visible)
            compare(AccessibilityProbe.role(action), Accessible.Button)
            compare(AccessibilityProbe.name(action), "Retry")
            data.press(s)
            compare(s.ends, [true])
            verify(!s.notice.visible)
            s.notice.dismiss()
            compare(s.ends, [true])
        }

        function test_stickyStaysUntilClosed_data() {
            return [
                { tag: "close button", close: (s) => mouseClick(s.notice.closeButton) },
                { tag: "close press action", close: (s) => verify(AccessibilityProbe.press(s.notice.closeButton)) },
                { tag: "Esc with the focus on it", close: (s) => { s.notice.actionButton.forceActiveFocus(); keyClick(Qt.Key_Escape) } },
            ]
        }
        function test_stickyStaysUntilClosed(data) {
            const s = make()
            s.notice.present("New version available", "Update", true, false, s.onClosed)
            waitForRendering(s.notice)
            verify(s.notice.closeButton.visible)
            compare(AccessibilityProbe.name(s.notice.closeButton), "Close")
            wait(400)
            verify(s.notice.visible)
            data.close(s)
            compare(s.ends, [false])
            verify(!s.notice.visible)
        }

        function test_aGoodOutcomeIsGreenAndMayTakeItsOwnTime() {
            const stage = createTemporaryObject(stageComponent, root)
            const notice = stage.notice
            const timer = findChild(notice, "noticeTimer")
            notice.show("Copied")
            compare(timer.interval, 3000)
            notice.present("Refresh successful", "", false, false, null, true, 1000)
            verify(notice.success)
            compare(timer.interval, 1000)
            verify(Qt.colorEqual(notice._ink, "#FFFFFF"))
            // An error wins over the green; the next plain notice has the usual time.
            notice.present("Refresh failed", "", false, true, null, true, 2000)
            verify(!notice.success)
            compare(timer.interval, 2000)
            notice.show("Copied")
            verify(!notice.success)
            compare(timer.interval, 3000)
        }

        function test_aTimedNoticeEndsWithFalse() {
            const s = make()
            s.notice.present("Copied", "Undo", false, false, s.onClosed)
            tryCompare(s.notice, "visible", false)
            compare(s.ends, [false])
        }

        function test_aTimedNoticeWaitsWhileItHasTheFocus() {
            const s = make()
            s.notice.present("Copied", "Undo", false, false, s.onClosed)
            s.notice.actionButton.forceActiveFocus()
            wait(400)
            verify(s.notice.visible)
            s.stage.other.forceActiveFocus()
            tryCompare(s.notice, "visible", false)
            compare(s.ends, [false])
        }

        function test_theNextNoticeReplacesTheShownOne() {
            const s = make()
            const second = []
            s.notice.present("Connection failed", "Retry", true, true, s.onClosed)
            s.notice.present("Copied", "Undo", true, false, (byAction) => second.push(byAction))
            compare(s.ends, [false])
            compare(s.notice.text, "Copied")
            verify(!s.notice.error)
            waitForRendering(s.notice)
            mouseClick(s.notice.actionButton)
            compare(second, [true])
            compare(s.ends, [false])
        }

        function test_errorNoticeTakesTheErrorColours() {
            const s = make()
            s.notice.present("Failed", "", true, true, null)
            const label = findChild(s.notice, "noticeText")
            compare(label.color, Theme.colors.onErrorContainer)
            s.notice.present("Copied", "", true, false, null)
            compare(label.color, Theme.colors.onInverseSurface)
        }

        function test_tabReachesTheActionAndTheCloseButton() {
            const s = make()
            s.notice.present("New version available", "Update", true, false, s.onClosed)
            s.stage.other.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(s.notice.actionButton.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(s.notice.closeButton.activeFocus)
            keyClick(Qt.Key_Space)
            compare(s.ends, [false])
        }
    }
}
