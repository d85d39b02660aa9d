import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Qor.Kit
import "Routes.js" as Routes
import Qor.L10n

// The frame of a page: a 56 px app bar (leading button, title, actions) with a
// loading bar along its bottom edge, keyword chips above the body, the body, and a
// floating action button. With searchEnabled the app bar offers a search mode: the
// title becomes a field, the actions give way to a close button, and Back leaves
// search mode before it leaves the page.
PageFocusScope {
    id: scaffold
    objectName: "commonScaffold"
    // Required unless appBar is given.
    property string title
    // Replaces the built app bar; the loading bar still lies over its bottom edge.
    property Component appBar
    property bool isLoading: false
    property list<Item> actions
    property Component floatingActionButton
    property color backgroundColor: Theme.colors.surface
    // Search: a search button enters search mode; search() carries the whole text on
    // every edit, and the empty text when the field is cleared or search mode ends.
    property bool searchEnabled: false
    signal search(string text)
    // The page's keywords, shown as chips; the page learns each change.
    property var keywords: []
    // False while the home shell shows another of its pages: search mode then ends.
    property bool pageActive: true
    signal keywordsUpdated(var keywords)
    // Scrolling toward the end folds the floating button, toward the start unfolds it.
    property bool fabExtended: false
    default property alias bodyData: body.data
    readonly property bool searching: _query !== undefined
    readonly property alias searchField: searchField
    // Whether the page can be left, so the app bar offers a way out: a page with one
    // below it, a page grown out of a row, or a page in a side sheet (a close button).
    readonly property var _route: Routes.nearest(scaffold)
    readonly property bool inSideSheet: !!_route && _route.stackIndex === undefined && _route.sheetType === "sideSheet"
    readonly property bool canGoBack: !!_route && (_route.stackIndex !== undefined ? _route.stackIndex > 0
                                                   : (inSideSheet || _route.sheetType === "page"))
    property var _query: undefined

    Accessible.name: title

    function addKeyword(keyword) {
        const next = FrameRules.addKeyword(keywords, keyword)
        if (next.length !== keywords.length) keywords = next
    }
    function deleteKeyword(keyword) {
        const next = FrameRules.deleteKeyword(keywords, keyword)
        if (next.length !== keywords.length) keywords = next
    }
    // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
    // A page that goes meanwhile is told nothing.
    onKeywordsChanged: Qt.callLater(() => { if (scaffold) scaffold.keywordsUpdated(scaffold.keywords) }) // qmllint disable type

    function enterSearch() {
        if (!searchEnabled || searching) return
        _query = ""
        searchField.forceActiveFocus()
    }
    function exitSearch() {
        if (!searching) return
        _clearInput()
        _query = undefined
    }
    function _clearInput() {
        searchField.text = ""
        scaffold.search("")
    }
    // The close button: clears the text, or leaves search mode when empty.
    function _handleClear() {
        if (searchField.text.length > 0) _clearInput()
        else if (_route && _route.navigator) _route.navigator.back()
        else exitSearch()
    }

    // Search mode is a layer of the page: Back takes it away first.
    BackLayerScope {
        id: searchLayer
        navigator: scaffold.searching && scaffold._route && scaffold._route.navigator ? scaffold._route.navigator.model : null
        routeId: scaffold._route ? scaffold._route.routeId : -1
        active: scaffold.pageActive
        onRemoved: scaffold.exitSearch()
    }

    Rectangle { anchors.fill: parent; color: scaffold.backgroundColor }

    Item {
        id: barArea
        objectName: "appBarArea"
        width: parent.width
        height: 56
        z: 2
        Loader {
            anchors.fill: parent
            sourceComponent: scaffold.appBar ? scaffold.appBar : builtBar
        }
        T.ProgressBar {
            id: loadingBar
            objectName: "loadingBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 4
            indeterminate: true
            visible: scaffold.isLoading
            Accessible.role: Accessible.ProgressBar
            Accessible.name: L10n.t.loading
            background: Item {}
            // No style is in play, so making this at once instead of deferred costs nothing.
            contentItem: Item { // qmllint disable deferred-property-id
                clip: true
                Rectangle {
                    id: runner
                    width: parent.width * 0.3
                    height: parent.height
                    color: Theme.colors.primary
                    NumberAnimation on x {
                        running: loadingBar.visible
                        from: -runner.width; to: loadingBar.width
                        duration: 1200; loops: Animation.Infinite
                    }
                }
            }
        }
    }

    Component {
        id: builtBar
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        Rectangle {
            color: scaffold.searching ? (Theme.dark ? "#FF212121" : "#FFFFFFFF") : scaffold.backgroundColor // qmllint disable unqualified
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                spacing: 0
                IconButton {
                    objectName: "backButton"
                    visible: scaffold.searching || scaffold.canGoBack // qmllint disable unqualified
                    // In a side sheet the way out closes the sheet; elsewhere it goes back.
                    readonly property bool closes: scaffold.inSideSheet && !scaffold.searching // qmllint disable unqualified
                    iconName: closes ? "close" : "arrow_back"
                    text: closes ? L10n.t.text("close") : L10n.t.text("back")
                    iconColor: scaffold.searching ? "#FF9E9E9E" : Theme.colors.onSurface // qmllint disable unqualified
                    onClicked: scaffold._route && scaffold._route.navigator ? Routes.back(scaffold) : scaffold.exitSearch() // qmllint disable unqualified
                }
                KitText {
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    visible: !scaffold.searching // qmllint disable unqualified
                    text: scaffold.title // qmllint disable unqualified
                    font: Theme.titleLarge
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                }
                Item {
                    Layout.fillWidth: true
                    visible: scaffold.searching // qmllint disable unqualified
                }
                Row {
                    spacing: 4
                    visible: !scaffold.searching // qmllint disable unqualified
                    IconButton {
                        objectName: "searchButton"
                        visible: scaffold.searchEnabled // qmllint disable unqualified
                        iconName: "search"
                        text: L10n.t.search
                        onClicked: scaffold.enterSearch() // qmllint disable unqualified
                    }
                    Row {
                        spacing: 4
                        children: scaffold.actions // qmllint disable unqualified
                    }
                }
                IconButton {
                    objectName: "closeSearchButton"
                    visible: scaffold.searching // qmllint disable unqualified
                    iconName: "close"
                    text: L10n.t.text("close")
                    iconColor: "#FF9E9E9E"
                    onClicked: scaffold._handleClear() // qmllint disable unqualified
                }
                Item { Layout.preferredWidth: 8 }
            }
        }
    }

    // The search field lives here so that the page can read it; the bar shows it.
    KitTextField {
        id: searchField
        objectName: "searchField"
        parent: scaffold.searching ? barArea : scaffold
        visible: scaffold.searching
        x: 56
        y: 4
        width: barArea.width - 56 - 56
        height: 48
        limit: 256
        font: Theme.titleLarge
        placeholderText: L10n.t.search
        background: Item {}
        onTextEdited: scaffold.search(text)
    }

    Flow {
        id: chips
        objectName: "keywordPanel"
        y: barArea.height
        width: parent.width
        padding: scaffold.keywords.length > 0 ? 16 : 0
        spacing: 8
        visible: scaffold.keywords.length > 0
        height: visible ? implicitHeight : 0
        Repeater {
            model: scaffold.keywords
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            CommonChip {
                required property string modelData
                objectName: "keyword_" + modelData
                kind: CommonChip.Delete
                text: modelData
                onDeleteRequested: scaffold.deleteKeyword(modelData) // qmllint disable unqualified
            }
        }
    }

    Item {
        id: body
        objectName: "scaffoldBody"
        anchors.top: chips.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
    }

    // A scrolling body moved by the user folds the floating button toward the end and
    // unfolds it toward the start.
    Connections {
        target: body.children.length > 0 && body.children[0].contentY !== undefined ? body.children[0] : null
        ignoreUnknownSignals: true
        function onContentYChanged() {
            const view = body.children[0]
            if (!view.moving || view.verticalVelocity === 0) return
            scaffold.fabExtended = view.verticalVelocity < 0
        }
    }

    Loader {
        objectName: "fab"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        sourceComponent: scaffold.floatingActionButton
        z: 3
    }
}
