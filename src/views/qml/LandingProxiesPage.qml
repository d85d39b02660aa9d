import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.Views

// The landing (chain) proxies: one card per entry, at most one of them active.
// Enabling, disabling and deleting the active entry apply the profile; adding and
// editing only save.
CommonScaffold {
    id: page
    objectName: "landingProxiesPage"
    title: L10n.t.landingProxy
    isLoading: proxies.busy
    readonly property alias model: proxies

    function nav() { return KitRoute.navigatorOf(page) as Navigator }
    function openEdit(entry) {
        const n = nav()
        if (!n)
            return
        n.showExtend(editPage, { entry: entry || null, model: proxies }, (result) => {
            if (!result)
                return
            if (entry)
                proxies.editEntry(result)
            else
                proxies.addEntry(result)
        }, 400, true)
    }
    function confirmDelete(row, name) {
        const n = nav()
        if (n)
            n.showDialog(messageDialog, { title: L10n.t.text("delete"), message: L10n.t.landingProxyDeleteConfirm(name),
                                          confirmText: L10n.t.text("delete") }, true,
                         (yes) => { if (yes === true) proxies.removeAt(row) })
    }

    LandingProxiesModel { id: proxies }
    Component { id: messageDialog; MessageDialog { title: L10n.t.tip } }
    Component { id: editPage; LandingProxyEditPage {} }

    actions: [
        KitButton {
            objectName: "addButton"
            visible: !proxies.loading
            kind: KitButton.Tonal
            text: L10n.t.add
            onClicked: page.openEdit(null)
        }
    ]

    Item {
        anchors.fill: parent
        CommonCircleLoading { anchors.centerIn: parent; visible: proxies.loading }
        Column {
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 12
            visible: !proxies.loading && proxies.count === 0
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "swap_horiz"; size: 64; color: Theme.colors.outline }
            KitText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: L10n.t.landingProxyNoItems; font: Theme.titleMedium }
            KitText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: L10n.t.landingProxyAddHint; font: Theme.bodyMedium; color: Theme.colors.onSurfaceVariant }
        }
        KitListView {
            id: list
            objectName: "pageScroller"
            anchors { fill: parent; margins: 16 }
            visible: !proxies.loading && proxies.count > 0
            tabByRow: true
            spacing: 12
            model: proxies.rows
            header: Rectangle {
                width: ListView.view ? ListView.view.width : 0
                height: infoRow.implicitHeight + 24 + 12
                color: "transparent"
                Rectangle {
                    width: parent.width
                    height: infoRow.implicitHeight + 24
                    radius: 12
                    color: Theme.colors.secondaryContainer
                    RowLayout {
                        id: infoRow
                        anchors { fill: parent; margins: 12 }
                        spacing: 8
                        Icon { Layout.alignment: Qt.AlignTop; name: "info"; size: 20; color: Theme.colors.onSecondaryContainer }
                        KitText { Layout.fillWidth: true; text: L10n.t.landingProxyInfo; wrapMode: Text.Wrap; font: Theme.bodySmall; color: Theme.colors.onSecondaryContainer }
                    }
                }
            }
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            delegate: Rectangle {
                id: card
                required property int index
                required property string title
                required property string subtitle
                required property string name
                required property bool active
                required property var entry
                objectName: "landing_" + index
                width: ListView.view.width
                implicitHeight: cardColumn.implicitHeight + 24
                radius: 12
                color: Theme.colors.surfaceContainer
                border.width: active ? 2 : 1
                border.color: active ? Theme.colors.primary : Theme.colors.outlineVariant
                ColumnLayout {
                    id: cardColumn
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Icon { name: card.active ? "link" : "link_off"; size: 24; color: card.active ? Theme.colors.primary : Theme.colors.outline }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            KitText { Layout.fillWidth: true; text: card.title; font.weight: Font.DemiBold; font.pixelSize: Theme.bodyLarge.pixelSize; color: card.active ? Theme.colors.primary : Theme.colors.onSurface; elide: Text.ElideRight }
                            KitText { Layout.fillWidth: true; text: card.subtitle; font: Theme.bodySmall; color: Theme.colors.onSurfaceVariant; elide: Text.ElideRight }
                        }
                        Rectangle {
                            visible: card.active
                            implicitWidth: inUse.implicitWidth + 16
                            implicitHeight: inUse.implicitHeight + 8
                            radius: height / 2
                            color: Theme.colors.primaryContainer
                            KitText { id: inUse; anchors.centerIn: parent; text: L10n.t.landingProxyInUse; font: Theme.labelMedium; color: Theme.colors.primary }
                        }
                        CommonPopupBox {
                            id: menu
                            items: [
                                { label: L10n.t.edit, icon: "edit", onPressed: () => page.openEdit(card.entry) }, // qmllint disable unqualified
                                { label: L10n.t.text("delete"), icon: "delete", destructive: true, onPressed: () => page.confirmDelete(card.index, card.name) } // qmllint disable unqualified
                            ]
                            IconButton {
                                objectName: "landingMenu_" + card.index
                                iconName: "more_vert"
                                text: L10n.t.more
                                onClicked: menu.open()
                            }
                        }
                    }
                    KitButton {
                        objectName: "landingToggle_" + card.index
                        Layout.fillWidth: true
                        kind: card.active ? KitButton.Outlined : KitButton.Filled
                        iconName: card.active ? "close" : "rocket_launch"
                        text: card.active ? L10n.t.landingProxyDisable : L10n.t.landingProxyEnable
                        Accessible.name: text + ", " + card.title
                        onClicked: proxies.activateAt(card.index) // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
