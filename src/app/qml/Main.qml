import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n

T.ApplicationWindow {
    id: window
    width: initialWidth
    height: initialHeight
    minimumWidth: 380
    minimumHeight: 400
    visible: false
    title: "QOR"
    color: Theme.colors.surface
    // The route of the front page placed last (the start-up benchmark waits for it).
    property string shownRoute

    readonly property var routePages: ({
        "/": "qrc:/qt/qml/Qor/Account/qml/GatePage.qml",
        "/home": "qrc:/qt/qml/Qor/Home/qml/HomePage.qml",
        "/login": "qrc:/qt/qml/Qor/Account/qml/LoginPage.qml",
        "/register": "qrc:/qt/qml/Qor/Account/qml/RegisterPage.qml",
        "/reset_password": "qrc:/qt/qml/Qor/Account/qml/ResetPasswordPage.qml",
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

    // The root routes follow the shell's navigator. Back closes the navigator's top
    // layer (dialog, sheet, a page's temporary mode) first; on a root page it is the
    // shell's (pop, or close like the window).
    Navigator {
        id: nav
        anchors.fill: parent
        focus: true
        function follow() {
            const routes = App.navigator.stack
            const pages = []
            for (let i = 0; i < routes.length; ++i)
                pages.push(Qt.createComponent(Qt.resolvedUrl(window.routePages[routes[i]])))
            nav.resetPages(pages)
            window.shownRoute = routes.length > 0 ? routes[routes.length - 1] : ""
        }
        Component.onCompleted: follow()
        onPopRequested: App.handleBack()
        onBackUnhandled: App.handleBack()
        Connections {
            target: App.navigator
            function onStackChanged() { Qt.callLater(nav.follow) }
        }
    }

    // Back wherever the focus is.
    Shortcut {
        sequences: [StandardKey.Back, "Esc"]
        onActivated: nav.back()
    }

    KitNotice { id: notice }

    Component {
        id: messageDialog
        MessageDialog {}
    }

    CommonCircleLoading {
        anchors.centerIn: parent
        visible: App.presenter.loading
        z: 50
    }

    Connections {
        target: App.presenter
        function onNoticeRequested(text) { notice.show(text) }
        function onMessageRequested(id, title, text, confirmText, cancelable) {
            nav.showDialog(messageDialog, { title: title, message: text, confirmText: confirmText,
                                            cancelable: cancelable }, true,
                           (answer) => App.presenter.answerMessage(id, answer), true)
        }
        function onDialogRequested(id, view, dismissible, filter) {
            const component = Qt.createComponent(view)
            if (component.status !== Component.Ready) {
                console.warn("dialog view failed:", component.errorString())
                App.presenter.closeDialog(id, undefined)
                return
            }
            nav.showDialog(component, {}, dismissible, (result) => App.presenter.closeDialog(id, result), filter)
        }
    }
}
