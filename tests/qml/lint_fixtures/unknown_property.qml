import QtQuick

Rectangle {
    cornerTint: "red"
}
