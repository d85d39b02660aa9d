import QtQuick

// The page behind a sheet or dialog, blurred with a standard deviation of 5 in both
// directions by the kit's precompiled blur pass: the page captured at half its
// resolution, blurred across into a texture of the same size, then down onto the
// whole area. A blur built at run time loads the shader compiler, whose tables then
// stay for the rest of the session.
// Made only on a scene graph that runs shaders; without them the barrier alone dims
// the page, and nothing is captured.
Item {
    id: blur
    property Item source
    anchors.fill: parent

    readonly property real sigma: 5
    readonly property int reduction: 2
    readonly property bool _shaders: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown

    Loader {
        objectName: "backdropBlurPasses"
        anchors.fill: parent
        active: blur._shaders && blur.source !== null
        sourceComponent: Item {
            ShaderEffectSource {
                id: capture
                objectName: "backdropBlurCapture"
                sourceItem: blur.source // qmllint disable unqualified
                textureSize.width: Math.max(1, Math.ceil(blur.width / blur.reduction)) // qmllint disable unqualified
                textureSize.height: Math.max(1, Math.ceil(blur.height / blur.reduction)) // qmllint disable unqualified
                hideSource: false
                live: true
                smooth: true
                visible: false
            }
            // Across: drawn only into its texture (hidden from the scene by it).
            ShaderEffect {
                id: across
                width: capture.textureSize.width
                height: capture.textureSize.height
                property var source: capture
                property vector2d texelStep: Qt.vector2d(1 / width, 0)
                property real sigma: blur.sigma / blur.reduction // qmllint disable unqualified
                fragmentShader: "qrc:/qt/qml/Qor/Kit/shaders/blur_pass.frag.qsb"
            }
            ShaderEffectSource {
                id: acrossTexture
                sourceItem: across
                hideSource: true
                smooth: true
                visible: false
            }
            ShaderEffect {
                width: blur.width // qmllint disable unqualified
                height: blur.height // qmllint disable unqualified
                property var source: acrossTexture
                property vector2d texelStep: Qt.vector2d(0, 1 / capture.textureSize.height)
                property real sigma: blur.sigma / blur.reduction // qmllint disable unqualified
                fragmentShader: "qrc:/qt/qml/Qor/Kit/shaders/blur_pass.frag.qsb"
            }
        }
    }
}
