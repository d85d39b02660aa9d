import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qor.Kit

// One settings row: leading icon, title, subtitle, trailing part. `kind` "switch"
// shows a switch that a tap on the row also toggles; "radio" a radio at the start;
// "input" asks for a text and "options" for one of `options` in a dialog, and
// valueChosen carries the answer (a dismissed dialog changes nothing); "open" opens
// `page`, grown out of the row up to width 600, else as a side sheet of `maxWidth`,
// and pageClosed carries the page's result. badgeCount or badgeDot show a KitBadge
// before the trailing part, read as the row's description (badgeLabel: what it counts).
T.ItemDelegate {
    id: row
    property string title
    property string subtitle
    property string leadingIcon
    property string kind: ""
    property bool checkedValue: false
    property real minVerticalPadding: 12
    property real sidePadding: 16
    default property alias trailing: trailingRow.data
    signal switchToggled(bool value)

    // "input" and "options": the dialog's title (the row's when empty) and the
    // current value.
    property string dialogTitle
    property var value
    // "input"
    property string suffixText
    property var resetValue
    property var validator: null
    property int maxLength: -1
    // "options"
    property var options: []
    property var textOf: (o) => String(o)
    signal valueChosen(var value)
    // "open"
    property Component page
    property var pageProps: ({})
    property real maxWidth: 400
    property bool blur: true
    readonly property bool pageOpen: _containerRoute > 0
    signal pageClosed(var result)
    property int _containerRoute: -1
    property int badgeCount: 0
    property bool badgeDot: false
    property string badgeLabel
    Accessible.description: ControlRules.badgeDescription(badgeCount, badgeDot, badgeLabel)

    function _answer(result) {
        if (result !== undefined && result !== null)
            valueChosen(result)
    }
    function _openPage() {
        const nav = KitRoute.navigatorOf(row)
        if (!nav || !page || pageOpen)
            return
        // The view's width at the tap decides how the page opens.
        if (FrameRules.isMobileWidth(nav.width)) {
            const measure = () => {
                const p = row.mapToItem(nav, 0, 0)
                return Qt.rect(p.x, p.y, row.width, row.height)
            }
            _containerRoute = nav.showContainer(page, pageProps, measure(), closedCopy, measure, (result) => {
                row._containerRoute = -1
                row.pageClosed(result)
            })
        } else {
            nav.showExtend(page, pageProps, (result) => row.pageClosed(result), maxWidth, blur)
        }
    }
    function activate() {
        const nav = kind === "input" || kind === "options" ? KitRoute.navigatorOf(row) as Navigator : null
        if (kind === "switch")
            switchToggled(!checkedValue)
        else if (kind === "input" && nav)
            nav.showDialog(inputDialog, {}, true, _answer)
        else if (kind === "options" && nav)
            nav.showDialog(optionsDialog, {}, true, _answer)
        else if (kind === "open")
            _openPage()
    }

    Component {
        id: inputDialog
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        InputDialog {
            title: row.dialogTitle !== "" ? row.dialogTitle : row.title // qmllint disable unqualified
            value: row.value !== undefined && row.value !== null ? String(row.value) : "" // qmllint disable unqualified
            suffixText: row.suffixText // qmllint disable unqualified
            resetValue: row.resetValue // qmllint disable unqualified
            validator: row.validator // qmllint disable unqualified
            maxLength: row.maxLength // qmllint disable unqualified
        }
    }
    Component {
        id: optionsDialog
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        OptionsDialog {
            title: row.dialogTitle !== "" ? row.dialogTitle : row.title // qmllint disable unqualified
            options: row.options // qmllint disable unqualified
            value: row.value // qmllint disable unqualified
            textOf: row.textOf // qmllint disable unqualified
        }
    }
    // What the page grows out of.
    Component {
        id: closedCopy
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        Rectangle {
            color: Theme.colors.surface
            KitText {
                x: row.sidePadding // qmllint disable unqualified
                anchors.verticalCenter: parent.verticalCenter
                text: row.title // qmllint disable unqualified
                font: Theme.bodyLarge
            }
        }
    }

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: sidePadding
    rightPadding: sidePadding
    topPadding: minVerticalPadding
    bottomPadding: minVerticalPadding
    implicitWidth: 200
    implicitHeight: Math.max(56, layout.implicitHeight + topPadding + bottomPadding)
    Accessible.role: kind === "switch" ? Accessible.CheckBox : kind === "radio" ? Accessible.RadioButton : Accessible.Button
    Accessible.name: title
    Accessible.checked: checkedValue
    Accessible.checkable: kind === "switch" || kind === "radio"
    Accessible.onPressAction: if (row.enabled) row.clicked()
    Keys.onReturnPressed: clicked()
    Keys.onSpacePressed: clicked()
    onClicked: activate()
    opacity: pageOpen ? 0 : 1

    background: Rectangle { color: row.hovered || row.visualFocus ? ColorExt.withAlpha(Theme.colors.onSurface, 20) : "transparent" }
    // No style is in play, so making this at once instead of deferred costs nothing.
    contentItem: RowLayout { // qmllint disable deferred-property-id
        id: layout
        spacing: 16
        T.RadioButton {
            id: radio
            visible: row.kind === "radio"
            checked: row.checkedValue
            implicitWidth: 24
            implicitHeight: 24
            onClicked: row.clicked()
            Accessible.role: Accessible.RadioButton
            Accessible.name: row.title
            indicator: Rectangle {
                anchors.centerIn: parent
                width: 20; height: 20; radius: 10
                color: "transparent"
                border.width: 2
                border.color: radio.checked ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                Rectangle { anchors.centerIn: parent; width: 10; height: 10; radius: 5; visible: radio.checked; color: Theme.colors.primary }
            }
        }
        Icon { visible: row.leadingIcon !== ""; name: row.leadingIcon; color: Theme.colors.onSurfaceVariant }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            KitText { Layout.fillWidth: true; text: row.title; font: Theme.bodyLarge }
            KitText {
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                text: row.subtitle
                font: Theme.bodyMedium
                color: Theme.colors.onSurfaceVariant
            }
        }
        Loader {
            active: row.badgeCount > 0 || row.badgeDot
            visible: active
            Layout.alignment: Qt.AlignVCenter
            sourceComponent: KitBadge { count: row.badgeCount; dot: row.badgeDot }
        }
        Row { id: trailingRow; spacing: 8; Layout.alignment: Qt.AlignVCenter }
        T.Switch {
            id: toggle
            visible: row.kind === "switch"
            checked: row.checkedValue
            implicitWidth: 52
            implicitHeight: 32
            onToggled: row.switchToggled(checked)
            Accessible.role: Accessible.CheckBox
            Accessible.name: row.title
            indicator: Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: toggle.checked ? Theme.colors.primary : Theme.colors.surfaceContainerHighest
                border.width: toggle.checked ? 0 : 2
                border.color: Theme.colors.outline
                Rectangle {
                    readonly property real d: toggle.checked ? 24 : 16
                    width: d; height: d; radius: d / 2
                    anchors.verticalCenter: parent.verticalCenter
                    x: toggle.checked ? parent.width - d - 4 : 8
                    color: toggle.checked ? Theme.colors.onPrimary : Theme.colors.outline
                    Behavior on x { NumberAnimation { duration: 150 } }
                }
            }
        }
    }
}
