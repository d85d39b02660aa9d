import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Views

// The override scripts: one card per script, applied to the subscription profile
// or not; add, edit (in the code editor) and delete. Back first clears a selection.
CommonScaffold {
    id: page
    objectName: "overrideScriptsPage"
    title: L10n.t.script
    readonly property alias model: scripts

    // Closes the editor whose save is under way.
    property var _closeEditor: null

    function nav() { return KitRoute.navigatorOf(page) as Navigator }

    function openEditor(id) { scripts.openEditor(id) }
    function _openEditorPage(id, title, text) {
        const opened = text
        const leave = (currentTitle, currentText, answer) => {
            if (currentText === opened) {
                answer(true)
                return
            }
            const n = page.nav()
            if (!n) {
                answer(true)
                return
            }
            n.showDialog(messageDialog, { title: L10n.t.tip, message: L10n.t.saveChanges }, true, (yes) => {
                if (yes !== true) {
                    answer(true)
                    return
                }
                page._closeEditor = answer.closeEditor
                page._save(id, currentTitle, currentText)
                answer(false)
            })
        }
        AppContext.open(page, Pages.CodeEditor, {
            initialTitle: title,
            initialText: text,
            languages: ["javaScript"],
            saveHandler: (t, body, close) => { page._closeEditor = close; page._save(id, t, body) },
            leaveHandler: leave,
            sheetMaxWidth: 600
        })
    }
    // The name first (asked for when the title is empty), then its conflict; the
    // file is written only when both pass.
    function _save(id, title, text) {
        const n = page.nav()
        if (!n)
            return
        const go = (label) => {
            const conflict = scripts.labelConflict(label, id)
            if (conflict.length > 0) {
                n.showDialog(messageDialog, { title: L10n.t.tip, message: conflict, cancelable: false }, true, () => {})
                return
            }
            scripts.save(id, label, text)
        }
        if (title.length > 0) {
            go(title)
            return
        }
        n.showDialog(nameDialog, { validator: (t) => { const e = scripts.nameError(t, id); return e.length > 0 ? e : null } }, true,
                     (name) => { if (typeof name === "string" && name.length > 0) go(name) })
    }
    function confirmDelete() {
        const n = page.nav()
        if (n)
            n.showDialog(messageDialog, { title: L10n.t.tip, message: scripts.deleteQuestion() }, true,
                         (yes) => { if (yes === true) scripts.deleteSelected() })
    }

    OverrideScriptsModel {
        id: scripts
        onEditorReady: (id, title, text) => page._openEditorPage(id, title, text)
        // The save went through: the editor that asked for it closes.
        onSaved: {
            const close = page._closeEditor
            page._closeEditor = null
            if (close) close()
        }
    }
    CommonPopScope { canClose: () => scripts.back() }
    Component { id: messageDialog; MessageDialog { title: L10n.t.tip } }
    Component {
        id: nameDialog
        InputDialog {
            title: L10n.t.save
            hintText: L10n.t.pleaseEnterScriptName
            maxLength: 64
        }
    }

    actions: [
        IconButton {
            id: deleteButton
            objectName: "deleteButton"
            visible: scripts.selectionMode
            iconName: "delete"
            text: L10n.t.text("delete")
            // A filled icon button: the picture on the primary colour.
            iconColor: Theme.colors.onPrimary
            background: Rectangle { // qmllint disable deferred-property-id
                radius: width / 2
                color: Theme.colors.primary
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: Theme.colors.onPrimary
                    opacity: deleteButton.down ? 0.12 : (deleteButton.hovered || deleteButton.visualFocus) ? 0.08 : 0
                }
            }
            onClicked: page.confirmDelete()
        },
        KitButton {
            objectName: "editButton"
            visible: scripts.selectionMode
            kind: KitButton.Filled
            text: L10n.t.edit
            onClicked: page.openEditor(scripts.selectedId)
        },
        KitButton {
            objectName: "addButton"
            visible: !scripts.selectionMode
            kind: KitButton.Tonal
            text: L10n.t.add
            onClicked: page.openEditor("")
        }
    ]

    Item {
        anchors.fill: parent
        NullStatus {
            anchors.fill: parent
            visible: !scripts.loading && scripts.count === 0
            label: L10n.t.nullTip(L10n.t.script)
            illustration: EmptyIllustration.Script
        }
        KitListView {
            id: list
            objectName: "pageScroller"
            anchors { fill: parent; margins: 16 }
            visible: scripts.count > 0
            tabByRow: true
            spacing: 16
            model: scripts.rows
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            delegate: Rectangle {
                id: card
                required property int index
                required property string scriptId
                required property string label
                required property bool applied
                width: ListView.view.width
                implicitHeight: cardColumn.implicitHeight
                radius: 14
                color: Theme.colors.surfaceContainer
                ColumnLayout {
                    id: cardColumn
                    width: parent.width
                    spacing: 4
                    CommonCard {
                        objectName: "scriptRow_" + card.label
                        Layout.fillWidth: true
                        type: CommonCard.Plain
                        Accessible.name: card.applied ? L10n.t.labelWithDetail(card.label, L10n.t.applied) : card.label
                        onClicked: scripts.toggleSelected(card.index) // qmllint disable unqualified
                        RowLayout {
                            width: parent ? parent.width : implicitWidth
                            spacing: 8
                            KitText {
                                Layout.fillWidth: true
                                Layout.margins: 12
                                text: card.label
                                font: Theme.bodyLarge
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                            }
                            Rectangle {
                                visible: card.applied
                                Layout.rightMargin: 12
                                implicitWidth: badgeRow.implicitWidth + 16
                                implicitHeight: badgeRow.implicitHeight + 8
                                radius: height / 2
                                color: Theme.colors.primaryContainer
                                Row {
                                    id: badgeRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    Icon { name: "check_circle"; size: 16; color: Theme.colors.onPrimaryContainer }
                                    KitText { text: L10n.t.applied; font: Theme.labelMedium; color: Theme.colors.onPrimaryContainer }
                                }
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 4
                        Layout.bottomMargin: 8
                        spacing: 0
                        KitButton {
                            objectName: card.applied ? "removeApplication_" + card.label : "applyScript_" + card.label
                            Layout.fillWidth: true
                            Layout.minimumHeight: 40
                            kind: card.applied ? KitButton.Outlined : KitButton.Filled
                            iconName: card.applied ? "cancel" : "rocket_launch"
                            text: card.applied ? L10n.t.removeApplication : L10n.t.applyToSubscription
                            onClicked: card.applied ? scripts.removeFromSubscription() : scripts.applyToSubscription(card.index) // qmllint disable unqualified
                        }
                        IconButton {
                            objectName: "editScript_" + card.label
                            iconName: "edit"
                            text: L10n.t.edit
                            onClicked: page.openEditor(card.scriptId) // qmllint disable unqualified
                        }
                    }
                }
            }
        }
    }
}
