import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// The navigator: full pages in a stack, and over them the sheets, dialogs and menus
// in the order they were opened. Back (Esc or the Back key) closes the top layer
// first: a dialog, then a sheet, then the newest temporary mode of the page, then
// asks the page's pop guard, then closes the page. Every route hands its opener the
// value it closes with, or undefined when it was dismissed or closed by Back.
FocusScope {
    id: nav
    objectName: "navigator"
    readonly property bool kitNavigator: true
    readonly property alias model: model
    readonly property alias pages: stack
    readonly property int pageDepth: stack.depth
    // The route whose page is in front; the page's layers register on it.
    readonly property int currentPageRoute: model.topPage
    // Back found nothing to close here (only the first page is left).
    signal backUnhandled()
    // A page's pop guard was asked; its owner answers with allowPop().
    signal popRequested(int routeId)

    property var _routes: ({})
    property string _motion: "desktopPage"

    NavigatorModel {
        id: model
        onRouteClosed: (id, value, hasValue) => nav._closed(id, value, hasValue)
    }

    // ---- pages

    // Opens a page over the current one. Its motion follows the view width now: the
    // shared axis up to 600, a fade above; it keeps that motion afterwards.
    function push(component, props, onResult) {
        const id = model.pushPage(nav.width)
        const kind = model.kindOf(id)
        _motion = kind
        const frame = stack.push(pageFrame, {
            routeId: id, navigator: nav, contentComponent: component, contentProps: props || ({}),
            kind: kind, sheetType: "page"
        })
        _routes[id] = { item: frame, onResult: onResult, page: true }
        return id
    }

    // Replaces every route by pages made from the given components, without motion.
    // These pages belong to an outside stack: Back on them, once their layers are
    // closed, is popRequested for the owner to answer.
    function resetPages(components) {
        const ids = Object.keys(_routes)
        for (let i = 0; i < ids.length; ++i) {
            const r = _routes[ids[i]]
            if (r.page) {
                r.onResult = null
                r.item = null
                delete _routes[ids[i]]
                model.remove(Number(ids[i]))
            }
        }
        stack.clear(T.StackView.Immediate)
        _followed = []
        for (let i = 0; i < components.length; ++i) {
            const id = model.insertPage(nav.width)
            const frame = stack.push(pageFrame, {
                routeId: id, navigator: nav, contentComponent: components[i], kind: model.kindOf(id), sheetType: "page"
            }, T.StackView.Immediate)
            _routes[id] = { item: frame, onResult: null, page: true }
            model.setPopGuard(id, true)
        }
    }

    // The pages follow an outside stack of keyed pages (the root window's routes):
    // entries [{ key, component }], bottom first. The pages the new stack shares with
    // the shown one from the bottom stay as they are, the same objects; everything
    // above them goes (pages pushed over them too) and the new ones are placed without
    // motion. Open dialogs and sheets stay above. Back on these pages, once their
    // layers are closed, is popRequested for the owner to answer.
    property var _followed: []
    function followPages(entries) {
        let keep = 0
        while (keep < _followed.length && keep < entries.length && _followed[keep].key === entries[keep].key
               && _routes[_followed[keep].routeId])
            ++keep
        if (keep === _followed.length && keep === entries.length && stack.depth === keep)
            return
        const kept = {}
        for (let i = 0; i < keep; ++i)
            kept[_followed[i].routeId] = true
        const ids = Object.keys(_routes)
        for (let i = 0; i < ids.length; ++i) {
            const r = _routes[ids[i]]
            if (r.page && !kept[ids[i]]) {
                r.onResult = null
                r.item = null
                delete _routes[ids[i]]
                model.remove(Number(ids[i]))
            }
        }
        if (keep > 0)
            stack.pop(_routes[_followed[keep - 1].routeId].item, T.StackView.Immediate)
        else
            stack.clear(T.StackView.Immediate)
        const followed = _followed.slice(0, keep)
        for (let i = keep; i < entries.length; ++i) {
            const id = model.insertPage(nav.width)
            const frame = stack.push(pageFrame, {
                routeId: id, navigator: nav, contentComponent: entries[i].component, kind: model.kindOf(id), sheetType: "page"
            }, T.StackView.Immediate)
            _routes[id] = { item: frame, onResult: null, page: true }
            model.setPopGuard(id, true)
            followed.push({ key: entries[i].key, routeId: id })
        }
        _followed = followed
        if (stack.currentItem)
            stack.currentItem.forceActiveFocus()
    }
    // The page placed for a key by followPages, or null.
    function followedPage(key) {
        for (let i = 0; i < _followed.length; ++i)
            if (_followed[i].key === key && _routes[_followed[i].routeId])
                return _routes[_followed[i].routeId].item
        return null
    }

    // The front page closes with a value (its opener receives it), or without one.
    // Closes every route above the first page, pages and the sheets and dialogs over
    // them alike, none with a value (a finished purchase leaves only the home shell).
    function closeAboveFirst() {
        for (let guard = 0; guard < 64; ++guard) {
            const top = model.top
            if (top <= 0)
                return
            const r = _routes[top]
            if (r && r.page && r.item && r.item.stackIndex === 0)
                return
            if (!model.closeNone(top))
                return
        }
    }

    function pop(value) {
        const id = model.topPage
        if (id <= 0 || stack.depth <= 1)
            return
        if (value === undefined)
            model.closeNone(id)
        else
            model.close(id, value)
    }

    // ---- layers

    function _open(kind, layerComponent, component, props, options, onResult) {
        const id = model.open(kind, options.dismissible !== false)
        const o = Object.assign({ routeId: id, navigator: nav, contentComponent: component,
                                  contentProps: props || ({}) }, options)
        const item = layerComponent.createObject(layers, o)
        _routes[id] = { item: item, onResult: onResult, page: false }
        return id
    }

    // A modal dialog: fade and scale in over a barrier. A dismissible one closes on a
    // tap outside; one that is not waits for its answer. With blur the page behind is
    // blurred.
    function showDialog(component, props, dismissible, onResult, blur) {
        return _open("dialog", _layer("DialogRoute.qml"), component, props,
                     { dismissible: dismissible !== false, blur: blur === true }, onResult)
    }

    // Short content: a bottom sheet up to width 600, else a side sheet at most 360 wide.
    // A scroll-controlled sheet (one that may take most of the window's height, as the
    // node sheet) is a bottom sheet at every width.
    function showSheet(component, props, onResult, scrollControlled) {
        if (scrollControlled === true || FrameRules.isMobileWidth(nav.width))
            return _open("bottomSheet", _layer("BottomSheetRoute.qml"), component, props,
                         { sheetType: "bottomSheet", scrollControlled: scrollControlled === true }, onResult)
        return _open("sideSheet", _layer("SideSheetRoute.qml"), component, props,
                     { sheetType: "sideSheet", maxWidth: 360, blur: true }, onResult)
    }

    // A whole page: pushed up to width 600, else a side sheet of maxWidth (360 when
    // not given), blurred behind unless blur is false.
    function showExtend(component, props, onResult, maxWidth, blur) {
        if (FrameRules.isMobileWidth(nav.width))
            return push(component, props, onResult)
        return _open("sideSheet", _layer("SideSheetRoute.qml"), component, props,
                     { sheetType: "sideSheet", maxWidth: maxWidth > 0 ? maxWidth : 360, blur: blur !== false }, onResult)
    }

    // A page grown out of a closed element at rect begin (navigator coordinates);
    // measure() gives the element's rectangle again when the page closes.
    function showContainer(component, props, begin, closedComponent, measure, onResult) {
        const kind = "desktopPage"
        return _open(kind, _layer("OpenContainerRoute.qml"), component, props,
                     { begin: begin, closedComponent: closedComponent, measure: measure, fillContent: true,
                       sheetType: "page" }, onResult)
    }

    // A menu: a transparent layer whose barrier closes it.
    function showPopup(component, props, onResult) {
        return _open("popup", _layer("PopupRoute.qml"), component, props, {}, onResult)
    }

    // The visual of an open route (its layer or page frame).
    function routeItem(id) {
        return _routes[id] ? _routes[id].item : null
    }

    // ---- Back

    function back() {
        const outcome = model.back()
        if (outcome === NavigatorModel.AskedPage)
            popRequested(model.top)
        else if (outcome === NavigatorModel.Nothing)
            backUnhandled()
        return outcome
    }

    // A tap outside a sheet or dialog is Back on it: the newest layer of its page
    // closes first, then its page's guard is asked (unsaved edits are handed back or
    // confirmed), exactly as the Back key does. A tap on a route that is not the top
    // one, or on one that must be answered, does nothing.
    function barrierBack(routeId) {
        if (model.top !== routeId)
            return NavigatorModel.Nothing
        const outcome = model.back()
        if (outcome === NavigatorModel.AskedPage)
            popRequested(routeId)
        return outcome
    }

    // The pop guard said yes: the page closes without a value.
    function allowPop(routeId) {
        if (model.isOpen(routeId))
            model.closeNone(routeId)
    }

    function _closed(id, value, hasValue) {
        const r = _routes[id]
        if (!r)
            return
        delete _routes[id]
        if (r.page) {
            const index = r.item ? r.item.stackIndex : -1
            _motion = r.item ? r.item.kind : _motion
            if (index > 0)
                stack.pop(stack.get(index - 1))
            else if (index === 0)
                stack.clear(T.StackView.Immediate)
        } else if (r.item) {
            r.item.leave()
        }
        if (r.onResult)
            r.onResult(hasValue ? value : undefined)
        const top = model.top
        const front = top > 0 && _routes[top] ? _routes[top].item : null
        if (front)
            front.forceActiveFocus()
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            nav.back()
        }
    }

    T.StackView {
        id: stack
        anchors.fill: parent
        focus: true
        // Up to 600 wide the shared axis: in from 30 px right with a fade, the page
        // below out 30 px to the left; wider a linear fade of the page that moves.
        pushEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: nav._motion === "mobilePage" ? 300 : 200 }
                NumberAnimation { property: "x"; from: nav._motion === "mobilePage" ? 30 : 0; to: 0; duration: nav._motion === "mobilePage" ? 300 : 0; easing.type: Easing.OutCubic }
            }
        }
        pushExit: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 1; to: nav._motion === "mobilePage" ? 0 : 1; duration: nav._motion === "mobilePage" ? 300 : 0 }
                NumberAnimation { property: "x"; from: 0; to: nav._motion === "mobilePage" ? -30 : 0; duration: nav._motion === "mobilePage" ? 300 : 0; easing.type: Easing.OutCubic }
            }
        }
        popEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: nav._motion === "mobilePage" ? 0 : 1; to: 1; duration: nav._motion === "mobilePage" ? 300 : 0 }
                NumberAnimation { property: "x"; from: nav._motion === "mobilePage" ? -30 : 0; to: 0; duration: nav._motion === "mobilePage" ? 300 : 0; easing.type: Easing.OutCubic }
            }
        }
        popExit: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: nav._motion === "mobilePage" ? 300 : 200 }
                NumberAnimation { property: "x"; from: 0; to: nav._motion === "mobilePage" ? 30 : 0; duration: nav._motion === "mobilePage" ? 300 : 0; easing.type: Easing.OutCubic }
            }
        }
        replaceEnter: pushEnter
        replaceExit: pushExit
    }

    // Sheets, dialogs and menus, newest on top.
    Item {
        id: layers
        anchors.fill: parent
        z: 10
    }

    Component {
        id: pageFrame
        RouteLayer {
            property string kind
            readonly property int stackIndex: T.StackView.index
            openDuration: 0
            fillContent: true
            Rectangle {
                anchors.fill: parent
                color: Theme.colors.surface
                z: -1
            }
            T.StackView.onActivated: forceActiveFocus()
        }
    }

    // The layers are made from their files when one of their kind first opens: their
    // imports (the blur's shader effects and the shader compiler under them) then load
    // with the first dialog, sheet or menu instead of with the first page.
    property var _layerComponents: ({})
    function _layer(file) {
        let c = _layerComponents[file]
        if (!c) {
            c = Qt.createComponent(Qt.resolvedUrl(file))
            if (c.status === Component.Error)
                console.warn(c.errorString())
            _layerComponents[file] = c
        }
        return c
    }
}
