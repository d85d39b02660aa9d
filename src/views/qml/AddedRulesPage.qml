import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Views

// The added rules: every global rule with the colour of its target, selectable and
// reorderable by dragging; add and edit in the rule dialog, delete the selected ones.
// Back first clears a selection.
CommonScaffold {
    id: page
    objectName: "addedRulesPage"
    title: L10n.t.addedRules
    readonly property alias model: rules

    function nav() { return KitRoute.navigatorOf(page) as Navigator }
    function openDialog(row) {
        const n = nav()
        if (!n)
            return
        const start = rules.dialogStart(row)
        n.showDialog(ruleDialog, { model: rules, row: row, editing: row >= 0, start: start }, true, () => {})
    }
    function confirmDelete() {
        const n = nav()
        if (n)
            n.showDialog(messageDialog, { title: L10n.t.tip, message: rules.deleteQuestion() }, true,
                         (yes) => { if (yes === true) rules.deleteSelected() })
    }
    function showInfo(row) {
        const n = nav()
        if (n)
            n.showDialog(messageDialog, { title: L10n.t.tip, message: rules.infoText(row), cancelable: false }, true, () => {})
    }

    AddedRulesModel { id: rules }
    CommonPopScope { canClose: () => rules.back() }
    Component { id: messageDialog; MessageDialog { title: L10n.t.tip } }
    Component { id: ruleDialog; RuleDialog {} }

    actions: [
        IconButton {
            objectName: "deleteButton"
            visible: rules.selectionMode
            iconName: "delete"
            text: L10n.t.text("delete")
            onClicked: page.confirmDelete()
        },
        KitButton {
            objectName: "addButton"
            kind: rules.selectionMode ? KitButton.Filled : KitButton.Tonal
            text: rules.selectionMode ? L10n.t.selectAll : L10n.t.add
            onClicked: rules.selectionMode ? rules.selectAll() : page.openDialog(-1)
        }
    ]

    Item {
        anchors.fill: parent
        NullStatus {
            anchors.fill: parent
            visible: rules.count === 0
            label: L10n.t.nullTip(L10n.t.rule)
            illustration: EmptyIllustration.Rule
        }
        KitText {
            id: heading
            visible: rules.count > 0
            x: 16
            y: 16
            text: L10n.t.addedRules
            font: Theme.titleSmall
            color: Theme.colors.primary
        }
        ReorderList {
            id: list
            anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: heading.y + heading.height + 8 }
            visible: rules.count > 0
            bottomMargin: 24
            tabByRow: true
            model: rules.rows
            selectionMode: rules.selectionMode
            onMoved: (from, to) => rules.move(from, to)
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            delegate: SelectedInputListItem {
                id: row
                required property int index
                required property string actionName
                required property string payload
                required property string target
                required property bool valid
                required property color kindColor
                required property bool selected
                required property bool first
                required property bool last
                objectName: "rule_" + index
                width: ListView.view.width
                title: actionName
                subtitle: payload
                // Rules are code: the action and payload in the monospace face, the
                // payload softer, cut on one line and whole in its tooltip.
                titleFont: TextStyleExt.toJetBrainsMono(Theme.bodyLarge)
                subtitleFont: TextStyleExt.toJetBrainsMono(Theme.bodyMedium)
                subtitleColor: ColorExt.opacity(Theme.colors.onSurface, 60)
                position: first && last ? 3 : first ? 0 : last ? 2 : 1
                rowSelected: selected
                isError: !valid
                editing: list.selectionMode // qmllint disable unqualified
                Accessible.name: actionName + ", " + payload + ", " + target
                onSelectToggled: rules.toggleSelected(index) // qmllint disable unqualified
                onOpened: if (rules.press(index) === 0) page.openDialog(index) // qmllint disable unqualified
                underlay: ReorderPressArea {
                    reorder: list // qmllint disable unqualified
                    row: row.index
                    title: row.actionName
                    subtitle: row.payload
                    onTapped: row.clicked()
                }
                IconButton {
                    objectName: "ruleInfo_" + row.index
                    visible: !row.valid
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    iconName: "info"
                    iconColor: Theme.colors.error
                    text: L10n.t.ruleInvalidInfo
                    onClicked: page.showInfo(row.index) // qmllint disable unqualified
                }
                KitText {
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    text: row.target
                    font: TextStyleExt.toJetBrainsMono(Theme.bodyMedium)
                    color: row.kindColor
                    rightPadding: 8
                }
            }
        }
    }
}
