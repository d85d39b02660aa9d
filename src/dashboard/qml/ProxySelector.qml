import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Dashboard

// The dashboard's node row: the node in use in the main group and its delay. A
// press opens the node-selection sheet, or, with nothing to connect to, the model
// tells the user and offers the plans.
T.AbstractButton {
    id: row
    objectName: "proxySelector"
    property ProxySelectorModel selector: ProxySelectorModel { windowWidth: row.Window.width }
    readonly property bool narrow: selector.narrow
    readonly property color ink: selector.active ? Theme.colors.primary : ColorExt.withAlpha(Theme.colors.onSurface, 153)

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: content.implicitHeight + (narrow ? 8 : 10)
    text: L10n.t.nodeSelection
    Accessible.role: Accessible.Button
    Accessible.name: L10n.t.nodeSelection
    // The node and its delay, read after the row's name.
    readonly property var descriptionParts: [selector.displayText, selector.delayText]
    Accessible.description: descriptionParts.filter(t => t.length > 0).join(", ")
    Accessible.onPressAction: row.clicked()
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    onClicked: if (selector.press()) AppContext.open(row, Pages.NodeSelection, { scrollControlled: true }, null)

    background: Rectangle {
        radius: 10
        color: row.selector.active ? ColorExt.withAlpha(Theme.colors.primary, row.down ? 41 : row.hovered ? 28 : 18)
                                   : ColorExt.withAlpha(Theme.colors.onSurface, 10)
        border.width: row.visualFocus ? 2 : 1
        border.color: row.visualFocus ? Theme.colors.secondary
                                      : row.selector.active ? ColorExt.withAlpha(Theme.colors.primary, 56)
                                                            : ColorExt.withAlpha(Theme.colors.onSurface, 26)
    }
    contentItem: Item { // qmllint disable deferred-property-id
        implicitHeight: content.implicitHeight
        Row {
            id: content
            x: 12
            y: row.narrow ? 4 : 5
            width: row.width - 24
            spacing: 10
            Rectangle {
                id: badge
                anchors.verticalCenter: parent.verticalCenter
                width: row.narrow ? 32 : 34
                height: width
                radius: width / 2
                color: ColorExt.withAlpha(row.selector.active ? Theme.colors.primary : Theme.colors.onSurface, 31)
                Icon {
                    anchors.centerIn: parent
                    name: "public"
                    size: row.narrow ? 16 : 17
                    color: row.selector.active ? Theme.colors.primary : ColorExt.withAlpha(Theme.colors.onSurface, 128)
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - badge.width - arrow.width - (pill.visible ? pill.width + 5 : 0) - 30
                spacing: 2
                KitText {
                    width: parent.width
                    text: L10n.t.nodeSelection
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    font.pixelSize: row.narrow ? 11 : 12
                    color: Theme.colors.onSurfaceVariant
                }
                EmojiText {
                    objectName: "proxySelectorText"
                    width: parent.width
                    plainText: row.selector.displayText
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: row.narrow ? 13 : 14
                    font.weight: Font.DemiBold
                    color: row.ink
                }
            }
            Rectangle {
                id: pill
                objectName: "proxySelectorDelay"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.selector.hasProxies && row.selector.active && row.selector.delayText.length > 0
                readonly property color tone: row.selector.delayTone === ProxySelectorModel.Green ? "#4CAF50"
                                            : row.selector.delayTone === ProxySelectorModel.Orange ? "#FF9800" : "#F44336"
                width: delay.implicitWidth + 14
                height: row.narrow ? 19 : 20
                radius: 11
                color: ColorExt.withAlpha(tone, 31)
                border.width: 0.5
                border.color: ColorExt.withAlpha(tone, 77)
                KitText {
                    id: delay
                    anchors.centerIn: parent
                    text: row.selector.delayText
                    wrapMode: Text.NoWrap
                    font.pixelSize: row.narrow ? 10 : 10.5
                    font.weight: Font.DemiBold
                    color: pill.tone
                }
            }
            Rectangle {
                id: arrow
                anchors.verticalCenter: parent.verticalCenter
                width: (row.narrow ? 20 : 21) + 8
                height: width
                radius: width / 2
                color: row.selector.active ? ColorExt.withAlpha(Theme.colors.primary, 26) : "transparent"
                Icon {
                    anchors.centerIn: parent
                    name: "chevron_right"
                    size: row.narrow ? 20 : 21
                    color: row.ink
                }
            }
        }
    }
}
