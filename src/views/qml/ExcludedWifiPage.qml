import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The Wi-Fi networks on which the engine is suspended, and the location permission
// that lets the system tell the current network's name. A tap on a name edits it
// (in selection mode it selects it); Ctrl+Up and Ctrl+Down move the focused name.
SettingsPage {
    id: page
    objectName: "excludedWifiPage"
    title: L10n.t.onDemand
    ExcludedWifi { id: wifi }

    function openEditor(ssid) {
        const nav = KitRoute.navigatorOf(page) as Navigator
        if (!nav)
            return
        const props = {
            title: ssid === "" ? L10n.t.addSsid : L10n.t.editSsid,
            value: ssid,
            validator: (text) => wifi.check(text, ssid)
        }
        nav.showDialog(ssidDialog, props, true, (result) => {
            if (result !== undefined && result !== null)
                wifi.save(result, ssid)
        })
    }
    function showMessage(title, message, confirmText, cancelable) {
        const nav = KitRoute.navigatorOf(page) as Navigator
        if (nav)
            nav.showDialog(messageDialog, { title: title, message: message, confirmText: confirmText, cancelable: cancelable },
                           true, () => {})
    }
    Connections {
        target: wifi
        function onFollow(what) {
            if (what === ExcludedWifi.Guide)
                page.showMessage(L10n.t.locationPermissionRequired, L10n.t.locationPermissionGuide, L10n.t.confirm, false)
            else if (what === ExcludedWifi.DeniedMessage)
                page.showMessage(L10n.t.locationPermissionRequired, L10n.t.locationPermissionDeniedMessage, L10n.t.go, true)
        }
    }
    Component { id: ssidDialog; InputDialog { title: "" } }
    Component { id: messageDialog; MessageDialog { title: "" } }

    ListSection {
        width: parent ? parent.width : implicitWidth
        title: L10n.t.prerequisites
        isFirst: true
        ListItem {
            objectName: "locationPermissionItem"
            width: parent ? parent.width : implicitWidth
            title: L10n.t.locationPermission
            subtitle: L10n.t.locationPermissionDesc
            focusPolicy: Qt.NoFocus
            Accessible.ignored: true
            KitButton {
                objectName: "permissionButton"
                kind: KitButton.Filled
                error: wifi.permission !== ExcludedWifi.Granted
                implicitWidth: Math.max(80, implicitContentWidth + leftPadding + rightPadding)
                text: wifi.permission === ExcludedWifi.Granted ? L10n.t.authorized : L10n.t.tapToAuthorize
                Accessible.description: L10n.t.locationPermission
                onClicked: wifi.pressPermission()
            }
        }
    }
    ListHeader {
        objectName: "excludeSsidsHeader"
        width: parent ? parent.width : implicitWidth
        title: L10n.t.excludeSsids
        subTitle: L10n.t.excludeSsidsDesc
        IconButton {
            objectName: "deleteSsidsButton"
            visible: wifi.selectionMode
            iconName: "delete"
            text: L10n.t.text("delete")
            onClicked: wifi.deleteSelected()
        }
        KitButton {
            objectName: "addSsidButton"
            kind: wifi.selectionMode ? KitButton.Filled : KitButton.Tonal
            text: wifi.selectionMode ? L10n.t.selectAll : L10n.t.add
            onClicked: wifi.selectionMode ? wifi.selectAll() : page.openEditor("")
        }
    }
    NullStatus {
        objectName: "ssidsEmpty"
        width: parent ? parent.width : implicitWidth
        height: 240
        visible: wifi.ssids.length === 0
        label: L10n.t.ssidsEmpty
        illustration: EmptyIllustration.Data
    }
    // The names; a press and hold lifts one, and the drop puts it where the pointer is.
    Item {
        id: lines
        x: 16
        width: (parent ? parent.width : implicitWidth) - 32
        height: stack.height
        property int liftedRow: -1
        function lift(row, title, y) {
            liftedRow = row
            lifted.title = title
            follow(y)
        }
        function follow(y) {
            lifted.y = y - lifted.height / 2
        }
        function drop() {
            const centre = lifted.y + lifted.height / 2
            let to = rows.count - 1
            for (let i = 0; i < rows.count; ++i) {
                const item = rows.itemAt(i)
                if (item && centre < item.y + item.height / 2) {
                    to = i
                    break
                }
            }
            wifi.move(liftedRow, to)
            liftedRow = -1
        }
        Column {
            id: stack
            width: lines.width
            // Qt 6.4's linter takes the delegate for unbound: its reads of outer ids are marked.
            Repeater {
                id: rows
                model: wifi.ssids
                SelectedInputListItem {
                    id: line
                    required property string modelData
                    required property int index
                    objectName: "ssid_" + line.modelData
                    width: stack.width // qmllint disable unqualified
                    title: line.modelData
                    titleLines: 2
                    opacity: lines.liftedRow === line.index ? 0.3 : 1 // qmllint disable unqualified
                    position: wifi.positionOf(line.index, wifi.ssids.length) // qmllint disable unqualified
                    rowSelected: wifi.selected.indexOf(line.modelData) >= 0 // qmllint disable unqualified
                    editing: wifi.selectionMode // qmllint disable unqualified
                    onSelectToggled: wifi.toggleSelected(line.modelData) // qmllint disable unqualified
                    onOpened: if (wifi.tap(line.modelData)) page.openEditor(line.modelData) // qmllint disable unqualified
                    Keys.onPressed: (event) => {
                        if (!(event.modifiers & Qt.ControlModifier))
                            return
                        if (event.key === Qt.Key_Up && line.index > 0) {
                            wifi.move(line.index, line.index - 1) // qmllint disable unqualified
                            event.accepted = true
                        } else if (event.key === Qt.Key_Down && line.index < wifi.ssids.length - 1) { // qmllint disable unqualified
                            wifi.move(line.index, line.index + 1) // qmllint disable unqualified
                            event.accepted = true
                        }
                    }
                    // Below the line's check box, so that keeps its own presses.
                    underlay: MouseArea {
                        anchors.fill: parent
                        preventStealing: lines.liftedRow === line.index // qmllint disable unqualified
                        onClicked: line.clicked()
                        onPressAndHold: (m) => lines.lift(line.index, line.modelData, mapToItem(lines, 0, m.y).y) // qmllint disable unqualified
                        onPositionChanged: (m) => { if (lines.liftedRow === line.index) lines.follow(mapToItem(lines, 0, m.y).y) } // qmllint disable unqualified
                        onReleased: if (lines.liftedRow === line.index) lines.drop() // qmllint disable unqualified
                        onCanceled: if (lines.liftedRow === line.index) lines.liftedRow = -1 // qmllint disable unqualified
                    }
                }
            }
        }
        // The lifted copy of a dragged name.
        SelectedInputListItem {
            id: lifted
            objectName: "liftedSsid"
            visible: lines.liftedRow >= 0
            width: lines.width
            z: 5
            decorator: true
            position: 3
            pressable: false
        }
    }
}
