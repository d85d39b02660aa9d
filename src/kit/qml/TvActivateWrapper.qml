import QtQuick
import Qor.Kit

// Pairs its content with the action a remote control's select key would run. On
// desktops there is no such key: the content shows unchanged and the action is kept
// for platforms that have one.
Item {
    // The action the select key runs (the same as the content's own tap action).
    property var activateAction: null
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
