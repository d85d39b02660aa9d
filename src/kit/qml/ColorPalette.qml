import QtQuick
import Qor.Kit
import Qor.L10n

// The colour wheel: a hue ring around a saturation/value square. `color` is written
// on every step of a press or drag, its alpha kept.
PaletteWheel {
    implicitWidth: 250
    implicitHeight: 250
    Accessible.role: Accessible.ColorChooser
    Accessible.name: L10n.t.palette
}
