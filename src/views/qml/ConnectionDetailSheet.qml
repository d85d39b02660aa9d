import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n

// The record of one connection as it was when the row was tapped: label and value
// rows, the chain of proxies last. Every text can be selected and copied.
AdaptiveSheetScaffold {
    id: sheet
    objectName: "connectionDetail"
    property var rows: []
    title: L10n.t.details(L10n.t.connection)

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        Column {
            id: column
            y: 12
            width: scroller.width
            Repeater {
                model: sheet.rows
                // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                RowLayout {
                    id: detailRow
                    required property var modelData
                    width: column.width - 32 // qmllint disable unqualified
                    x: 16
                    height: Math.max(48, value.implicitHeight + 16, chips.implicitHeight + 16)
                    spacing: 16
                    KitText {
                        text: L10n.t.text(detailRow.modelData.label)
                        font: Theme.bodyLarge
                        Layout.alignment: Qt.AlignVCenter
                    }
                    TextEdit {
                        id: value
                        visible: detailRow.modelData.chains === undefined
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        horizontalAlignment: TextEdit.AlignRight
                        text: detailRow.modelData.value !== undefined ? detailRow.modelData.value : ""
                        font: Theme.bodyMedium
                        color: Theme.colors.onSurfaceVariant
                        selectionColor: Theme.colors.primaryContainer
                        selectedTextColor: Theme.colors.onPrimaryContainer
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Flow {
                        id: chips
                        visible: detailRow.modelData.chains !== undefined
                        Layout.fillWidth: true
                        layoutDirection: Qt.RightToLeft
                        spacing: 8
                        Repeater {
                            model: detailRow.modelData.chains !== undefined ? detailRow.modelData.chains : []
                            CommonChip {
                                required property string modelData
                                text: modelData
                                pressable: false
                            }
                        }
                    }
                }
            }
        }
    }
}
