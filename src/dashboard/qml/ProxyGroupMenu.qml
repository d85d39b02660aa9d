import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Dashboard

// The menu of every group of the tab view: one card per group name in centred lines,
// the profile's current group marked. A pick turns the tab view to that group, stores it and
// closes the menu; a name that is no group any more does nothing.
AdaptiveSheetScaffold {
    id: menu
    objectName: "proxyGroupMenu"
    required property ProxiesTabModel tabModel
    title: L10n.t.proxyGroup

    KitFlickable {
        width: parent ? parent.width : implicitWidth
        // A bottom sheet is as tall as what it holds; a side sheet gives its whole height.
        height: menu.type === "bottomSheet" ? implicitHeight : (parent ? parent.height : implicitHeight)
        implicitHeight: names.implicitHeight + 32
        contentHeight: names.implicitHeight + 32
        contentWidth: width
        clip: true
        CentredFlow {
            id: names
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            Repeater {
                model: menu.tabModel ? menu.tabModel.tabItems : []
                SettingTextCard {
                    required property var modelData
                    required property int index
                    objectName: "proxyGroupChoice" + index
                    label: modelData.label
                    isSelected: modelData.name === menu.tabModel.storedGroupName // qmllint disable unqualified
                    onClicked: if (menu.tabModel.pickGroup(modelData.name) >= 0) KitRoute.close(menu, undefined) // qmllint disable unqualified
                }
            }
        }
    }
}
