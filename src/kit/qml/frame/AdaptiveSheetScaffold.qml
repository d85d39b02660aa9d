import QtQuick
import QtQuick.Layouts
import Qor.Kit
import "Routes.js" as Routes
import Qor.L10n

// The frame of content shown by showSheet or showExtend, by how it is shown: a
// rounded bottom sheet with a drag handle, or a page scaffold with an app bar (side
// sheet and page). The close and back buttons are Back on the route (the page's guard
// is asked first); close shows on a bottom sheet always, on a side sheet only without
// actions, back on a page and on a side sheet with actions.
Item {
    id: root
    objectName: "adaptiveSheetScaffold"
    // "bottomSheet", "sideSheet" or "page"; by default how the nearest route shows it.
    property string type: Routes.sheetTypeOf(root)
    required property string title
    property list<Item> actions
    default property alias bodyData: bodyBox.data
    readonly property bool hasActions: actions.length > 0
    readonly property bool showClose: type === "bottomSheet" || (type === "sideSheet" && !hasActions)
    readonly property bool showBack: type === "page" || (type === "sideSheet" && hasActions)
    readonly property bool centerTitle: type === "bottomSheet" && !hasActions

    // The width it is laid out at: a side sheet's panel (the opener's width), the whole
    // route for a bottom sheet or a page, 360 outside any route.
    readonly property var _route: Routes.nearest(root)
    implicitWidth: type === "sideSheet" && _route && _route.panel ? _route.panel.width
                 : _route && _route.width > 0 ? _route.width : 360
    implicitHeight: type === "bottomSheet" ? sheetColumn.implicitHeight : 400

    Component {
        id: bar
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        Rectangle {
            color: root.type === "bottomSheet" ? "transparent" : Theme.colors.surface // qmllint disable unqualified
            implicitHeight: 56
            RowLayout {
                anchors.fill: parent
                spacing: 0
                IconButton {
                    objectName: "sheetBackButton"
                    visible: root.showBack // qmllint disable unqualified
                    iconName: "arrow_back"
                    text: L10n.t.text("back")
                    iconColor: Theme.colors.onSurface
                    onClicked: Routes.back(root) // qmllint disable unqualified
                }
                KitText {
                    objectName: "sheetTitle"
                    Layout.fillWidth: true
                    Layout.leftMargin: root.showBack ? 4 : 16 // qmllint disable unqualified
                    Layout.rightMargin: root.centerTitle && root.showClose ? -40 : 0 // qmllint disable unqualified
                    horizontalAlignment: root.centerTitle ? Text.AlignHCenter : Text.AlignLeft // qmllint disable unqualified
                    text: root.title // qmllint disable unqualified
                    font: Theme.titleLarge
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
                Row {
                    spacing: 4
                    children: root.actions // qmllint disable unqualified
                }
                Item { width: root.hasActions && root.showClose ? 4 : 0; height: 1 } // qmllint disable unqualified
                IconButton {
                    objectName: "sheetCloseButton"
                    visible: root.showClose // qmllint disable unqualified
                    iconName: "close"
                    text: L10n.t.text("close")
                    iconColor: Theme.colors.onSurface
                    onClicked: Routes.back(root) // qmllint disable unqualified
                }
                Item { Layout.preferredWidth: 8 }
            }
        }
    }

    // Bottom sheet: rounded top corners of 28, drag handle, app bar, body.
    Rectangle {
        id: sheetShape
        visible: root.type === "bottomSheet"
        anchors.fill: parent
        color: Theme.colors.surface
        radius: 28
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 28; color: parent.color }
        Column {
            id: sheetColumn
            width: parent.width
            Item {
                width: parent.width
                height: 16 + 4
                Rectangle {
                    objectName: "dragHandle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 16
                    width: 32
                    height: 4
                    radius: 2
                    color: Theme.colors.onSurfaceVariant
                }
            }
            Loader {
                x: 8
                width: parent.width - 16
                height: 56
                sourceComponent: root.type === "bottomSheet" ? bar : null
            }
            Item {
                id: sheetBody
                width: parent.width
                height: bodyBox.childrenRect.height
            }
        }
    }

    // Side sheet and page: a scaffold with the built app bar.
    CommonScaffold {
        id: scaffold
        visible: root.type !== "bottomSheet"
        anchors.fill: parent
        title: root.title
        appBar: root.type !== "bottomSheet" ? bar : null
        backgroundColor: Theme.colors.surface
        Item { id: scaffoldBody; anchors.fill: parent }
    }

    Item {
        id: bodyBox
        parent: root.type === "bottomSheet" ? sheetBody : scaffoldBody
        width: parent ? parent.width : 0
        height: root.type === "bottomSheet" ? childrenRect.height : (parent ? parent.height : 0)
    }
}
