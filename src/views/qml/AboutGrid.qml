import QtQuick

// Thin lines every `spacing` pixels across and down, behind the about page's header.
Item {
    id: grid
    property color lineColor
    property real spacing: 20
    property real lineWidth: 1
    Accessible.ignored: true
    Repeater {
        model: Math.max(0, Math.ceil(grid.height / grid.spacing))
        Rectangle {
            required property int index
            y: index * grid.spacing // qmllint disable unqualified
            width: grid.width // qmllint disable unqualified
            height: grid.lineWidth // qmllint disable unqualified
            color: grid.lineColor // qmllint disable unqualified
        }
    }
    Repeater {
        model: Math.max(0, Math.ceil(grid.width / grid.spacing))
        Rectangle {
            required property int index
            x: index * grid.spacing // qmllint disable unqualified
            width: grid.lineWidth // qmllint disable unqualified
            height: grid.height // qmllint disable unqualified
            color: grid.lineColor // qmllint disable unqualified
        }
    }
}
