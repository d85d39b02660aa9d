import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n
import Qor.Account

// Language and theme for a user who has not signed in yet, in framed buttons.
Row {
    id: root
    property bool desktop: true
    property color ink: "white"
    spacing: Theme.gapS

    SignInToolbar { id: toolbar }

    component Frame: Rectangle {
        width: 44; height: 44
        radius: Theme.radiusL
        color: root.desktop ? AuthKit.onHeader(0.18) : (root.ink === Theme.colors.primary ? Theme.colors.surface : AuthKit.onHeader(0.18))
    }
    component ChoiceMenu: T.Popup {
        id: menu
        property var model
        property var label: function(v) { return v }
        property var current
        signal chosen(var value)
        y: 48
        padding: Theme.gapXs
        background: Rectangle {
            radius: 16
            color: Theme.colors.surfaceContainer
            border.color: Theme.colors.outlineVariant
        }
        contentItem: Column {
            // The entries exist while the menu is shown: the language names need
            // fonts of their own scripts, loaded only when someone looks.
            Repeater {
                model: menu.visible ? menu.model : []
                KitButton {
                    required property var modelData
                    kind: "text"
                    width: 200
                    text: menu.label(modelData)
                    iconName: modelData === menu.current ? "check" : ""
                    onClicked: { menu.chosen(modelData); menu.close() }
                }
            }
        }
    }

    Frame {
        IconButton {
            objectName: "languageButton"
            anchors.centerIn: parent
            iconName: "translate"
            iconColor: root.ink
            text: L10n.t.language
            onClicked: languageMenu.open()
        }
        ChoiceMenu {
            id: languageMenu
            model: toolbar.locales
            current: toolbar.locale
            label: function(code) { return toolbar.localeName(code, L10n.t.defaultText) }
            onChosen: function(code) { toolbar.setLocale(code) }
        }
    }
    Frame {
        IconButton {
            objectName: "themeButton"
            anchors.centerIn: parent
            iconName: Theme.dark ? "dark_mode" : "light_mode"
            iconColor: root.ink
            text: L10n.t.theme
            onClicked: themeMenu.open()
        }
        ChoiceMenu {
            id: themeMenu
            model: ["system", "light", "dark"]
            current: Theme.themeMode
            label: function(mode) { return mode === "system" ? L10n.t.auto : mode === "light" ? L10n.t.light : L10n.t.dark }
            onChosen: function(mode) { Theme.setThemeMode(mode) }
        }
    }
}
