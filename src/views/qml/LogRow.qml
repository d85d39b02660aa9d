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
    onClicked: openRequested({ level: level, payload: payload, dateTime: dateTime, levelColor: levelColor, badgePlain: badgePlain })

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        KitText {
            Layout.fillWidth: true
            text: row.payload
            font: Theme.bodyLarge
            wrapMode: Text.WrapAnywhere
            color: row.levelColor.a > 0 ? row.levelColor : Theme.colors.onSurface
            Accessible.ignored: true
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
