import QtQuick
import Qor.Kit

// The base of every route's visual: its place in the navigator, its open value t
// (0 hidden, 1 shown) and how it closes. The content is made from a component with
// the caller's properties once the route exists.
FocusScope {
    id: route
    readonly property bool kitRoute: true
    property int routeId: -1
    property var navigator
    property Component contentComponent
    property var contentProps: ({})
    property string sheetType: ""
    property bool dismissible: true
    property int openDuration: 200
    property int closeDuration: 200
    property var openEasing: Easing.Linear
    property real t: 0
    property bool leaving: false
    // The way in has finished.
    property bool shown: false
    readonly property var content: _content
    property var _content: null
    // Where the content goes; the layers put it inside their own frame.
    property Item contentParent: route
    // The content takes the whole of contentParent.
    property bool fillContent: false

    signal gone()

    function closeRoute(value, hasValue) {
        if (!navigator)
            return
        if (hasValue)
            navigator.model.close(routeId, value)
        else
            navigator.model.closeNone(routeId)
    }

    // Back on this route, as the Back key does: its page's layers and guard first. The
    // barrier around the route and the close and back buttons of its frame use it.
    function goBack() {
        if (navigator && !leaving)
            navigator.barrierBack(routeId)
    }

    // The route was closed: play the way out, then go.
    function leave() {
        if (leaving)
            return
        leaving = true
        shown = false
        enter.stop()
        exit.from = t
        exit.start()
    }

    function _make() {
        if (!contentComponent || _content)
            return
        _content = contentComponent.createObject(contentParent, contentProps || {})
        if (_content === null)
            console.warn("route content failed:", contentComponent.errorString())
        else if (fillContent)
            _content.anchors.fill = contentParent
    }

    Component.onCompleted: {
        _make()
        enter.start()
        route.forceActiveFocus()
    }

    NumberAnimation {
        id: enter
        target: route
        property: "t"
        from: 0
        to: 1
        duration: route.openDuration
        easing.type: route.openEasing
        onFinished: route.shown = !route.leaving
    }
    NumberAnimation {
        id: exit
        target: route
        property: "t"
        to: 0
        duration: route.closeDuration
        easing.type: route.openEasing
        onFinished: {
            route.gone()
            route.destroy()
        }
    }
}
