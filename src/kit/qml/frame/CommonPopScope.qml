import QtQuick
import Qor.Kit
import "Routes.js" as Routes

// Guards a page against Back. While a layer of the page is open, Back closes the layer
// and the guard is not asked; otherwise canClose() decides (true, false, or a function
// taking a callback that receives the answer later). A late answer for a page that is
// gone is ignored.
Item {
    id: scope
    // function(): bool, or function(answer) that calls answer(bool) later.
    property var canClose: null
    readonly property var _route: Routes.nearest(scope)
    readonly property var _nav: _route ? _route.navigator : null
    readonly property int routeId: _route ? _route.routeId : -1

    Component.onCompleted: if (_nav) _nav.model.setPopGuard(routeId, true)
    Component.onDestruction: if (_nav && _nav.model && _nav.model.isOpen(routeId)) _nav.model.setPopGuard(routeId, false)

    Connections {
        target: scope._nav
        function onPopRequested(id) {
            if (id !== scope.routeId)
                return
            const nav = scope._nav
            const route = scope.routeId
            const answer = (yes) => { if (yes && nav.model.isOpen(route)) nav.allowPop(route) }
            if (!scope.canClose) {
                answer(true)
                return
            }
            if (scope.canClose.length >= 1)
                scope.canClose(answer)
            else
                answer(scope.canClose() === true)
        }
    }
}
