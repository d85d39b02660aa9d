import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Qor.Kit
import Qor.L10n

// Edits a list of texts (or, with `mapMode`, an ordered map) on a copy; `done` hands
// the result back when the user leaves. Add and edit use the inline editor below.
PageFocusScope {
    id: page
    property string title
    property alias model: entries
    property alias mapMode: entries.mapMode
    property alias readOnly: entries.readOnly
    property int keyMaxLength: 2048
    property int valueMaxLength: 2048
    signal done(var result)
    Accessible.name: title

    function goBack() {
        if (entries.back())
            page.done(entries.mapMode ? entries.pairList() : entries.list())
    }
    function openEditor(row) {
        editor.row = row
        keyField.text = row < 0 ? "" : entries.data(entries.index(row, 0), ListInputModel.KeyRole)
        valueField.text = row < 0 ? "" : entries.data(entries.index(row, 0), ListInputModel.ValueRole)
        editor.visible = true
        keyField.forceActiveFocus()
    }
    property int liftedRow: -1
    function lift(row, key, value, y) {
        liftedRow = row
        lifted.title = key
        lifted.subtitle = page.mapMode ? value : ""
        follow(y)
    }
    function follow(y) {
        lifted.x = list.mapToItem(page, 0, 0).x
        lifted.y = list.mapToItem(page, 0, y).y - lifted.height / 2
    }
    function drop() {
        const centre = page.mapToItem(list, 0, lifted.y + lifted.height / 2).y
        let to = list.indexAt(list.width / 2, list.contentY + centre)
        if (to < 0) to = centre < 0 ? 0 : entries.count - 1
        entries.move(liftedRow, to)
        liftedRow = -1
    }
    Keys.onEscapePressed: editor.visible ? editor.visible = false : goBack()

    ListInputModel { id: entries }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            spacing: 2
            IconButton { iconName: "arrow_back"; text: L10n.t.confirmReturn; onClicked: page.goBack() }
            KitText { Layout.fillWidth: true; text: page.title; font: Theme.titleLarge; elide: Text.ElideRight; wrapMode: Text.NoWrap }
            IconButton {
                objectName: "deleteButton"
                visible: !page.readOnly && entries.selectionMode
                iconName: "delete"; text: L10n.t.text("delete")
                onClicked: entries.deleteSelected()
            }
            IconButton {
                objectName: "resetButton"
                visible: !page.readOnly && !entries.selectionMode && entries.modified
                iconName: "replay"; text: L10n.t.reset
                onClicked: confirmReset.visible = true
            }
            KitButton {
                objectName: "addButton"
                visible: !page.readOnly
                kind: entries.selectionMode ? "filled" : "tonal"
                text: entries.selectionMode ? L10n.t.selectAll : L10n.t.add
                onClicked: entries.selectionMode ? entries.selectAll() : page.openEditor(-1)
                Layout.rightMargin: 8
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            NullStatus {
                anchors.fill: parent
                visible: entries.count === 0
                label: L10n.t.noData
                illustration: "data"
            }
            KitListView {
                id: list
                objectName: "pageScroller"
                anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 16 }
                visible: entries.count > 0
                bottomMargin: 80
                model: entries
                spacing: 0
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
                    subtitle: page.mapMode ? value : ""
                    position: first && last ? 3 : first ? 0 : last ? 2 : 1
                    rowSelected: selected
                    editing: entries.selectionMode
                    selectable: !page.readOnly
                    editPressable: !page.readOnly
                    onSelectToggled: entries.toggleSelected(index)
                    onOpened: if (entries.press(index) === ListInputModel.Edit) page.openEditor(index)
                    // A long press lifts the row; the drop puts it where the pointer is.
                    // Below the row's check box, so that keeps its own presses.
                    underlay: MouseArea {
                        id: press
                        anchors.fill: parent
                        preventStealing: page.liftedRow === rowDelegate.index
                        onClicked: rowDelegate.clicked()
                        onPressAndHold: (m) => page.lift(rowDelegate.index, rowDelegate.key, rowDelegate.value, mapToItem(list, 0, m.y).y)
                        onPositionChanged: (m) => { if (page.liftedRow === rowDelegate.index) page.follow(mapToItem(list, 0, m.y).y) }
                        onReleased: if (page.liftedRow === rowDelegate.index) page.drop()
                        onCanceled: if (page.liftedRow === rowDelegate.index) page.liftedRow = -1
                    }
                }
            }
        }
    }

    // The lifted copy of a dragged row.
    SelectedInputListItem {
        id: lifted
        objectName: "liftedRow"
        visible: page.liftedRow >= 0
        width: list.width
        z: 5
        decorator: true
        position: 3
        pressable: false
    }

    // The local stand-ins for the confirmation and the add/edit dialog.
    Rectangle {
        id: confirmReset
        objectName: "resetConfirm"
        visible: false
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 360); height: confirmColumn.implicitHeight + 32
        radius: 28; color: Theme.colors.surfaceContainerHigh
        ColumnLayout {
            id: confirmColumn
            anchors { fill: parent; margins: 16 }
            KitText { Layout.fillWidth: true; text: L10n.t.resetPageChangesTip }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                KitButton { kind: "text"; text: L10n.t.cancel; onClicked: confirmReset.visible = false }
                KitButton { kind: "text"; text: L10n.t.confirm; onClicked: { entries.reset(); confirmReset.visible = false } }
            }
        }
    }
    Rectangle {
        id: editor
        objectName: "editor"
        property int row: -1
        readonly property string keyError: entries.checkKey(keyField.text, row)
        readonly property string valueError: page.mapMode ? entries.checkValue(valueField.text) : ""
        visible: false
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 400); height: editorColumn.implicitHeight + 32
        radius: 28; color: Theme.colors.surfaceContainerHigh
        ColumnLayout {
            id: editorColumn
            anchors { fill: parent; margins: 16 }
            KitText { text: editor.row < 0 ? L10n.t.add : L10n.t.edit; font: Theme.headlineSmall }
            TextField {
                id: keyField
                objectName: "keyField"
                Layout.fillWidth: true
                placeholderText: page.mapMode ? L10n.t.key : L10n.t.value
                maximumLength: page.mapMode ? page.keyMaxLength : page.valueMaxLength
                Accessible.name: placeholderText
            }
            KitText { visible: editor.keyError !== "" && keyField.text !== ""; text: editor.keyError; color: Theme.colors.error; font: Theme.bodySmall }
            TextField {
                id: valueField
                visible: page.mapMode
                Layout.fillWidth: true
                placeholderText: L10n.t.value
                maximumLength: page.valueMaxLength
                Accessible.name: placeholderText
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                KitButton { kind: "text"; text: L10n.t.cancel; onClicked: editor.visible = false }
                KitButton {
                    kind: "text"; text: L10n.t.confirm
                    enabled: editor.keyError === "" && editor.valueError === ""
                    onClicked: if (entries.commit(editor.row, keyField.text, valueField.text)) editor.visible = false
                }
            }
        }
    }
}
