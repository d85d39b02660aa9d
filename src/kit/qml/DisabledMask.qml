import QtQuick
import Qor.Kit

// Shows its content in brightened greyscale while disabled. The content is the same
// item either way, so it keeps its state; input still reaches it.
Item {
    id: root
    property bool disabled: false
    default property alias content: wrapper.data

    implicitWidth: wrapper.childrenRect.width
    implicitHeight: wrapper.childrenRect.height

    Item {
        id: wrapper
        anchors.fill: parent
        layer.enabled: root.disabled
        layer.effect: ShaderEffect {
            fragmentShader: "qrc:/qt/qml/Qor/Kit/shaders/disabled_mask.frag.qsb"
        }
    }
}
