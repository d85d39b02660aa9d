import QtQuick
import Qor.Kit

// Shows its content in brightened greyscale while disabled. The content is the same
// item either way, so it keeps its state; input still reaches it. A scene graph
// without shaders (the software one) shows it faded instead, at the 38 % of the
// design system's disabled content.
Item {
    id: root
    property bool disabled: false
    default property alias content: wrapper.data
    readonly property bool _shaders: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown

    implicitWidth: wrapper.childrenRect.width
    implicitHeight: wrapper.childrenRect.height

    Item {
        id: wrapper
        anchors.fill: parent
        opacity: root.disabled && !root._shaders ? 0.38 : 1
        layer.enabled: root.disabled && root._shaders
        layer.effect: ShaderEffect {
            fragmentShader: "qrc:/qt/qml/Qor/Kit/shaders/disabled_mask.frag.qsb"
        }
    }
}
