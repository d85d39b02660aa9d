import QtQuick
import Qor.Kit

// What the floating tab bar shows of the page under it, beneath its translucent fill:
// that part of the page blurred with a standard deviation of 22 in both directions (over
// the page colour, where the page leaves its background to what lies behind it), and
// the bar's shadow, both cut to the pill's rounded outline. The bar loads it only while
// it shows over a page on a scene graph that runs shaders.
//
// The page is captured around the pill (as far as the blur reaches, within the page)
// at half its resolution, blurred across in one pass and down in the pass that also
// lays the shadow and the outline on it.
Item {
    id: glass
    objectName: "tabGlass"
    // The page under the bar; it must not hold the bar itself.
    property Item backdrop
    // The bar and its pill, which this lies under with the pill's geometry.
    property Item bar
    property Item pill
    property real radius: 28

    // The blur's standard deviation on the page, and the capture's reduction.
    readonly property real sigma: 22
    readonly property int reduction: 2
    // The shadow: black at 0.28 (dark) or 0.10 (light), 8 px down, a blur radius of 24
    // (as a standard deviation: 24 × 0.57735 + 0.5), 4 px smaller than the bar each side.
    readonly property real shadowAlpha: Theme.dark ? 0.28 : 0.10
    readonly property real shadowSigma: 24 * 0.57735 + 0.5
    readonly property point shadowOffset: Qt.point(0, 8)
    readonly property real shadowSpread: -4

    // In the page's coordinates: the pill, and the part of the page the blur reads.
    property rect pillRect: Qt.rect(0, 0, 0, 0)
    property rect captureRect: Qt.rect(0, 0, 0, 0)

    function measure() {
        if (!backdrop || !pill || pill.width <= 0 || pill.height <= 0) {
            captureRect = Qt.rect(0, 0, 0, 0)
            return
        }
        const p = pill.mapToItem(backdrop, 0, 0)
        const reach = 3 * sigma
        const x0 = Math.max(0, Math.floor(p.x - reach))
        const y0 = Math.max(0, Math.floor(p.y - reach))
        const x1 = Math.min(backdrop.width, Math.ceil(p.x + pill.width + reach))
        const y1 = Math.min(backdrop.height, Math.ceil(p.y + pill.height + reach))
        pillRect = Qt.rect(p.x, p.y, pill.width, pill.height)
        captureRect = Qt.rect(x0, y0, Math.max(0, x1 - x0), Math.max(0, y1 - y0))
    }
    Component.onCompleted: measure()
    onWidthChanged: measure()
    onHeightChanged: measure()
    onBackdropChanged: measure()
    // The bar moves with the window's bottom edge; the page resizes with the window.
    Connections {
        target: glass.bar
        function onXChanged() { glass.measure() }
        function onYChanged() { glass.measure() }
        function onWidthChanged() { glass.measure() }
        function onHeightChanged() { glass.measure() }
    }
    Connections {
        target: glass.backdrop
        function onXChanged() { glass.measure() }
        function onYChanged() { glass.measure() }
        function onWidthChanged() { glass.measure() }
        function onHeightChanged() { glass.measure() }
    }

    ShaderEffectSource {
        id: capture
        objectName: "tabGlassCapture"
        sourceItem: glass.captureRect.width > 0 && glass.captureRect.height > 0 ? glass.backdrop : null
        sourceRect: glass.captureRect
        textureSize.width: Math.max(1, Math.ceil(glass.captureRect.width / glass.reduction))
        textureSize.height: Math.max(1, Math.ceil(glass.captureRect.height / glass.reduction))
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
        property real sigma: glass.sigma / glass.reduction
        fragmentShader: "qrc:/qt/qml/Qor/Kit/shaders/blur_pass.frag.qsb"
    }
    ShaderEffectSource {
        id: acrossTexture
        sourceItem: across
        hideSource: true
        smooth: true
        visible: false
    }
    // Down, the shadow and the outline, where the pill is.
    ShaderEffect {
        anchors.fill: parent
        property var source: acrossTexture
        property vector2d barSize: Qt.vector2d(width, height)
        property real radius: glass.radius
        property rect sourceRect: glass.captureRect.width > 0 && glass.captureRect.height > 0
            ? Qt.rect((glass.pillRect.x - glass.captureRect.x) / glass.captureRect.width,
                      (glass.pillRect.y - glass.captureRect.y) / glass.captureRect.height,
                      glass.pillRect.width / glass.captureRect.width,
                      glass.pillRect.height / glass.captureRect.height)
            : Qt.rect(0, 0, 1, 1)
        property real texelHeight: 1 / capture.textureSize.height
        property real sigma: glass.sigma / glass.reduction
        property real shadowAlpha: glass.shadowAlpha
        property real shadowSigma: glass.shadowSigma
        property vector2d shadowOffset: Qt.vector2d(glass.shadowOffset.x, glass.shadowOffset.y)
        property real shadowSpread: glass.shadowSpread
        // What the backdrop does not paint itself is the page colour behind it.
        property color base: Theme.colors.surface
        fragmentShader: "qrc:/qt/qml/Qor/Kit/shaders/glass_pill.frag.qsb"
    }
}
