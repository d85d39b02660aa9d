import QtQuick
import Qor.Kit
import "Routes.js" as Routes

// Where a menu button belongs: holds the trigger (as a rule an icon button whose
// press calls open()) and shows the menu of `items` beside it. While the menu is
// open it follows the trigger when the layout moves it.
Item {
    id: box
    objectName: "popupBox"
    // Entries: { label, icon, onPressed, subItems }.
    property var items: []
    default property alias targetData: holder.data
    readonly property bool isOpen: _route > 0
    property point _offset: Qt.point(0, 0)
    property int _route: -1
    property var _nav: null

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    function anchorPoint() {
        const nav = _nav || Routes.navigatorOf(box)
        if (!nav)
            return Qt.point(0, 0)
        const p = box.mapToItem(nav, 0, 0)
        return FrameRules.popupAnchor(p.x, p.y, 0, 0, _offset.x, _offset.y)
    }

    // Opens the menu; the offset moves it by exactly that much before the edge rule.
    // When it closes, the focus goes back to where it was (as a rule the trigger), once
    // the navigator has handed it to the page.
    function open(dx, dy) {
        _offset = Qt.point(dx || 0, dy || 0)
        _nav = Routes.navigatorOf(box)
        if (!_nav)
            return
        const before = box.Window.activeFocusItem
        _route = _nav.showPopup(menu, { items: box.items }, () => {
            // The box may have gone with its page before its menu closed.
            if (box)
                box._route = -1
            if (before)
                Qt.callLater(() => { if (before.visible && before.enabled) before.forceActiveFocus() })
        })
        _follow()
    }

    // Closes the menu when it is open, as a tap outside does.
    function close() {
        if (isOpen && _nav)
            _nav.model.closeNone(_route)
    }

    function _follow() {
        if (!isOpen || !_nav)
            return
        const layer = _nav.routeItem(_route)
        if (layer)
            layer.anchor = anchorPoint()
    }

    // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
    onXChanged: Qt.callLater(_follow) // qmllint disable type
    onYChanged: Qt.callLater(_follow) // qmllint disable type
    Connections {
        target: box._nav
        function onWidthChanged() { Qt.callLater(box._follow) } // qmllint disable type
        function onHeightChanged() { Qt.callLater(box._follow) } // qmllint disable type
    }

    Item { id: holder; anchors.fill: parent }

    Component {
        id: menu
        PopupMenuItems {}
    }
}
