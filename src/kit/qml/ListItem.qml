import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qor.Kit

// One settings row: leading icon, title, subtitle, trailing part. `kind` Switch
// shows a switch that a tap on the row also toggles; Radio a radio at the start;
// Input asks for a text and Options for one of `options` in a dialog, and
// valueChosen carries the answer (a dismissed dialog changes nothing); Open opens
// `page`, grown out of the row up to width 600, else as a side sheet of `maxWidth`,
// and pageClosed carries the page's result. Plain rows only report clicked. badgeCount or
// badgeDot show a KitBadge before the trailing part, read as the row's description
// (badgeLabel: what it counts).
T.ItemDelegate {
    id: row
    property string title
    property string subtitle
    property string leadingIcon
    enum Kind { Plain, Switch, Radio, Input, Options, Open }
    property int kind: ListItem.Plain
    // A misnamed value is reported by qmllint (kit_variants_lint lints every module);
    // QML cannot type the property by the enumeration, so a number outside it is
    // reported here, once the item is made and on each later change.
    function _checkKind() {
        if (!_variantsChecked)
            return
        if (kind < ListItem.Plain || kind > ListItem.Open)
            console.warn("ListItem: kind", kind, "is none of ListItem.Kind")
    }
    property bool _variantsChecked: false
    onKindChanged: _checkKind()
    Component.onCompleted: {
        _variantsChecked = true
        _checkKind()
    }
    property bool checkedValue: false
    property real minVerticalPadding: 12
    property real sidePadding: 16
    default property alias trailing: trailingRow.data
    signal switchToggled(bool value)

    // Input and Options: the dialog's title (the row's when empty) and the
    // current value.
    property string dialogTitle
    property var value
    // Input
    property string suffixText
    property var resetValue
    property var validator: null
    property int maxLength: -1
    // Options
    property var options: []
    property var textOf: (o) => String(o)
    signal valueChosen(var value)
    // Open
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
                // A row that went while its page was open has no one left to tell.
                if (!row)
                    return
                row._containerRoute = -1
                row.pageClosed(result)
            })
        } else {
            nav.showExtend(page, pageProps, (result) => { if (row) row.pageClosed(result) }, maxWidth, blur)
        }
    }
    function activate() {
        const nav = kind === ListItem.Input || kind === ListItem.Options ? KitRoute.navigatorOf(row) as Navigator : null
        if (kind === ListItem.Switch)
            switchToggled(!checkedValue)
        else if (kind === ListItem.Input && nav)
            nav.showDialog(inputDialog, {}, true, _answer, true)
        else if (kind === ListItem.Options && nav)
            nav.showDialog(optionsDialog, {}, true, _answer, true)
        else if (kind === ListItem.Open)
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
                // A picture of the row for the transition, not a second row.
                Accessible.ignored: true
            }
        }
    }

    // A switch or radio row is focused and reported as its switch or radio: the templates
    // fix the role by type, and the row's own is a list item.
    readonly property bool _toggles: kind === ListItem.Switch || kind === ListItem.Radio
    hoverEnabled: true
    focusPolicy: _toggles ? Qt.NoFocus : Qt.StrongFocus
    leftPadding: sidePadding
    rightPadding: sidePadding
    topPadding: minVerticalPadding
    bottomPadding: minVerticalPadding
    implicitWidth: 200
    implicitHeight: Math.max(56, layout.implicitHeight + topPadding + bottomPadding)
    // The accessibility press action (and Toggle on a switch or radio) does what a tap
    // on the row does.
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    // The subtitle, and what the badge counts when it shows.
    // An array literal is a JS array; Qt 6.4's linter does not know the array methods on it.
    Accessible.description: [subtitle, ControlRules.badgeDescription(badgeCount, badgeDot, badgeLabel)]
                            .filter((t) => t.length > 0).join(", ") // qmllint disable type
    Accessible.ignored: !visible || _toggles
    Accessible.onPressAction: if (row.enabled) row.clicked()
    Keys.onReturnPressed: clicked()
    Keys.onSpacePressed: clicked()
    onClicked: activate()
    opacity: pageOpen ? 0 : 1

    background: Rectangle {
        color: row.hovered || row.visualFocus || toggle.visualFocus || radio.visualFocus
               ? ColorExt.withAlpha(Theme.colors.onSurface, 20) : "transparent"
    }
    // No style is in play, so making this at once instead of deferred costs nothing.
    contentItem: RowLayout { // qmllint disable deferred-property-id
        id: layout
        spacing: 16
        T.RadioButton {
            id: radio
            objectName: "rowRadio"
            visible: row.kind === ListItem.Radio
            checked: row.checkedValue
            implicitWidth: 24
            implicitHeight: 24
            focusPolicy: Qt.StrongFocus
            onClicked: row.clicked()
            Accessible.role: Accessible.RadioButton
            Accessible.name: row.title
            Accessible.description: row.subtitle
            Accessible.ignored: !visible
            Accessible.onPressAction: if (row.enabled) row.clicked()
            Accessible.onToggleAction: if (row.enabled) row.clicked()
            Keys.onReturnPressed: row.clicked()
            Keys.onEnterPressed: row.clicked()
            Keys.onSpacePressed: row.clicked()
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
            // The row's name and description.
            KitText { Layout.fillWidth: true; text: row.title; font: Theme.bodyLarge; Accessible.ignored: true }
            KitText {
                Layout.fillWidth: true
                Accessible.ignored: true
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
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            sourceComponent: KitBadge { count: row.badgeCount; dot: row.badgeDot } // qmllint disable unqualified
        }
        Row { id: trailingRow; spacing: 8; Layout.alignment: Qt.AlignVCenter }
        T.Switch {
            id: toggle
            objectName: "rowSwitch"
            visible: row.kind === ListItem.Switch
            checked: row.checkedValue
            implicitWidth: 52
            implicitHeight: 32
            focusPolicy: Qt.StrongFocus
            onToggled: row.switchToggled(checked)
            Accessible.role: Accessible.CheckBox
            Accessible.name: row.title
            Accessible.description: row.subtitle
            Accessible.ignored: !visible
            Accessible.onPressAction: if (row.enabled) row.clicked()
            Accessible.onToggleAction: if (row.enabled) row.clicked()
            Keys.onReturnPressed: row.clicked()
            Keys.onEnterPressed: row.clicked()
            Keys.onSpacePressed: row.clicked()
            indicator: SwitchTrack { anchors.fill: parent; checked: toggle.checked }
        }
    }
}
