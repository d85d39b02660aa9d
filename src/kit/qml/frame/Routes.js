.pragma library

// The route an item lies in: the nearest enclosing page, sheet, dialog or menu.
function nearest(item) {
    let p = item
    while (p) {
        if (p.kitRoute === true)
            return p
        p = p.parent
    }
    return null
}

// Closes the nearest route with a value (the caller's result).
function close(item, value) {
    const r = nearest(item)
    if (r)
        r.closeRoute(value, true)
}

// Closes the nearest route without a value.
function dismiss(item) {
    const r = nearest(item)
    if (r)
        r.closeRoute(undefined, false)
}

// Back on the nearest route, through its page's guard, as the Back key does.
function back(item) {
    const r = nearest(item)
    if (r && r.goBack)
        r.goBack()
}

// The navigator an item lies in.
function navigatorOf(item) {
    const r = nearest(item)
    if (r && r.navigator)
        return r.navigator
    let p = item
    while (p) {
        if (p.kitNavigator === true)
            return p
        p = p.parent
    }
    return null
}

// How the nearest route shows its content: "page", "sideSheet", "bottomSheet", or ""
// outside sheets.
function sheetTypeOf(item) {
    const r = nearest(item)
    return r ? r.sheetType : ""
}
