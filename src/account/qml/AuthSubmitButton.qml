import QtQuick
import Qor.Kit

// A sign-in form's submit button. While its form works, a progress ring takes the
// icon's place (and the label's too with `ringOnly`) and the button takes no press;
// screen readers keep its name.
KitButton {
    id: button
    property bool busy: false
    property bool ringOnly: false
    property string label
    property string idleIcon
    kind: KitButton.Filled
    text: busy && ringOnly ? "" : label
    iconName: busy ? "" : idleIcon
    Accessible.name: label
    leftPadding: busy && !ringOnly ? Theme.gapXl + 18 + Theme.gapS : Theme.gapXl
    CommonCircleLoading {
        objectName: "submitProgress"
        visible: button.busy
        width: 18
        height: 18
        x: button.ringOnly ? (button.width - width) / 2 : Theme.gapXl
        anchors.verticalCenter: parent.verticalCenter
    }
}
