import QtQuick

Item {
    width:
}
