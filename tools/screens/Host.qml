import QtQuick
import Qor.Kit
import Qor.View

// The window a screenshot is taken of. Like the application's window it holds a kit
// navigator that follows the root navigator's routes, each page made from the page
// directory, and shows what the presenter asks for (notices, message dialogs,
// modal views, the loading mask), so pages open their sheets, dialogs and menus on
// it as they do in the application. An entry with a QML file of its own (a gallery)
// is its only page.
Window {
    id: window
    color: Theme.colors.surface
    // The entry's own page; empty: the root navigator's routes.
    property url source
    readonly property string sourceText: String(source)
    // False: the routes present when the window is made stay, whatever comes later.
    property bool followRoutes: true
    // Why a page could not be made; empty while every page could.
    property string loadError
    readonly property alias navigator: nav
    readonly property int pageCount: nav.pageDepth
    // A sheet, dialog or menu is open over the front page.
    readonly property bool layerOpen: nav.model.top !== nav.model.topPage

    // A sheet made from the QML at url, opened as a page opens one.
    function showSheet(url) {
        const c = Qt.createComponent(url)
        if (c.status !== Component.Ready) {
            loadError = c.errorString()
            return false
        }
        nav.showSheet(c, {}, null)
        return true
    }
    // A dialog made from the QML at url with props, opened as a page opens one
    // (not closed by a tap outside).
    function showDialog(url, props) {
        const c = Qt.createComponent(url)
        if (c.status !== Component.Ready) {
            loadError = c.errorString()
            return false
        }
        nav.showDialog(c, props, false, null)
        return true
    }
    // A whole page made from the QML at url, opened as a page opens one with
    // showExtend: pushed up to width 600, else a side sheet of maxWidth.
    function showExtend(url, maxWidth) {
        const c = Qt.createComponent(url)
        if (c.status !== Component.Ready) {
            loadError = c.errorString()
            return false
        }
        nav.showExtend(c, {}, null, maxWidth, true)
        return true
    }
    // Opens a page of the directory from the front page, as a page opens another.
    function openPage(id, props) {
        const front = nav.routeItem(nav.currentPageRoute)
        return AppContext.open(front ? front : nav, id, props)
    }
    // Closes every sheet, dialog and menu that a tap outside would close, newest
    // first, so that whoever waits for one gets its answer (none) before the window goes.
    function closeLayers() {
        for (let i = 0; i < 20 && window.layerOpen; ++i) {
            if (!nav.model.dismissTop())
                break
        }
    }

    Navigator {
        id: nav
        objectName: "screensNavigator"
        anchors.fill: parent
        focus: true
        property var _components: ({})
        function componentFor(url) {
            const key = String(url)
            let c = _components[key]
            if (!c) {
                c = Qt.createComponent(url)
                if (c.status === Component.Error)
                    window.loadError = c.errorString()
                _components[key] = c
            }
            return c
        }
        function follow() {
            if (window.sourceText !== "") {
                nav.followPages([{ key: window.sourceText, component: componentFor(window.source) }])
                return
            }
            if (!AppContext.navigator)
                return
            const routes = AppContext.navigator.stack
            const entries = []
            for (let i = 0; i < routes.length; ++i) {
                const url = AppContext.routeUrl(routes[i])
                if (String(url) === "") {
                    window.loadError = "no page for route " + routes[i]
                    return
                }
                entries.push({ key: routes[i], component: componentFor(url) })
            }
            nav.followPages(entries)
        }
        Component.onCompleted: follow()
        Connections {
            target: AppContext.navigator
            enabled: window.followRoutes && window.sourceText === ""
            // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
            function onStackChanged() { Qt.callLater(nav.follow) } // qmllint disable type
        }
    }

    KitNotice { id: notice }

    Component {
        id: messageDialog
        MessageDialog {}
    }

    CommonCircleLoading {
        anchors.centerIn: parent
        visible: AppContext.presenter !== null && AppContext.presenter.loading
        z: 50
    }

    Connections {
        target: AppContext.presenter
        function onNoticeRequested(text) { notice.show(text) }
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
