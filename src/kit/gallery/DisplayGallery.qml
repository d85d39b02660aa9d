import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n

// The list rows, cards, empty states, grids, colour wheel and donut chart in their states.
PageFocusScope {
    id: page
    objectName: "displayGallery"
    title: L10n.t.theme
    focus: true
    readonly property bool narrow: width < 600
    property color picked: Theme.colors.primary

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.gapL

        GridLayout {
            id: column
            x: Theme.gapL
            y: Theme.gapL
            width: scroller.width - 2 * Theme.gapL
            columns: page.narrow ? 1 : 2
            columnSpacing: Theme.gapXl
            rowSpacing: Theme.gapL

            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 0
                ListSection {
                    Layout.fillWidth: true
                    title: L10n.t.settings
                    isFirst: true
                    ListItem { width: parent.width; title: L10n.t.autoLaunch; subtitle: L10n.t.autoLaunchDesc; leadingIcon: "rocket"; kind: ListItem.Switch; checkedValue: true }
                    ListItem { width: parent.width; title: L10n.t.language; leadingIcon: "translate"; kind: ListItem.Radio; checkedValue: true }
                    ListItem { width: parent.width; title: L10n.t.general; leadingIcon: "tune"; kind: ListItem.Switch }
                }
                ListSection {
                    Layout.fillWidth: true
                    title: L10n.t.general
                    style: ListSection.Cards
                    ListItem { width: parent.width; title: L10n.t.logs; subtitle: L10n.t.value }
                    ListItem { width: parent.width; title: L10n.t.script }
                }
                ListSection {
                    Layout.fillWidth: true
                    title: L10n.t.proxies
                    style: ListSection.Group
                    DecorationListItem { width: parent.width; title: L10n.t.add }
                    SelectedInputListItem { width: parent.width; title: L10n.t.edit; subtitle: L10n.t.value; rowSelected: true; editing: true }
                    DecorationListItem { width: parent.width; title: L10n.t.text("delete"); isError: true }
                }
                Item { implicitHeight: Theme.gapL }
                RowLayout {
                    spacing: Theme.gapS
                    CommonCard { infoLabel: L10n.t.proxies; infoIcon: "bolt"; Layout.preferredWidth: 150; Layout.preferredHeight: 90 }
                    CommonCard { infoLabel: L10n.t.rule; infoIcon: "rule"; isSelected: true; Layout.preferredWidth: 150; Layout.preferredHeight: 90
                                 selectedOverlay: Component { Item { SelectIcon { anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 8 } } } }
                }
                RowLayout {
                    spacing: Theme.gapS
                    CommonCard { type: CommonCard.Filled; infoLabel: L10n.t.logs; infoIcon: "article"; Layout.preferredWidth: 150; Layout.preferredHeight: 90 }
                    CommonCard { isError: true; infoLabel: L10n.t.script; infoIcon: "code"; Layout.preferredWidth: 150; Layout.preferredHeight: 90 }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapS
                    topPadding: Theme.gapS
                    CommonChip { text: L10n.t.add; avatar: "add" }
                    CommonChip { text: L10n.t.proxies; kind: CommonChip.Delete }
                    SettingTextCard { label: L10n.t.edit; isSelected: true }
                    SettingTextCard { label: L10n.t.value }
                }
                EmojiText { plainText: "QOR 🚀 1\u20E3 🇯🇵 👨\u200D👩\u200D👧"; font: Theme.titleMedium }
                TooltipText { Layout.preferredWidth: 120; text: L10n.t.accessControlAllowDesc }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: Theme.gapL
                NullStatus { Layout.fillWidth: true; Layout.preferredHeight: 300; label: L10n.t.nullTip(L10n.t.proxies); illustration: EmptyIllustration.Proxy }
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapS
                    Repeater {
                        model: [EmptyIllustration.Connection, EmptyIllustration.Log, EmptyIllustration.Script,
                                EmptyIllustration.Rule, EmptyIllustration.Data]
                        Item { required property int modelData; width: 100; height: 100
                            EmptyIllustration { anchors.centerIn: parent; name: parent.modelData; scale: 0.5 } }
                    }
                }
                PackedGrid {
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    crossAxisCount: 4
                    mainAxisSpacing: 8
                    crossAxisSpacing: 8
                    Repeater {
                        model: [[2, 1], [1, 2], [1, 1], [1, 1], [4, 0]]
                        CommonCard {
                            required property var modelData
                            GridItem.crossAxisCellCount: modelData[0]
                            GridItem.mainAxisCellCount: modelData[1]
                            implicitHeight: 40
                            type: CommonCard.Filled
                            pressable: false
                        }
                    }
                }
                SuperGrid {
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    crossAxisCount: 2
                    items: [{ label: L10n.t.proxies }, { label: L10n.t.logs }, { label: L10n.t.rule, span: 2 }]
                }
                RowLayout {
                    spacing: Theme.gapL
                    ColorPalette { color: page.picked; onColorChanged: page.picked = color; Layout.preferredWidth: 200; Layout.preferredHeight: 200 }
                    DonutChart {
                        Layout.preferredWidth: 120; Layout.preferredHeight: 120
                        segments: [{ value: 300, color: Theme.colors.primary }, { value: 100, color: Theme.colors.tertiary }]
                    }
                }
                // A QR code, and one whose text is too long to encode.
                RowLayout {
                    spacing: Theme.gapL
                    KitQrCode {
                        objectName: "galleryQrCode"
                        Layout.preferredWidth: 160; Layout.preferredHeight: 160
                        text: "https://example.com/#/register?code=AB12CD"
                    }
                    KitQrCode {
                        objectName: "galleryQrCodeFailed"
                        Layout.preferredWidth: 160; Layout.preferredHeight: 160
                        text: "x".repeat(3000)
                    }
                }
            }
        }
    }
}
