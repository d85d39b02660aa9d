import QtQuick

Item {
    id: root
    property int size: 4

    Item {
        // The parent's property read without its id.
        width: size
    }
}
