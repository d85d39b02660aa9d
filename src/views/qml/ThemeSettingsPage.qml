import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Views

// The theme: brightness, the seed colour among the palette the user keeps (a long
// press marks one for removal), the scheme variant, pure black and the text scale.
// Each control changes one setting at once; the whole window follows.
CommonScaffold {
    id: page
    objectName: "themeSettingsPage"
    property string labelKey: "theme"
    title: L10n.t.theme

    ThemeSettings { id: theme }

    // Back first ends removal mode.
    CommonPopScope {
        canClose: () => {
            if (theme.markedIndex < 0) return true
            theme.endRemoval()
            return false
        }
    }

    Component {
        id: variantDialog
        OptionsDialog {
            title: L10n.t.colorSchemes
            options: theme.schemeVariants // qmllint disable unqualified
            value: theme.schemeVariant // qmllint disable unqualified
            textOf: (v) => L10n.t.text(v + "Scheme")
        }
    }
    Component {
        id: paletteDialog
        PaletteDialog {}
    }
    function _nav() { return KitRoute.navigatorOf(page) }

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        keepFocusVisible: true
        contentHeight: column.implicitHeight + 32
        Column {
            id: column
            x: 16
            width: scroller.width - 32
            spacing: 16

            // Theme mode
            Column {
                width: parent.width
                spacing: 16
                InfoHeader { width: parent.width; label: L10n.t.themeMode; iconName: "brightness_6" }
                RowLayout {
                    width: parent.width
                    height: 56
                    spacing: 16
                    Repeater {
                        model: [{ mode: "system", label: L10n.t.auto_, icon: "brightness_auto" },
                                { mode: "light", label: L10n.t.light, icon: "light_mode" },
                                { mode: "dark", label: L10n.t.dark, icon: "dark_mode" }]
                        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                        CommonCard {
                            id: modeCard
                            required property var modelData
                            objectName: "themeMode_" + modelData.mode
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            isSelected: theme.themeMode === modelData.mode // qmllint disable unqualified
                            text: modelData.label
                            onClicked: theme.themeMode = modelData.mode // qmllint disable unqualified
                            Row {
                                anchors.centerIn: parent
                                spacing: 8
                                Icon { name: modeCard.modelData.icon; size: 20; anchors.verticalCenter: parent.verticalCenter; color: Theme.colors.primary }
                                KitText { text: modeCard.modelData.label; font: Theme.labelLarge; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
                            }
                        }
                    }
                }
            }

            // Theme colour
            Column {
                id: colorCard
                width: parent.width
                spacing: 16
                readonly property int columns: Math.max(3, Math.ceil(width / 96))
                readonly property real side: (width - (columns - 1) * 16) / columns
                RowLayout {
                    width: parent.width
                    spacing: 8
                    InfoHeader { Layout.fillWidth: true; label: L10n.t.themeColor; iconName: "palette" }
                    KitButton {
                        objectName: "themeVariant"
                        visible: theme.markedIndex < 0
                        kind: KitButton.Filled
                        compact: true
                        text: L10n.t.text(theme.schemeVariantKey)
                        onClicked: {
                            const nav = page._nav()
                            if (nav) nav.showDialog(variantDialog, {}, true, (v) => { if (v !== undefined && v !== null) theme.schemeVariant = v }, true)
                        }
                    }
                    KitButton {
                        objectName: "themeCancelRemoval"
                        visible: theme.markedIndex >= 0
                        kind: KitButton.Filled
                        compact: true
                        text: L10n.t.cancel
                        onClicked: theme.endRemoval()
                    }
                    IconButton {
                        objectName: "themeReset"
                        visible: theme.markedIndex < 0 && !theme.factory
                        compact: true
                        tonal: true
                        iconName: "replay"
                        text: L10n.t.reset
                        onClicked: theme.requestReset()
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 16
                    ColorTile {
                        objectName: "themeTile_system"
                        width: colorCard.side
                        height: colorCard.side
                        colors: { theme.schemeVariant; return theme.preview(-1, Theme.dark) }
                        selected: theme.currentIndex === -1
                        systemTile: true
                        text: L10n.t.defaultText
                        onClicked: theme.chooseColor(-1)
                    }
                    Repeater {
                        model: theme.colors
                        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                        ColorTile {
                            required property color modelData
                            required property int index
                            objectName: "themeTile_" + index
                            width: colorCard.side // qmllint disable unqualified
                            height: colorCard.side // qmllint disable unqualified
                            colors: { theme.schemeVariant; theme.colors; return theme.preview(index, Theme.dark) } // qmllint disable unqualified
                            selected: theme.currentIndex === index // qmllint disable unqualified
                            marked: theme.markedIndex === index // qmllint disable unqualified
                            text: theme.hex(modelData) // qmllint disable unqualified
                            onClicked: theme.chooseColor(index) // qmllint disable unqualified
                            onPressAndHold: theme.mark(index) // qmllint disable unqualified
                            onDeleteRequested: theme.requestDelete() // qmllint disable unqualified
                        }
                    }
                    IconButton {
                        objectName: "themeAddColor"
                        visible: theme.markedIndex < 0
                        width: colorCard.side
                        height: colorCard.side
                        iconName: "add"
                        iconColor: Theme.colors.primary
                        text: L10n.t.add
                        Rectangle {
                            z: -1
                            anchors.fill: parent
                            anchors.margins: 4
                            radius: 12
                            color: Theme.colors.secondaryContainer
                        }
                        onClicked: {
                            const nav = page._nav()
                            if (nav) nav.showDialog(paletteDialog, { color: theme.startColor() }, true, (c) => { if (c !== undefined && c !== null) theme.addColor(c) }, true)
                        }
                    }
                }
            }

            ListItem {
                objectName: "themePureBlack"
                width: parent.width
                leadingIcon: "contrast"
                title: L10n.t.pureBlackMode
                kind: ListItem.Switch
                checkedValue: theme.pureBlack
                onSwitchToggled: (on) => theme.pureBlack = on
            }
            Column {
                width: parent.width
                spacing: 8
                ListItem {
                    objectName: "themeTextScale"
                    width: parent.width
                    leadingIcon: "text_fields"
                    title: L10n.t.textScale
                    kind: ListItem.Switch
                    checkedValue: theme.textScaleEnabled
                    onSwitchToggled: (on) => theme.textScaleEnabled = on
                }
                RowLayout {
                    width: parent.width
                    spacing: 32
                    // Off, the slider keeps its value, takes no input and is greyed out.
                    DisabledMask {
                        Layout.fillWidth: true
                        implicitHeight: scaleSlider.implicitHeight
                        disabled: !theme.textScaleEnabled
                        ScaleSlider {
                            id: scaleSlider
                            objectName: "themeTextScaleSlider"
                            width: parent.width
                            from: 0.8
                            to: 1.4
                            value: theme.textScale
                            enabled: theme.textScaleEnabled
                            accessibleName: L10n.t.textScale
                            onMoved: (v) => theme.textScale = v
                        }
                    }
                    KitText {
                        objectName: "themeTextScalePercent"
                        text: theme.textScalePercent
                        font: Theme.bodyMedium
                    }
                }
            }
        }
    }
}
