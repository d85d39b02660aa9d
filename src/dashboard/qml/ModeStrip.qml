import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The Smart/Global switch: a track, a thumb under the chosen mode (under Global for
// any mode but Smart) and the two segments. A press changes the mode only when it differs.
Item {
    id: strip
    objectName: "modeStrip"
    property bool wide: false
    readonly property real textScale: wide ? 1.0 : 0.95
    readonly property bool dark: Theme.dark
    implicitHeight: 36
    implicitWidth: 240

    ModeStripModel { id: mode }

    Rectangle {
        id: track
        anchors.fill: parent
        radius: 12
        color: ColorExt.withAlpha(Theme.colors.surfaceContainerHighest, strip.dark ? 140 : 166)
        border.width: 1
        border.color: ColorExt.withAlpha(Theme.colors.outlineVariant, strip.dark ? 82 : 56)

        Rectangle {
            id: thumb
            y: 3
            width: (track.width - 6) / 2
            height: track.height - 6
            x: mode.thumbAtStart ? 3 : track.width - 3 - width
            radius: 9
            color: ColorExt.withAlpha(Theme.colors.surface, strip.dark ? 245 : 255)
            border.width: 1
            border.color: ColorExt.withAlpha(Theme.colors.outlineVariant, strip.dark ? 56 : 41)
            Behavior on x { NumberAnimation { duration: 240; easing.type: Easing.OutCubic } }
        }
        Row {
            x: 3
            y: 3
            ModeSegment {
                objectName: "modeSmart"
                width: (track.width - 6) / 2
                height: track.height - 6
                text: L10n.t.rule
                iconName: "auto_awesome"
                selected: mode.smartSelected
                textScale: strip.textScale
                onClicked: mode.choose("rule")
            }
            ModeSegment {
                objectName: "modeGlobal"
                width: (track.width - 6) / 2
                height: track.height - 6
                text: L10n.t.global
                iconName: "public"
                selected: mode.globalSelected
                textScale: strip.textScale
                onClicked: mode.choose("global")
            }
        }
    }
}
