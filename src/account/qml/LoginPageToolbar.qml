import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Account
import Qor.View

// Language and theme for a user who has not signed in yet, in framed buttons whose
// menus open below them, and the customer-service chat when the operator offers one.
Row {
    id: root
    property bool desktop: true
    property color ink: "white"
    spacing: Theme.gapS
    readonly property color frameColor: root.desktop ? AuthKit.onHeader(0.18) : (root.ink === Theme.colors.primary ? Theme.colors.surface : AuthKit.onHeader(0.18))

    SignInToolbar { id: toolbar }

    // An inline component has ids of its own, not the file's: its users give the colour.
    component Frame: Rectangle {
        width: 44; height: 44
        radius: Theme.radiusL
    }

    Frame {
        color: root.frameColor
        // A chosen language's name follows the icon.
        width: Math.max(44, languageRow.implicitWidth + (languageName.visible ? Theme.gapS : 0))
        CommonPopupBox {
            id: languageBox
            anchors.centerIn: parent
            // A list property is a JS array; Qt 6.4's linter does not know the array methods on it.
            items: toolbar.languageEntries.map((e) => ({ // qmllint disable type
                label: L10n.t.text(e.labelKey),
                icon: e.checked ? "check" : "",
                onPressed: () => toolbar.setLocale(e.value)
            }))
            Row {
                id: languageRow
                IconButton {
                    id: languageButton
                    objectName: "languageButton"
                    iconName: "translate"
                    iconColor: root.ink
                    text: L10n.t.language
                    onClicked: languageBox.open(0, height + Theme.gapXs)
                }
                KitText {
                    id: languageName
                    objectName: "languageName"
                    visible: toolbar.locale.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: toolbar.localeName(toolbar.locale, "")
                    font.family: Theme.labelSmall.family
                    font.pixelSize: Theme.labelSmall.pixelSize
                    font.bold: true
                    wrapMode: Text.NoWrap
                    color: root.ink
                    Accessible.ignored: true
                }
            }
        }
    }
    Frame {
        color: root.frameColor
        CommonPopupBox {
            id: themeBox
            anchors.centerIn: parent
            // The modes (the current one marked at its end), then the pure-black switch,
            // then the theme settings, the groups apart by dividers.
            items: toolbar.themeEntries.map((e) => ({ // qmllint disable type
                label: L10n.t.text(e.labelKey),
                icon: e.icon,
                checked: e.checked,
                markAtEnd: true,
                onPressed: () => Theme.setThemeMode(e.value)
            })).concat([{ label: "", divider: true }, {
                label: L10n.t.pureBlackMode,
                icon: "contrast",
                accent: toolbar.pureBlack,
                switchValue: toolbar.pureBlack,
                onPressed: () => Theme.setPureBlack(!toolbar.pureBlack)
            }, { label: "", divider: true }, {
                label: L10n.t.theme,
                icon: "tune",
                trailingIcon: "chevron_right",
                onPressed: () => AppContext.open(themeButton, Pages.ThemeSettings)
            }])
            IconButton {
                id: themeButton
                objectName: "themeButton"
                iconName: "palette"
                iconColor: root.ink
                text: L10n.t.themeMode
                onClicked: themeBox.open(0, height + Theme.gapXs)
                Rectangle {
                    objectName: "themeDot"
                    width: 8; height: 8; radius: 4
                    x: parent.width / 2 + 4
                    y: parent.height / 2 + 4
                    color: toolbar.themeDot
                }
            }
        }
    }
    Frame {
        visible: toolbar.customerService
        color: root.frameColor
        IconButton {
            objectName: "customerServiceButton"
            anchors.centerIn: parent
            iconName: "support_agent"
            iconColor: root.ink
            text: L10n.t.onlineCustomerService
            onClicked: AppContext.actions.openCustomerService(root, false)
        }
    }
}
