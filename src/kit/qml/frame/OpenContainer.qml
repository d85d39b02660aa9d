import QtQuick
import Qor.Kit
import "Routes.js" as Routes

// A closed element (a list row) that opens a page by growing into it. While the page
// is open or the transition runs, the element keeps its place, hidden. closed() carries
// the value the page closed with, undefined when it went by Back.
Item {
    id: box
    objectName: "openContainer"
    // The closed element; it may call the container's open().
    property Component closedComponent
    // The opened page; closeContainer(value) of the container closes it.
    property Component openComponent
    property var openProps: ({})
    property bool tappable: true
    readonly property bool isOpen: _route > 0
    signal closed(var result)
    property int _route: -1
    property var _nav: null

    implicitWidth: closedLoader.implicitWidth
    implicitHeight: closedLoader.implicitHeight

    function _rect() {
        if (!_nav) return null
        const p = box.mapToItem(_nav, 0, 0)
        return Qt.rect(p.x, p.y, box.width, box.height)
    }

    function open() {
        if (isOpen) return
        _nav = Routes.navigatorOf(box)
        if (!_nav) return
        _route = _nav.showContainer(openComponent, openProps, _rect(), closedComponent, () => _rect(), (result) => {
            box._route = -1
            box.closed(result)
        })
    }
    // For the opened page: closes it with a value.
    function closeContainer(value) {
        if (isOpen && _nav) _nav.model.close(_route, value)
    }

    Loader {
        id: closedLoader
        objectName: "closedElement"
        anchors.fill: parent
        sourceComponent: box.closedComponent
        opacity: box.isOpen ? 0 : 1
        enabled: !box.isOpen
    }
    TapHandler {
        enabled: box.tappable && !box.isOpen
        onTapped: box.open()
    }
    Keys.onReturnPressed: if (tappable) open()
    Keys.onEnterPressed: if (tappable) open()
    Keys.onSpacePressed: if (tappable) open()
    activeFocusOnTab: tappable
    Accessible.role: Accessible.Button
    Accessible.name: closedLoader.item && closedLoader.item.Accessible ? closedLoader.item.Accessible.name : ""
    Accessible.ignored: !visible || isOpen
}
