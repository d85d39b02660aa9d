import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n

// One connection: its masked target and age, the process and traffic, and its chain
// of proxies as chips (a tap adds one as a keyword) beside the close button. A tap
// on the row opens the connection's record.
InkTarget {
    id: row
    required property string connectionId
    required property string description
    required property string age
    required property string source
    required property var chains
    signal chainTapped(string name)
    signal closeRequested(string id)
    signal openRequested(string id)

    implicitHeight: content.implicitHeight + 8
    text: description
    Accessible.role: Accessible.Button
    Accessible.name: description
    Accessible.description: source
    Accessible.onPressAction: row.clicked()
    onClicked: openRequested(connectionId)

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        PackageIcon {
            packageName: row.source
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                KitText {
                    Layout.fillWidth: true
                    text: row.description
                    font: Theme.bodyLarge
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                KitText {
                    text: row.age
                    font: Theme.bodySmall
                    color: ColorExt.opacity(Theme.colors.onSurface, 60)
                    Accessible.ignored: true
                }
            }
            KitText {
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: row.source
                font: Theme.bodyMedium
                color: Theme.colors.onSurfaceVariant
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.preferredHeight: Theme.bodySmallHeight + 20
                spacing: 6
                ListView {
                    id: chainList
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    orientation: ListView.Horizontal
                    spacing: 6
                    clip: true
                    model: row.chains
                    delegate: CommonChip {
                        required property string modelData
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        text: modelData
                        onClicked: row.chainTapped(modelData) // qmllint disable unqualified
                    }
                }
                IconButton {
                    objectName: "connectionClose_" + row.connectionId
                    iconName: "block"
                    text: L10n.t.toolsCloseConnection
                    onClicked: row.closeRequested(row.connectionId)
                }
            }
        }
    }
}
