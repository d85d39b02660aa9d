import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qor.L10n

ApplicationWindow {
    id: window
    width: initialWidth
    height: initialHeight
    minimumWidth: 380
    minimumHeight: 400
    visible: false
    title: "QOR"

    readonly property var routePages: ({
        "/": "pages/GatePage.qml",
        "/home": "pages/HomePage.qml",
        "/login": "pages/LoginPage.qml",
        "/register": "pages/RegisterPage.qml",
        "/reset_password": "pages/ResetPasswordPage.qml",
        "/change_password": "pages/ChangePasswordPage.qml"
    })

    // Closing is the shell's decision: hide with minimizeOnExit, else exit.
    onClosing: (close) => {
        close.accepted = false
        App.handleClose()
    }
    onXChanged: geometryTimer.restart()
    onYChanged: geometryTimer.restart()
    onWidthChanged: geometryTimer.restart()
    onHeightChanged: geometryTimer.restart()
    Timer {
        id: geometryTimer
        interval: 200
        onTriggered: App.windowGeometryChanged(window.x, window.y, window.width, window.height)
    }

    Shortcut {
        sequences: [StandardKey.Back, "Esc"]
        onActivated: App.handleBack()
    }

    StackView {
        id: stack
        anchors.fill: parent
        function follow() {
            const routes = App.navigator.stack
            stack.clear(StackView.Immediate)
            for (let i = 0; i < routes.length; ++i)
                stack.push(Qt.resolvedUrl(window.routePages[routes[i]]), {}, StackView.Immediate)
        }
        Component.onCompleted: follow()
        Connections {
            target: App.navigator
            function onStackChanged() { Qt.callLater(stack.follow) }
        }
    }

    // Transient notices of the status manager.
    Rectangle {
        id: notice
        property alias text: noticeText.text
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 48, noticeText.implicitWidth + 32)
        height: noticeText.implicitHeight + 20
        radius: 8
        color: "#323232"
        visible: noticeTimer.running
        Label { id: noticeText; anchors.centerIn: parent; color: "white"; wrapMode: Text.Wrap }
        Timer { id: noticeTimer; interval: 3000 }
    }

    Dialog {
        id: messageDialog
        property int requestId: 0
        property bool cancelable: true
        property alias message: messageText.text
        property alias confirmText: confirmButton.text
        anchors.centerIn: parent
        width: 300
        modal: true
        ScrollView {
            implicitHeight: Math.min(200, messageText.implicitHeight)
            width: parent.width
            TextEdit { id: messageText; readOnly: true; selectByMouse: true; wrapMode: Text.Wrap; width: 260 }
        }
        footer: DialogButtonBox {
            // Cancel answers false; closing the dialog any other way answers nothing.
            Button {
                text: L10n.t.cancel
                visible: messageDialog.cancelable
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: { App.presenter.answerMessage(messageDialog.requestId, false); messageDialog.close() }
            }
            Button { id: confirmButton; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: App.presenter.answerMessage(requestId, true)
        onRejected: App.presenter.answerMessage(requestId, undefined)
    }

    BusyIndicator { anchors.centerIn: parent; running: App.presenter.loading; visible: running }

    Connections {
        target: App.presenter
        function onNoticeRequested(text) { notice.text = text; noticeTimer.restart() }
        function onMessageRequested(id, title, text, confirmText, cancelable) {
            messageDialog.requestId = id
            messageDialog.title = title
            messageDialog.message = text
            messageDialog.confirmText = confirmText
            messageDialog.cancelable = cancelable
            messageDialog.open()
        }
    }
}
