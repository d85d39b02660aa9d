import QtQuick
import Qor.Kit

// Shows `sourceComponent` and animates a switch whenever `key` or the component
// changes: the old content leaves while the new one enters, each running its own
// animation to the end. Bound properties of the current content update in place.
Item {
    id: root
    property Component sourceComponent
    property var key
    // "fadeThrough", "fadeScale" or "fadeRotationScale".
    property string kind: "fadeThrough"
    property int alignment: Qt.AlignLeft | Qt.AlignVCenter
    property int duration: 300
    readonly property var currentItem: _current ? _current.item : null
    // The current content's frame, which carries its opacity, scale and turn.
    readonly property var currentSlot: _current
    readonly property int leavingCount: _leaving
    property var _current: null
    property int _leaving: 0
    property bool _ready: false

    implicitWidth: _current ? _current.implicitWidth : 0
    implicitHeight: _current ? _current.implicitHeight : 0

    function _place(slot) {
        const h = alignment & Qt.AlignHorizontal_Mask
        const v = alignment & Qt.AlignVertical_Mask
        slot.x = Qt.binding(() => h & Qt.AlignRight ? root.width - slot.width
                                 : h & Qt.AlignHCenter ? (root.width - slot.width) / 2 : 0)
        slot.y = Qt.binding(() => v & Qt.AlignBottom ? root.height - slot.height
                                 : v & Qt.AlignTop ? 0 : (root.height - slot.height) / 2)
    }
    function _switch(animate) {
        if (_current) {
            _leaving += 1
            _current.leave()
        }
        _current = slotComponent.createObject(root, { comp: sourceComponent, incoming: true, f: animate ? 0 : 1 })
        _place(_current)
        if (animate) _current.enter()
    }
    onKeyChanged: if (_ready) _switch(true)
    onSourceComponentChanged: if (_ready) _switch(true)
    Component.onCompleted: {
        _switch(false)
        _ready = true
    }

    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
    Component {
        id: slotComponent
        Item {
            id: slot
            property Component comp
            property bool incoming: true
            // The time fraction of this slot's own animation, 0..1.
            property real f: 1
            readonly property var item: loader.item
            // The animation value: entering runs 0 -> 1, leaving 1 -> 0, each through
            // the curve of its direction.
            readonly property real v: {
                if (root.kind === "fadeScale") // qmllint disable unqualified
                    return incoming ? Motion.curve("easeInBack", f) : Motion.curve("easeOutBack", 1 - f)
                if (root.kind === "fadeRotationScale")
                    return incoming ? Motion.curve("easeOutBack", f) : Motion.curve("easeInBack", 1 - f)
                return incoming ? f : 1 - f
            }
            implicitWidth: loader.implicitWidth
            implicitHeight: loader.implicitHeight
            width: implicitWidth
            height: implicitHeight
            z: incoming ? 1 : 0
            transformOrigin: Item.Center
            opacity: {
                if (root.kind === "fadeScale") return Math.max(0, Math.min(1, v)) // qmllint disable unqualified
                if (root.kind === "fadeRotationScale") return Math.max(0, Math.min(1, 0.6 + 0.4 * v))
                // Fade through: the old content fades out in the first 35 %, the new
                // one fades in over the rest.
                if (incoming) return f < 0.35 ? 0 : Motion.curve("fastOutSlowIn", (f - 0.35) / 0.65)
                return 1 - Motion.curve("fastOutSlowIn", Math.min(1, f / 0.35))
            }
            scale: root.kind === "fadeScale" ? 0.4 + 0.6 * v // qmllint disable unqualified
                 : root.kind === "fadeRotationScale" ? v
                 : incoming ? 0.92 + 0.08 * opacity : 1
            rotation: root.kind === "fadeRotationScale" ? (0.8 + 0.2 * v) * 360 : 0 // qmllint disable unqualified
            enabled: incoming
            Accessible.ignored: !incoming

            function enter() { anim.restart() }
            function leave() {
                incoming = false
                f = 0
                anim.restart()
            }
            Loader {
                id: loader
                sourceComponent: slot.comp
            }
            NumberAnimation {
                id: anim
                target: slot
                property: "f"
                from: 0
                to: 1
                duration: root.duration // qmllint disable unqualified
                onFinished: if (!slot.incoming) {
                    root._leaving -= 1 // qmllint disable unqualified
                    slot.destroy()
                }
            }
        }
    }
}
