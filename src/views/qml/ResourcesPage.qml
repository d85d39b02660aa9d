import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.Views

// The engine's geo-data files: its own updates (switch and interval), and per file
// its size and age, its download link (edited with a reset to the default) and an
// update now, whose progress follows the engine's geo-update events.
CommonScaffold {
    id: page
    objectName: "resourcesPage"
    property string labelKey: "resources"
    title: L10n.t.resources

    GeoResources { id: geo }
    // The file lines are read again each time the page is shown.
    onVisibleChanged: if (visible) geo.reload()

    Component {
        id: urlDialog
        InputDialog {
            objectName: "geoUrlDialog"
            title: ""
            limit: -1
            validator: (text) => geo.urlError(text) // qmllint disable unqualified
        }
    }

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        keepFocusVisible: true
        contentHeight: column.implicitHeight + 16
        Column {
            id: column
            width: scroller.width
            ListSection {
                width: parent.width
                title: L10n.t.geoOptions
                isFirst: true
                ListItem {
                    objectName: "geoAutoUpdate"
                    width: parent.width
                    title: L10n.t.geoAutoUpdate
                    kind: ListItem.Switch
                    checkedValue: geo.autoUpdate
                    onSwitchToggled: (on) => geo.autoUpdate = on
                }
                ListItem {
                    objectName: "geoInterval"
                    width: parent.width
                    title: L10n.t.geoAutoUpdateInterval
                    kind: ListItem.Input
                    value: String(geo.interval)
                    suffixText: L10n.t.hours
                    validator: (text) => geo.intervalError(text)
                    onValueChosen: (text) => geo.submitInterval(text)
                    KitText {
                        text: geo.intervalLabel
                        font: TextStyleExt.toSoftBold(Theme.bodyMedium)
                        color: Theme.colors.onSurfaceVariant
                        Accessible.ignored: true
                    }
                }
            }
            ListSection {
                width: parent.width
                title: L10n.t.geoResources
                Repeater {
                    model: geo.resources
                    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                    Item {
                        id: fileRow
                        required property var modelData
                        objectName: "geoRow_" + modelData.name
                        width: parent ? parent.width : 0
                        implicitHeight: rowColumn.implicitHeight + 8
                        Accessible.role: Accessible.Grouping
                        Accessible.name: modelData.name
                        Accessible.description: modelData.fileLine
                        ColumnLayout {
                            id: rowColumn
                            x: 16
                            y: 4
                            width: parent.width - 32
                            spacing: 0
                            KitText {
                                text: fileRow.modelData.name
                                font: Theme.bodyLarge
                                Accessible.ignored: true
                            }
                            Item {
                                Layout.topMargin: 6
                                Layout.fillWidth: true
                                implicitHeight: Theme.bodyMediumHeight
                                KitText {
                                    objectName: "geoFileLine_" + fileRow.modelData.name
                                    anchors.fill: parent
                                    text: fileRow.modelData.fileLine
                                    font: Theme.bodyMedium
                                    color: Theme.colors.onSurfaceVariant
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }
                            }
                            KitText {
                                Layout.topMargin: 4
                                Layout.fillWidth: true
                                text: fileRow.modelData.url
                                font.family: Theme.bodyMedium.family
                                font.pixelSize: Theme.bodyMedium.pixelSize
                                font.weight: Font.Light
                                color: Theme.colors.onSurfaceVariant
                                wrapMode: Text.WrapAnywhere
                                Accessible.ignored: true
                            }
                            Flow {
                                Layout.topMargin: 12
                                Layout.bottomMargin: 6
                                Layout.fillWidth: true
                                spacing: 12
                                CommonChip {
                                    objectName: "geoEdit_" + fileRow.modelData.name
                                    text: L10n.t.edit
                                    avatar: "edit"
                                    onClicked: {
                                        const nav = KitRoute.navigatorOf(page) // qmllint disable unqualified
                                        const name = fileRow.modelData.name
                                        if (nav)
                                            nav.showDialog(urlDialog, { title: name, value: fileRow.modelData.url, resetValue: fileRow.modelData.defaultUrl }, true, // qmllint disable unqualified
                                                           (url) => { if (url !== undefined && url !== null) geo.updateUrl(name, url) }, true) // qmllint disable unqualified
                                    }
                                }
                                CommonChip {
                                    objectName: "geoSync_" + fileRow.modelData.name
                                    visible: !fileRow.modelData.updating
                                    text: L10n.t.sync
                                    avatar: "sync"
                                    onClicked: geo.sync(fileRow.modelData.name) // qmllint disable unqualified
                                }
                                CommonCircleLoading {
                                    objectName: "geoUpdating_" + fileRow.modelData.name
                                    visible: fileRow.modelData.updating
                                    width: 30
                                    height: 30
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
