import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n
import Qor.View

T.ApplicationWindow {
    id: window
    width: AppContext.window.initialWidth
    height: AppContext.window.initialHeight
    minimumWidth: 380
    minimumHeight: 400
    visible: false
    title: L10n.t.appName
    color: Theme.colors.surface
    // The route of the front page placed last (the start-up benchmark waits for it).
    property string shownRoute

    // Closing is the shell's decision: hide with minimizeOnExit, else exit.
    onClosing: (close) => {
        close.accepted = false
        AppContext.window.handleClose()
    }
    onXChanged: geometryTimer.restart()
    onYChanged: geometryTimer.restart()
    onWidthChanged: geometryTimer.restart()
    onHeightChanged: geometryTimer.restart()
    Timer {
        id: geometryTimer
        interval: 200
        onTriggered: AppContext.window.windowGeometryChanged(window.x, window.y, window.width, window.height)
    }

    // The root routes follow the shell's navigator, each page made from the page
    // directory; the pages both stacks share stay as they are. Back closes the
    // navigator's top layer (dialog, sheet, a page's temporary mode) first; on a root
    // page it is the shell's (pop, or close like the window).
    Navigator {
        id: nav
        objectName: "rootNavigator"
        anchors.fill: parent
        focus: true
        property var _components: ({})
        function componentFor(route) {
            let c = _components[route]
            if (!c) {
                c = Qt.createComponent(AppContext.routeUrl(route))
                if (c.status === Component.Error)
                    console.warn("page of", route, "failed:", c.errorString())
                _components[route] = c
            }
            return c
        }
        function follow() {
            const routes = AppContext.navigator.stack
            const entries = []
            for (let i = 0; i < routes.length; ++i)
                entries.push({ key: routes[i], component: componentFor(routes[i]) })
            nav.followPages(entries)
            window.shownRoute = routes.length > 0 ? routes[routes.length - 1] : ""
        }
        Component.onCompleted: follow()
        onPopRequested: AppContext.window.handleBack()
        onBackUnhandled: AppContext.window.handleBack()
        Connections {
            target: AppContext.navigator
            // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
            function onStackChanged() { Qt.callLater(nav.follow) } // qmllint disable type
        }
    }

    // Back wherever the focus is.
    Shortcut {
        // StandardKey is QtQuick's, but Qt 6.4's linter does not find it.
        sequences: [StandardKey.Back, "Esc"] // qmllint disable unqualified
        onActivated: nav.back()
    }

    KitNotice { id: notice }

    Component {
        id: messageDialog
        MessageDialog {}
    }

    // A loading with a text waits on the user's own request: the window takes no
    // press meanwhile (a press outside does not end it).
    MouseArea {
        anchors.fill: parent
        z: 50
        visible: loadingText.text !== "" && AppContext.presenter.loading // qmllint disable unqualified
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    Column {
        anchors.centerIn: parent
        visible: AppContext.presenter !== null && AppContext.presenter.loading
        spacing: Theme.gapM
        z: 51
        CommonCircleLoading {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        KitText {
            id: loadingText
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text !== ""
            text: AppContext.presenter !== null ? AppContext.presenter.loadingText : ""
            font: Theme.bodyLarge
            color: Theme.colors.onSurface
        }
    }

    Connections {
        target: AppContext.presenter
        function onNoticeRequested(text) { notice.show(text) }
        function onFullNoticeRequested(id, text, actionLabel, sticky, error, success, durationMs) {
            notice.present(text, actionLabel, sticky, error, (pressed) => AppContext.presenter.answerNotice(id, pressed),
                           success, durationMs)
        }
        function onMessageRequested(id, title, text, confirmText, cancelable) {
            nav.showDialog(messageDialog, { title: title, message: text, confirmText: confirmText,
                                            cancelable: cancelable }, true,
                           (answer) => AppContext.presenter.answerMessage(id, answer), true)
        }
        function onDialogRequested(id, view, dismissible, filter) {
            const component = Qt.createComponent(view)
            if (component.status !== Component.Ready) {
                console.warn("dialog view failed:", component.errorString())
                AppContext.presenter.closeDialog(id, undefined)
                return
            }
            nav.showDialog(component, {}, dismissible, (result) => AppContext.presenter.closeDialog(id, result), filter)
        }
    }
}
