import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Views

// The settings hub: the further pages the layout offers ("More"), the settings pages
// with the language choice, and the developer and about pages. Only the language row
// stores anything; every other row opens a page.
CommonScaffold {
    id: toolsPage
    objectName: "toolsMenuPage"
    title: L10n.t.tools

    ToolsMenu { id: menu }

    Component { id: connectionsPage; ConnectionsPage {} }
    Component { id: resourcesPage; ResourcesPage {} }
    Component { id: logsPage; LogsPage {} }

    function _pageOf(name) {
        return name === "connections" ? connectionsPage : name === "resources" ? resourcesPage : logsPage
    }

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        keepFocusVisible: true
        contentHeight: column.implicitHeight + 20
        // The menu opens again where it was left: the position is kept as it moves
        // and put back once the rows are laid out.
        property bool _restored: false
        onContentYChanged: if (_restored) menu.saveOffset(contentY)
        onContentHeightChanged: _restore()
        onHeightChanged: _restore()
        Component.onCompleted: _restore()
        function _restore() {
            if (_restored || column.implicitHeight <= 0 || height <= 0)
                return
            contentY = Math.max(0, Math.min(menu.savedOffset(), contentHeight - height))
            _restored = true
        }
        Column {
            id: column
            width: scroller.width

            Column {
                objectName: "toolsMoreBlock"
                width: parent.width
                visible: menu.moreItems.length > 0
                ListHeader { width: parent.width; title: L10n.t.more; isFirst: true }
                Repeater {
                    model: menu.moreItems
                    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                    Column {
                        id: moreRow
                        required property var modelData
                        required property int index
                        width: parent ? parent.width : 0
                        ListItem {
                            objectName: "toolsMore_" + moreRow.modelData.page
                            width: parent.width
                            leadingIcon: moreRow.modelData.icon
                            title: L10n.t.text(moreRow.modelData.label)
                            subtitle: moreRow.modelData.description !== "" ? L10n.t.text(moreRow.modelData.description) : ""
                            kind: ListItem.Open
                            page: toolsPage._pageOf(moreRow.modelData.page) // qmllint disable unqualified
                            maxWidth: 400
                            blur: false
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.colors.outlineVariant
                            visible: moreRow.index < menu.moreItems.length - 1 // qmllint disable unqualified
                        }
                    }
                }
            }

            ListSection {
                objectName: "toolsSettings"
                width: parent.width
                title: L10n.t.settings
                isFirst: menu.moreItems.length === 0
                ListItem {
                    objectName: "toolsLanguage"
                    width: parent.width
                    leadingIcon: "language"
                    title: L10n.t.language
                    subtitle: menu.localeLabel
                    kind: ListItem.Options
                    dialogTitle: L10n.t.language
                    options: [0, 1, 2, 3, 4, 5, 6, 7]
                    value: menu.localeIndex
                    textOf: (i) => menu.optionLabel(i)
                    onValueChosen: (i) => menu.chooseLocale(i)
                }
                ListItem {
                    objectName: "toolsTheme"
                    width: parent.width
                    leadingIcon: "style"
                    title: L10n.t.theme
                    subtitle: L10n.t.themeDesc
                    onClicked: AppContext.open(this, Pages.ThemeSettings)
                }
                ListItem {
                    objectName: "toolsBasicConfig"
                    width: parent.width
                    leadingIcon: "edit"
                    title: L10n.t.basicConfig
                    subtitle: L10n.t.basicConfigDesc
                    onClicked: AppContext.open(this, Pages.BasicConfig)
                }
                ListItem {
                    objectName: "toolsAdvancedConfig"
                    width: parent.width
                    leadingIcon: "build"
                    title: L10n.t.advancedConfig
                    subtitle: L10n.t.advancedConfigDesc
                    onClicked: AppContext.open(this, Pages.AdvancedConfig)
                }
                ListItem {
                    objectName: "toolsApplication"
                    width: parent.width
                    leadingIcon: "settings"
                    title: L10n.t.application
                    subtitle: L10n.t.applicationDesc
                    onClicked: AppContext.open(this, Pages.ApplicationSettings)
                }
            }

            ListSection {
                objectName: "toolsOther"
                width: parent.width
                title: L10n.t.other
                ListItem {
                    objectName: "toolsDeveloper"
                    width: parent.width
                    visible: menu.developerMode
                    leadingIcon: "developer_board"
                    title: L10n.t.developerMode
                    onClicked: AppContext.open(this, Pages.Developer)
                }
                ListItem {
                    objectName: "toolsAbout"
                    width: parent.width
                    leadingIcon: "published_with_changes"
                    title: L10n.t.about
                    onClicked: AppContext.open(this, Pages.About)
                }
            }
        }
    }
}
