import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// A segmented control of equal tabs in a rounded strip. A highlight slides under the
// tabs with `position` (the page position of a pager it follows, e.g. 1.4 between the
// second and the third page), and each tab draws itself by its progress, which the
// owner gives (`progressOf(index)`, 0 … 1): the label blends from the muted colour to
// the accent colour by it, is bolder above one half and shows a check mark a little
// after. Without an owner's rule a tab is either chosen (1) or not (0).
// A press, Enter or Space on a tab raises `activated(index)`; Left and Right (mirrored
// right to left) move the choice and the focus; only the chosen tab is in the Tab order.
FocusScope {
    id: bar
    objectName: "segmentedBar"
    // Items: { label }.
    property var items: []
    property int currentIndex: 0
    // Where the highlight stands, in tabs; follows currentIndex unless the owner binds it.
    property real position: currentIndex
    property var progressOf: (index) => index === bar.currentIndex ? 1 : 0
    signal activated(int index)

    readonly property int count: items.length
    readonly property real tabWidth: count > 0 ? (width - 2 * inset) / count : 0
    readonly property real inset: 4

    implicitWidth: 360
    implicitHeight: 44
    Accessible.role: Accessible.PageTabList

    function choose(index, byKeyboard) {
        if (index < 0 || index >= count)
            return
        if (byKeyboard) {
            const tab = tabs.itemAt(index)
            if (tab)
                tab.forceActiveFocus(Qt.TabFocusReason)
        }
        if (index !== currentIndex)
            activated(index)
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.colors.surfaceContainerHigh
    }
    Rectangle {
        objectName: "segmentedHighlight"
        visible: bar.count > 0
        x: bar.inset + Math.max(0, Math.min(bar.count - 1, bar.position)) * bar.tabWidth
        y: bar.inset
        width: bar.tabWidth
        height: bar.height - 2 * bar.inset
        radius: height / 2
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.outlineVariant
    }

    Row {
        x: bar.inset
        y: bar.inset
        height: bar.height - 2 * bar.inset
        LayoutMirroring.enabled: bar.LayoutMirroring.enabled
        Repeater {
            id: tabs
            model: bar.items
            // Qt 6.4's linter takes this delegate for unbound: its reads of outer ids are marked.
            delegate: T.TabButton {
                id: tab
                required property var modelData
                required property int index
                readonly property real progress: Math.max(0, Math.min(1, bar.progressOf(index))) // qmllint disable unqualified
                readonly property bool chosen: index === bar.currentIndex // qmllint disable unqualified
                readonly property color ink: ColorExt.mix(Theme.colors.onSurfaceVariant, Theme.colors.primary, progress)
                objectName: "tab" + index
                width: bar.tabWidth // qmllint disable unqualified
                height: parent.height
                text: modelData.label
                checkable: false
                focusPolicy: Qt.StrongFocus
                activeFocusOnTab: chosen
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                Accessible.selected: chosen
                Accessible.selectable: true
                Accessible.onPressAction: bar.choose(index, false) // qmllint disable unqualified
                Keys.onReturnPressed: bar.choose(index, false) // qmllint disable unqualified
                Keys.onEnterPressed: bar.choose(index, false) // qmllint disable unqualified
                Keys.onLeftPressed: bar.choose(index + (bar.LayoutMirroring.enabled ? 1 : -1), true) // qmllint disable unqualified
                Keys.onRightPressed: bar.choose(index + (bar.LayoutMirroring.enabled ? -1 : 1), true) // qmllint disable unqualified
                onClicked: bar.choose(index, false) // qmllint disable unqualified

                background: Rectangle {
                    radius: height / 2
                    color: tab.down ? ColorExt.opacity(tab.ink, 15) : tab.hovered ? ColorExt.opacity(tab.ink, 10) : "transparent"
                    border.width: tab.visualFocus ? 2 : 0
                    border.color: Theme.colors.secondary
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        Rectangle {
                            objectName: "segmentCheck"
                            visible: tab.progress > 0.55
                            width: 16
                            height: 16
                            radius: 8
                            color: Theme.colors.primary
                            anchors.verticalCenter: parent.verticalCenter
                            Icon {
                                anchors.centerIn: parent
                                name: "check"
                                size: 12
                                color: Theme.colors.onPrimary
                                Accessible.ignored: true
                            }
                        }
                        EmojiText {
                            plainText: tab.text
                            wrapMode: Text.NoWrap
                            font.family: Theme.titleSmall.family
                            font.pixelSize: Theme.titleSmall.pixelSize
                            font.weight: tab.progress > 0.5 ? Font.Bold : Font.Medium
                            color: tab.ink
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
