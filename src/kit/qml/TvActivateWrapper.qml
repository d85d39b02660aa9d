import QtQuick
import Qor.Kit

// Pairs its content with the action a remote control's select key would run. On
// desktops there is no such key: the content shows unchanged and the action is kept
// for platforms that have one.
Item {
    property var onActivate: null
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
