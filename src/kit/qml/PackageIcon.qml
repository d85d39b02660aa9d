import QtQuick

// The icon of the program that owns a connection. The desktop systems this client runs
// on give no icon for a process name, so the square stays empty; it keeps its place so
// that the rows line up the same whether an icon would show or not.
Item {
    id: root
    objectName: "packageIcon"
    // The owning program's process name.
    property string packageName
    // Edge length of the square.
    property real size: 42
    // The picture shown; none of these systems can supply one, so it stays empty and
    // every change of the program starts from nothing again.
    readonly property url source: ""

    implicitWidth: size
    implicitHeight: size
    // An empty square says nothing: the row around it carries the connection's name.
    Accessible.ignored: true
}
