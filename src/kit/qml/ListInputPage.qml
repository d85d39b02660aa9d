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
                    DragHandler {
                        enabled: !page.readOnly
                        yAxis.enabled: true; xAxis.enabled: false
                        target: null
                        onActiveChanged: if (!active) {
                            const to = Math.max(0, Math.min(entries.count - 1, index + Math.round(centroid.scenePosition.y - centroid.scenePressPosition.y) / parent.height))
                            entries.move(index, Math.round(to))
                        }
                    }
                }
            }
        }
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
