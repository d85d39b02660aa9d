import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// The pressable card most panels sit on: Plain (outlined) or Filled, with selected and
// error looks. Without `onPressed` set (pressable false) it is disabled.
T.AbstractButton {
    id: card
    enum Type { Plain, Filled }
    property int type: CommonCard.Plain
    // A misnamed value is reported by qmllint (kit_variants_lint lints every module);
    // QML cannot type the property by the enumeration, so a number outside it is
    // reported here, once the item is made and on each later change.
    function _checkType() {
        if (!_variantsChecked)
            return
        if (type < CommonCard.Plain || type > CommonCard.Filled)
            console.warn("CommonCard: type", type, "is none of CommonCard.Type")
    }
    property bool _variantsChecked: false
    onTypeChanged: _checkType()
    Component.onCompleted: {
        _variantsChecked = true
        _checkType()
        if (enterAnimation)
            _enter()
    }
    property bool isSelected: false
    property bool isError: false
    property bool pressable: true
    property real radius: 14
    property string infoLabel
    property string infoIcon
    property Component selectedOverlay: null
    // Set as the card is made, the card enters once: it fades and grows in
    // (FadeScaleEnterTransition) and then stands at full size; a later change does not
    // replay it. Meanwhile the card's opacity and scale are the entry's.
    property bool enterAnimation: false
    readonly property bool entering: _entry !== null
    property QtObject _entry: null
    // Made only for a card that enters: grids of hundreds of cards make nothing.
    function _enter() {
        _entry = Qt.createComponent("FadeScaleEnterTransition.qml").createObject(card, { run: true })
        opacity = Qt.binding(() => card._entry ? card._entry.opacity : 1)
        scale = Qt.binding(() => card._entry ? card._entry.scale : 1)
        _entry.finished.connect(() => {
            card.opacity = 1
            card.scale = 1
            card._entry.destroy()
            card._entry = null
        })
    }
    default property alias content: holder.data
    property real contentPadding: 0

    readonly property bool filled: type === CommonCard.Filled
    readonly property bool active: hovered || visualFocus || pressed
    readonly property var borderRule: CardRules.border(filled, isSelected, isError, active && enabled)
    readonly property var backgroundRule: CardRules.background(filled, isSelected, enabled)
    readonly property var foregroundRule: CardRules.foreground(isSelected, isError, enabled)
    readonly property color borderColor: _color(borderRule)
    readonly property color backgroundColor: _color(backgroundRule)
    readonly property color foregroundColor: _color(foregroundRule)
    readonly property color iconColor: isError ? Theme.colors.error : Theme.colors.primary

    function _color(rule) {
        return rule.role === "" ? "transparent" : ColorExt.withAlpha(Theme.colors[rule.role], rule.alpha)
    }

    enabled: pressable
    hoverEnabled: true
    // A card without an action is not a control: it takes no focus.
    focusPolicy: pressable ? Qt.StrongFocus : Qt.NoFocus
    padding: contentPadding
    implicitWidth: Math.max(holder.implicitWidth, infoLabel !== "" ? header.implicitWidth : 0) + leftPadding + rightPadding
    implicitHeight: (infoLabel !== "" ? header.implicitHeight : 0) + holder.implicitHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    // The header's label when it has one, else the text the page gives the card.
    Accessible.name: infoLabel !== "" ? infoLabel : text
    // Without an action it is no button: only what it holds is in the tree.
    Accessible.ignored: !visible || !pressable
    Accessible.onPressAction: if (card.enabled) card.clicked()
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    background: Rectangle {
        objectName: "cardBackground"
        radius: card.radius
        color: card.backgroundColor
        border.width: card.borderRule.role === "" ? 0 : 1
        border.color: card.borderColor
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    // No style is in play, so making this at once instead of deferred costs nothing.
    contentItem: Item { // qmllint disable deferred-property-id
        Column {
            id: column
            width: parent.width
            // Made only for a card with a label: grids of hundreds of cards have none.
            Loader {
                id: header
                active: card.infoLabel !== ""
                visible: active
                width: parent.width
                sourceComponent: InfoHeader { label: card.infoLabel; iconName: card.infoIcon; bottomPad: 0 } // qmllint disable unqualified
            }
            Item {
                id: holder
                width: parent.width
                // The children's own wishes, not childrenRect: a child sized to the card
                // or centred in it would make the holder's size depend on itself. A child
                // with no wish of its own (a plain item given a height) counts its height.
                implicitWidth: {
                    let w = 0
                    for (let i = 0; i < children.length; ++i)
                        w = Math.max(w, children[i].implicitWidth)
                    return w
                }
                implicitHeight: {
                    let h = 0
                    for (let i = 0; i < children.length; ++i) {
                        const c = children[i]
                        h = Math.max(h, c.implicitHeight > 0 ? c.implicitHeight : c.height)
                    }
                    return h
                }
                height: Math.max(implicitHeight, card.availableHeight - (card.infoLabel !== "" ? y : 0))
            }
        }
        Loader {
            anchors.fill: parent
            active: card.isSelected && card.selectedOverlay !== null
            sourceComponent: card.selectedOverlay
        }
    }
}
