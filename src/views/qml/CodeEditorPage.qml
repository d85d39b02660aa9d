import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n
import Qor.Views

// One text in a code editor: the title in the bar, the text with its colours and
// line numbers, find, undo and redo, imports and Save. The page stores nothing: the
// opener's saveHandler(title, text) saves, and leaveHandler(title, text, answer)
// decides whether the page may go (answer(true) lets it).
CommonScaffold {
    id: page
    objectName: "codeEditorPage"
    title: model.title.length > 0 ? model.title : L10n.t.unnamed
    property string initialTitle
    property string initialText
    property var languages: ["yaml"]
    property var saveHandler: null
    property var leaveHandler: null
    readonly property alias model: model
    readonly property alias editor: edit
    readonly property bool mobile: width < 600

    function save() {
        if (!model.saveEnabled || !saveHandler)
            return
        // The handler is the opener's function; Qt 6.4's linter cannot tell a function in a var property.
        saveHandler(model.title, model.text(), page.close) // qmllint disable type
    }
    function close() { KitRoute.close(page, undefined) }
    function openMenu(box) {
        box.items = [
            { label: L10n.t.search, icon: "search", onPressed: () => page.openFind() },
            { label: L10n.t.undo, icon: "undo", onPressed: model.canUndo ? () => model.undo() : undefined },
            { label: L10n.t.redo, icon: "redo", onPressed: model.canRedo ? () => model.redo() : undefined },
            { label: L10n.t.externalFetch, icon: "download", subItems: [
                { label: L10n.t.importUrl, onPressed: () => page.askUrl() },
                { label: L10n.t.importFile, onPressed: () => model.importFile() }
            ] }
        ]
        box.open()
    }
    function openFind() {
        // Find works on the whole text.
        page.unfoldAll()
        model.openFind(edit.selectedText)
        // Qt 6.4's linter does not know Qt.callLater.
        Qt.callLater(() => findPanel.focusInput()) // qmllint disable type
    }
    function askUrl() {
        const nav = KitRoute.navigatorOf(page) as Navigator
        if (nav)
            nav.showDialog(urlDialog, {}, true, (url) => { if (typeof url === "string") model.importUrl(url) })
    }
    function openSelectionMenu(x, y) {
        const whole = edit.selectedText.length > 0 && edit.selectedText.length === edit.length
        const entries = model.menuEntries(edit.selectedText, whole)
        const actions = {
            copy: { label: L10n.t.copy, onPressed: () => model.copy(edit.selectionStart, edit.selectionEnd) },
            paste: { label: L10n.t.paste, onPressed: () => edit.paste() },
            cut: { label: L10n.t.cut, onPressed: () => model.cut(edit.selectionStart, edit.selectionEnd) },
            selectAll: { label: L10n.t.selectAll, onPressed: () => edit.selectAll() }
        }
        selectionBox.forSelection = edit.selectedText.length > 0
        selectionBox.items = entries.map((e) => actions[e])
        const p = edit.mapToItem(page, x, y)
        selectionBox.x = p.x
        selectionBox.y = p.y
        selectionBox.open()
    }

    // Folding. A folded block stands in the text as one mark at the end of its first
    // line; the editor stays editable, and Save and the leave handler get the whole
    // text. Lines here are the lines of the text as shown.
    // Raised at every change that may move the fold marks.
    property int foldRevision: 0
    function cursorLine() {
        const r = edit.positionToRectangle(edit.cursorPosition)
        return Math.max(0, Math.floor((r.y - edit.topPadding) / edit.lineHeight))
    }
    function _afterFolds(line) {
        let pos = 0
        const text = edit.text
        for (let n = 0; n < line && pos >= 0; ++n) {
            pos = text.indexOf("\n", pos)
            if (pos >= 0) ++pos
        }
        edit.cursorPosition = Math.max(0, Math.min(pos, edit.length))
        edit.forceActiveFocus()
    }
    function toggleFoldAt(line) {
        model.toggleFold(line)
        _afterFolds(line)
    }
    function foldAtCursor() {
        // The block the cursor is in: its own line's, else the nearest one above
        // that holds it.
        const line = model.blockAround(cursorLine())
        if (line >= 0) {
            model.fold(line)
            _afterFolds(line)
        }
    }
    function unfoldAtCursor() {
        const line = cursorLine()
        if (model.isFolded(line)) {
            model.unfold(line)
            _afterFolds(line)
        }
    }
    function unfoldAll() {
        if (!model.hasFolds)
            return
        const line = model.realLine(cursorLine())
        model.unfoldAll()
        _afterFolds(line)
    }
    CodeEditorModel {
        id: model
        onFoldsChanged: page.foldRevision++
        initialTitle: page.initialTitle
        initialText: page.initialText
        document: edit.textDocument
        onMatchSelected: (start, end) => { edit.select(start, end); flick.reveal() }
    }
    CodeHighlighter {
        id: highlighter
        languages: page.languages
        document: edit.textDocument
    }
    CommonPopScope {
        canClose: (answer) => {
            if (!page.leaveHandler) {
                answer(true)
                return
            }
            answer.closeEditor = page.close
            page.leaveHandler(model.title, model.text(), answer) // qmllint disable type
        }
    }
    Component {
        id: urlDialog
        InputDialog {
            title: L10n.t.text("import")
            labelText: L10n.t.url
            maxLength: 2048
            validator: (t) => { const e = model.urlError(t); return e.length > 0 ? e : null } // qmllint disable unqualified
        }
    }
    Shortcut { sequences: ["Ctrl+F"]; onActivated: page.openFind() }
    Shortcut { sequences: ["Ctrl+S"]; onActivated: page.save() }
    // Ctrl+Shift+[ folds the block around the cursor, Ctrl+Shift+] unfolds it (with
    // Shift the bracket keys may arrive as braces).
    function foldKey(event) {
        if (!(event.modifiers & Qt.ControlModifier))
            return
        if (event.key === Qt.Key_BracketLeft || event.key === Qt.Key_BraceLeft) {
            page.foldAtCursor()
            event.accepted = true
        } else if (event.key === Qt.Key_BracketRight || event.key === Qt.Key_BraceRight) {
            page.unfoldAtCursor()
            event.accepted = true
        }
    }

    // Qt 6.4's linter takes the bar's component for unbound: its reads of outer ids are marked.
    appBar: Rectangle {
        color: page.backgroundColor // qmllint disable unqualified
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 8
            spacing: 4
            IconButton {
                objectName: "backButton"
                visible: page.canGoBack // qmllint disable unqualified
                iconName: "arrow_back"
                text: L10n.t.text("back")
                iconColor: Theme.colors.onSurface
                onClicked: { const nav = KitRoute.navigatorOf(page) as Navigator; if (nav) nav.back() }
            }
            T.TextField {
                id: titleField
                objectName: "titleField"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 12
                text: model.title // qmllint disable unqualified
                onTextEdited: model.title = text // qmllint disable unqualified
                font: Theme.titleLarge
                color: Theme.colors.onSurface
                selectionColor: Theme.colors.primaryContainer
                selectedTextColor: Theme.colors.onPrimaryContainer
                placeholderText: L10n.t.unnamed
                placeholderTextColor: Theme.colors.onSurfaceVariant
                verticalAlignment: TextInput.AlignVCenter
                // The templates draw no hint of their own.
                background: KitText { // qmllint disable deferred-property-id
                    visible: titleField.text.length === 0
                    text: L10n.t.unnamed
                    font: Theme.titleLarge
                    color: Theme.colors.onSurfaceVariant
                    verticalAlignment: Text.AlignVCenter
                    leftPadding: titleField.leftPadding
                }
                Accessible.role: Accessible.EditableText
                Accessible.name: L10n.t.name
            }
            IconButton {
                objectName: "saveButton"
                iconName: "save"
                text: L10n.t.save
                enabled: model.saveEnabled // qmllint disable unqualified
                onClicked: page.save() // qmllint disable unqualified
            }
            CommonPopupBox {
                id: menuBox
                IconButton {
                    objectName: "moreButton"
                    iconName: "more_vert"
                    text: L10n.t.more
                    onClicked: page.openMenu(menuBox) // qmllint disable unqualified
                }
            }
        }
    }

    Item {
        anchors.fill: parent
        FindPanel {
            id: findPanel
            anchors { left: parent.left; right: parent.right; top: parent.top }
            model: model
            mobile: page.mobile
        }
        // The selection menu opens where it was asked for.
        // A menu opened on a selection goes when the selection does.
        CommonPopupBox {
            id: selectionBox
            objectName: "selectionMenuBox"
            property bool forSelection: false
            width: 1
            height: 1
        }
        Connections {
            target: edit
            function onSelectedTextChanged() {
                if (selectionBox.forSelection && edit.selectedText.length === 0)
                    selectionBox.close()
            }
        }
        Row {
            anchors { left: parent.left; right: parent.right; top: findPanel.bottom; bottom: parent.bottom }
            // Line numbers for the lines on screen only (a long profile has many),
            // then the fold marks, 20 wide: a mark on each line that opens a block.
            Item {
                id: gutter
                width: Math.max(32, numbers.digits * edit.charWidth + 20) + 20
                height: parent.height
                clip: true
                Column {
                    id: numbers
                    readonly property int digits: String(edit.lineCount).length
                    y: -(flick.contentY % edit.lineHeight) + edit.topPadding
                    Repeater {
                        model: edit.lineHeight > 0 ? Math.max(0, Math.ceil(gutter.height / edit.lineHeight) + 1) : 0
                        Row {
                            id: gutterLine
                            required property int index
                            readonly property int shown: Math.floor(flick.contentY / edit.lineHeight) + index // qmllint disable unqualified
                            readonly property int line: shown < edit.lineCount ? shown : -1 // qmllint disable unqualified
                            // The line of the whole text, as numbered.
                            readonly property int real: line >= 0 && page.foldRevision >= 0 ? model.realLine(line) : -1 // qmllint disable unqualified
                            readonly property bool foldable: line >= 0 && page.foldRevision >= 0 && model.canFold(line) // qmllint disable unqualified
                            readonly property bool folded: line >= 0 && page.foldRevision >= 0 && model.isFolded(line) // qmllint disable unqualified
                            height: edit.lineHeight // qmllint disable unqualified
                            KitText {
                                width: gutter.width - 20 - 12 // qmllint disable unqualified
                                height: parent.height
                                horizontalAlignment: Text.AlignRight
                                verticalAlignment: Text.AlignVCenter
                                text: gutterLine.real >= 0 ? gutterLine.real + 1 : ""
                                font.family: Theme.monoFamily
                                font.pixelSize: edit.font.pixelSize // qmllint disable unqualified
                                color: Theme.colors.outline
                                Accessible.ignored: true
                            }
                            Item { width: 12; height: 1 }
                            // A fold mark: pointer, Tab and Enter, and the screen reader
                            // press it; in the text Ctrl+Shift+[ folds and Ctrl+Shift+]
                            // unfolds the block around the cursor.
                            InkTarget {
                                objectName: "foldMark_" + gutterLine.line
                                visible: gutterLine.foldable || gutterLine.folded
                                width: 20
                                height: parent.height
                                radius: 4
                                text: gutterLine.folded ? L10n.t.unfoldLine(gutterLine.real + 1) : L10n.t.foldLine(gutterLine.real + 1)
                                onClicked: page.toggleFoldAt(gutterLine.line) // qmllint disable unqualified
                                Icon {
                                    anchors.centerIn: parent
                                    name: gutterLine.folded ? "chevron_right" : "expand_more"
                                    size: 16
                                    color: gutterLine.folded ? Theme.colors.primary : Theme.colors.outline
                                }
                            }
                        }
                    }
                }
            }
            KitFlickable {
                id: flick
                objectName: "editorScroller"
                width: parent.width - gutter.width
                height: parent.height
                contentWidth: Math.max(width, edit.contentWidth + 16 + edit.leftPadding)
                contentHeight: Math.max(height, edit.contentHeight + edit.topPadding + edit.bottomPadding)
                clip: true
                function reveal() {
                    const r = edit.cursorRectangle
                    if (r.y < contentY) contentY = r.y
                    else if (r.y + r.height > contentY + height) contentY = r.y + r.height - height
                    if (r.x < contentX) contentX = Math.max(0, r.x - 16)
                    else if (r.x + r.width > contentX + width) contentX = r.x + r.width - width + 16
                }
                function paintVisible() {
                    if (!highlighter.lazy)
                        return
                    const first = Math.floor(contentY / edit.lineHeight)
                    highlighter.reveal(first - 20, first + Math.ceil(height / edit.lineHeight) + 20)
                }
                onContentYChanged: paintVisible()
                onHeightChanged: paintVisible()
                TextEdit {
                    id: edit
                    objectName: "codeText"
                    onTextChanged: page.foldRevision++
                    readonly property real lineHeight: lineCount > 0 ? contentHeight / lineCount : font.pixelSize * 1.3
                    readonly property real charWidth: metrics.averageCharacterWidth
                    width: Math.max(flick.width, contentWidth + 16)
                    height: Math.max(flick.height, contentHeight + topPadding + bottomPadding)
                    // The model puts the opening text in (a large one piece by piece).
                    readOnly: model.loading
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.NoWrap
                    selectByMouse: true
                    persistentSelection: true
                    focus: true
                    // A place in the Tab order, so the keyboard comes back to the text
                    // from the page's other controls.
                    activeFocusOnTab: true
                    leftPadding: 4
                    topPadding: 4
                    rightPadding: 16
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.ap(Theme.bodyLarge.pixelSize)
                    color: Theme.colors.onSurface
                    selectionColor: Theme.colors.primaryContainer
                    selectedTextColor: Theme.colors.onPrimaryContainer
                    onCursorRectangleChanged: if (activeFocus) flick.reveal()
                    Accessible.role: Accessible.EditableText
                    Accessible.name: model.title.length > 0 ? model.title : L10n.t.unnamed
                    Accessible.multiLine: true
                    Keys.onEscapePressed: (event) => {
                        if (model.findOpen) {
                            model.closeFind()
                            event.accepted = true
                        } else {
                            event.accepted = false
                        }
                    }
                    Keys.onMenuPressed: page.openSelectionMenu(cursorRectangle.x, cursorRectangle.y + cursorRectangle.height)
                    Keys.onPressed: (event) => {
                        // Copy and cut take the whole text of the selection, folded blocks included.
                        if (event.matches(StandardKey.Copy) || event.matches(StandardKey.Cut)) {
                            if (event.matches(StandardKey.Cut))
                                model.cut(selectionStart, selectionEnd)
                            else
                                model.copy(selectionStart, selectionEnd)
                            event.accepted = true
                            return
                        }
                        page.foldKey(event)
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: (point) => page.openSelectionMenu(point.position.x, point.position.y)
                    }
                    Component.onCompleted: { cursorPosition = 0; Qt.callLater(flick.paintVisible) } // qmllint disable type
                }
                FontMetrics { id: metrics; font: edit.font }
            }
        }
    }
}
