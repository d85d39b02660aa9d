import QtQuick
import Qt5Compat.GraphicalEffects

// The page behind a sheet or dialog, blurred (Gaussian, sigma 5).
Item {
    id: blur
    property Item source
    anchors.fill: parent
    ShaderEffectSource {
        id: capture
        anchors.fill: parent
        sourceItem: blur.source
        hideSource: false
        live: true
        visible: false
    }
    GaussianBlur {
        anchors.fill: parent
        source: capture
        radius: 10
        samples: 21
        deviation: 5
    }
}
