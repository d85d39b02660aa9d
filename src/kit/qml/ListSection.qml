import QtQuick
import Qor.Kit

// A section of settings rows under a header. `style` Plain: rows with thin dividers
// between neighbours; Cards: each row on a filled card, 2 apart, the group rounded;
// Group: each row told its place (first, middle, last, alone) so it rounds its own
// corners. Without rows the section shows nothing, not even its header.
Column {
    id: sectionRoot
    property string title
    property bool isFirst: false
    enum Style { Plain, Cards, Group }
    property int style: ListSection.Plain
    default property alias rows: body.data
    readonly property var shown: {
        const out = []
        for (let i = 0; i < body.children.length; ++i)
            if (body.children[i].visible && !(body.children[i] instanceof Repeater)) out.push(body.children[i])
        return out
    }
    Accessible.role: Accessible.Grouping
    Accessible.name: title
    Accessible.ignored: !visible || shown.length === 0

    function place() {
        if (style !== ListSection.Group) return
        for (let i = 0; i < shown.length; ++i)
            if (shown[i].position !== undefined) shown[i].position = CardRules.sectionPosition(i, shown.length)
    }
    onShownChanged: place()
    // A misnamed value is reported by qmllint (kit_variants_lint lints every module);
    // QML cannot type the property by the enumeration, so a number outside it is
    // reported here, once the item is made and on each later change.
    function _checkStyle() {
        if (!_variantsChecked)
            return
        if (style < ListSection.Plain || style > ListSection.Group)
            console.warn("ListSection: style", style, "is none of ListSection.Style")
    }
    property bool _variantsChecked: false
    onStyleChanged: _checkStyle()
    Component.onCompleted: {
        _variantsChecked = true
        _checkStyle()
        place()
    }

    ListHeader {
        width: parent.width
        visible: sectionRoot.title !== "" && sectionRoot.shown.length > 0
        title: sectionRoot.title
        isFirst: sectionRoot.isFirst
    }
    Item {
        width: parent.width
        height: body.height
        // Cards behind the rows: 4 inside, 18 at the group's outer corners.
        Repeater {
            model: sectionRoot.style === ListSection.Cards ? sectionRoot.shown.length : 0
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            Item {
                id: back
                required property int index
                readonly property Item row: sectionRoot.shown[back.index] // qmllint disable unqualified
                // Unparented, and its row gone, while the section goes.
                x: 0; y: row ? row.y : 0; width: parent ? parent.width : 0; height: row ? row.height : 0
                clip: true
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: back.index === 0 ? 0 : -20
                    anchors.bottomMargin: back.index === sectionRoot.shown.length - 1 ? 0 : -20 // qmllint disable unqualified
                    radius: 18
                    color: Theme.colors.surfaceContainerHigh
                }
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: sectionRoot.style === ListSection.Cards ? 2 : 0
        }
        Repeater {
            model: sectionRoot.style === ListSection.Plain ? Math.max(0, sectionRoot.shown.length - 1) : 0
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            Rectangle {
                id: divider
                required property int index
                // Unparented while the section goes.
                width: parent ? parent.width : 0
                height: 1
                y: sectionRoot.shown[divider.index].y + sectionRoot.shown[divider.index].height - 0.5 // qmllint disable unqualified
                color: Theme.colors.outlineVariant
            }
        }
    }
}
