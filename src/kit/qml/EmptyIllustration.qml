import QtQuick
import Qor.Kit

// One of the empty-state drawings on its star, in the colours of the current scheme:
// proxy, connection, log, script, rule or data.
Item {
    id: ill
    property string name: "data"
    readonly property var table: ({
        log: [5, 0.8, 0.7, 0.1, 0, 0.5, true],
        proxy: [12, 0.8, 0.5, 0.4, 0, 0.6, false],
        data: [3, 1.0, 0.3, 0.5, 0, 0.2, false],
        script: [3, 0.6, 0.6, 0.2, 0, 0.1, false],
        rule: [7, 0.3, 0.9, 0.1, 0, 0.0, false],
        connection: [4, 0.1, 1.0, 0.0, 45, 1.0, false]
    })
    readonly property var row: table[name] || table.data
    readonly property string source: CardRules.themedSvgUrl(":/qt/qml/Qor/Kit/assets/empty/" + name + ".svg",
        Theme.colors.secondaryContainer, Theme.colors.primary, Theme.colors.surface, Theme.colors.outlineVariant)
    implicitWidth: picture.status === Image.Ready ? picture.implicitWidth : 200
    implicitHeight: picture.status === Image.Ready ? picture.implicitHeight : 200
    StarShapeItem {
        anchors.fill: parent
        points: ill.row[0]; innerRadiusRatio: ill.row[1]; pointRounding: ill.row[2]; valleyRounding: ill.row[3]
        starRotation: ill.row[4]; squash: ill.row[5]
        color: ill.row[6] ? Theme.colors.primaryContainer : Theme.colors.secondaryContainer
    }
    Image { id: picture; anchors.centerIn: parent; source: ill.source; visible: ill.source !== "" }
    Icon { anchors.centerIn: parent; visible: ill.source === "" || picture.status === Image.Error; name: "error"; color: Theme.colors.error }
}
