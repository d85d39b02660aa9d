import QtQuick
import Qor.Kit
import Qor.L10n

// Edits a list of texts (or, with `mapMode`, an ordered map) on a copy; `done` hands
// the result back when the user leaves. Add and edit ask in the kit's add dialog, a
// reset asks for confirmation first; both open on the page's navigator.
CommonScaffold {
    id: page
    property alias model: entries
    property alias mapMode: entries.mapMode
    property alias readOnly: entries.readOnly
    property int keyMaxLength: 2048
    property int valueMaxLength: 2048
    // The look of the entries' keys and values (masked entries set their own).
    property font keyFont: Theme.bodyLarge
    property color valueColor: Theme.colors.onSurfaceVariant
    signal done(var result)

    // True when the page may go: selection mode ends first.
    function leave() {
        if (!entries.back())
            return false
        page.done(entries.mapMode ? entries.pairList() : entries.list())
        return true
    }
    // Outside a navigator the page ends itself; inside, Back goes through its guard.
    function goBack() {
        const nav = KitRoute.navigatorOf(page) as Navigator
        if (nav)
            nav.back()
        else
            leave()
    }
    function _textAt(row, role) {
        return row < 0 ? "" : entries.data(entries.index(row, 0), role)
    }
    function openEditor(row) {
        const nav = KitRoute.navigatorOf(page) as Navigator
        if (!nav)
            return
        const check = (error) => error !== "" ? error : null
        const key = { label: page.mapMode ? L10n.t.key : L10n.t.value, value: _textAt(row, ListInputModel.KeyRole),
                      validator: (t) => check(entries.checkKey(t, row)) }
        const props = {
            title: row < 0 ? L10n.t.add : L10n.t.edit,
            keyField: page.mapMode ? key : null,
            valueField: page.mapMode
                        ? { label: L10n.t.value, value: _textAt(row, ListInputModel.ValueRole),
                            validator: (t) => check(entries.checkValue(t)) }
                        : key,
            keyMaxLength: page.keyMaxLength,
            valueMaxLength: page.mapMode ? page.valueMaxLength : page.keyMaxLength
        }
        nav.showDialog(addDialog, props, true, (result) => {
            if (result === undefined || result === null)
                return
            if (page.mapMode)
                entries.commit(row, result.key, result.value)
            else
                entries.commit(row, result, "")
        }, true)
    }
    function confirmReset() {
        const nav = KitRoute.navigatorOf(page) as Navigator
        if (nav)
            nav.showDialog(resetDialog, {}, true, (yes) => { if (yes === true) entries.reset() }, true)
    }
    Keys.onEscapePressed: (event) => {
        if (KitRoute.navigatorOf(page))
            event.accepted = false
        else
            leave()
    }

    ListInputModel { id: entries }
    CommonPopScope { canClose: () => page.leave() }
    Component { id: addDialog; AddDialog { title: "" } }
    Component { id: resetDialog; MessageDialog { title: L10n.t.tip; message: L10n.t.resetPageChangesTip } }

    actions: [
        IconButton {
            objectName: "deleteButton"
            visible: !page.readOnly && entries.selectionMode
            compact: true
            tonal: true
            iconName: "delete"; text: L10n.t.text("delete")
            onClicked: entries.deleteSelected()
        },
        IconButton {
            objectName: "resetButton"
            visible: !page.readOnly && !entries.selectionMode && entries.modified
            compact: true
            tonal: true
            iconName: "replay"; text: L10n.t.reset
            onClicked: page.confirmReset()
        },
        KitButton {
            objectName: "addButton"
            visible: !page.readOnly
            kind: entries.selectionMode ? KitButton.Filled : KitButton.Tonal
            compact: true
            text: entries.selectionMode ? L10n.t.selectAll : L10n.t.add
            onClicked: entries.selectionMode ? entries.selectAll() : page.openEditor(-1)
        }
    ]

    Item {
        anchors.fill: parent
            NullStatus {
                anchors.fill: parent
                visible: entries.count === 0
                label: L10n.t.noData
                illustration: EmptyIllustration.Data
            }
            ReorderList {
                id: list
                anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 16 }
                visible: entries.count > 0
                bottomMargin: 80
                model: entries
                spacing: 0
                selectionMode: entries.selectionMode
                onMoved: (from, to) => entries.move(from, to)
                // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                delegate: SelectedInputListItem {
                    id: rowDelegate
                    required property int index
                    required property string key
                    required property string value
                    required property bool selected
                    required property bool first
                    required property bool last
                    width: ListView.view.width
                    title: key
                    subtitle: page.mapMode ? value : "" // qmllint disable unqualified
                    titleFont: page.keyFont // qmllint disable unqualified
                    subtitleColor: page.valueColor // qmllint disable unqualified
                    position: first && last ? 3 : first ? 0 : last ? 2 : 1
                    rowSelected: selected
                    editing: list.selectionMode // qmllint disable unqualified
                    selectable: !page.readOnly // qmllint disable unqualified
                    editPressable: !page.readOnly // qmllint disable unqualified
                    onSelectToggled: entries.toggleSelected(index) // qmllint disable unqualified
                    onOpened: if (entries.press(index) === ListInputModel.Edit) page.openEditor(index) // qmllint disable unqualified
                    // A long press lifts the row; the drop puts it where the pointer is.
                    underlay: ReorderPressArea {
                        reorder: list // qmllint disable unqualified
                        row: rowDelegate.index
                        title: rowDelegate.key
                        subtitle: page.mapMode ? rowDelegate.value : "" // qmllint disable unqualified
                        onTapped: rowDelegate.clicked()
                    }
                }
            }
        }
}
