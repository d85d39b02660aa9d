import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n

// One log entry: its masked text in the level's colour, the level as a chip (a tap
// keeps only that level) and the time. A tap opens the whole entry.
InkTarget {
    id: row
    required property var seq
    required property string level
    required property string payload
    required property string dateTime
    required property color levelColor
    required property bool badgePlain
    signal levelTapped(string level)
    signal openRequested(var entry)

    implicitHeight: content.implicitHeight + 8
    text: payload
    Accessible.role: Accessible.Button
    Accessible.name: payload
    Accessible.description: level + " " + dateTime
    Accessible.onPressAction: row.clicked()
    // From the keyboard, Copy on the focused row copies what is selected of its text,
    // or the whole text when nothing is.
    Keys.onPressed: (event) => {
        // StandardKey is unknown to the 6.4 lint.
        if (event.matches(StandardKey.Copy)) { // qmllint disable unqualified
            if (payloadText.selectedText.length > 0) {
                payloadText.copy()
            } else {
                payloadText.selectAll()
                payloadText.copy()
                payloadText.deselect()
            }
            event.accepted = true
        }
    }
    onClicked: openRequested({ level: level, payload: payload, dateTime: dateTime, levelColor: levelColor, badgePlain: badgePlain })

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        // The text can be selected and copied (Ctrl+C); a tap that selects nothing
        // still opens the entry, as a tap elsewhere on the row does.
        TextEdit {
            id: payloadText
            objectName: "logPayload"
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            text: row.payload
            font: Theme.bodyLarge
            color: row.levelColor.a > 0 ? row.levelColor : Theme.colors.onSurface
            selectionColor: Theme.colors.primaryContainer
            selectedTextColor: Theme.colors.onPrimaryContainer
            Accessible.ignored: true
            TapHandler {
                onTapped: if (payloadText.selectedText.length === 0) row.clicked()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            CommonChip {
                objectName: "logLevel_" + row.level
                text: row.level
                onClicked: row.levelTapped(row.level)
            }
            Item { Layout.fillWidth: true }
            KitText {
                text: row.dateTime
                font: Theme.bodySmall
                color: ColorExt.opacity(Theme.colors.onSurface, 80)
                Accessible.ignored: true
            }
        }
    }
}
