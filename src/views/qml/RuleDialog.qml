import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n
import Qor.Views

// Adds or edits one rule: its action, content and target, and for the actions that
// take them the source-IP and no-resolve flags. Confirm checks the content and the
// target and stores the rule; an edit keeps the rule's place in the list.
CommonDialog {
    id: dialog
    objectName: "ruleDialog"
    title: editing ? L10n.t.editRule : L10n.t.addRule
    required property AddedRulesModel model
    property int row: -1
    property bool editing: false
    property var start: ({})
    property string action: start.action || "DOMAIN"
    property bool noResolve: !!start.noResolve
    property bool src: !!start.src
    // The model is given as the dialog is made; bindings may read before it arrives.
    readonly property bool hasParams: model ? model.actionHasParams(action) : false

    function submit() {
        contentField.errorText = model.contentError(contentField.text)
        targetField.errorText = model.targetError(targetField.text)
        if (contentField.errorText.length > 0 || targetField.errorText.length > 0)
            return
        model.submit(row, action, contentField.text, targetField.text, noResolve, src)
        KitRoute.close(dialog, true)
    }
    function chooseAction() {
        const nav = KitRoute.navigatorOf(dialog) as Navigator
        if (nav)
            nav.showDialog(actionsDialog, { options: model.actionValues, value: action }, true,
                           (value) => { if (typeof value === "string") dialog.action = value })
    }

    Component {
        id: actionsDialog
        OptionsDialog { title: L10n.t.ruleName }
    }
    Component.onCompleted: contentField.forceActiveFocus()

    ColumnLayout {
        width: parent ? parent.width : implicitWidth
        spacing: 16
        KitButton {
            objectName: "ruleActionButton"
            kind: KitButton.Tonal
            text: dialog.action
            Accessible.name: L10n.t.labelWithDetail(L10n.t.ruleName, dialog.action)
            onClicked: dialog.chooseAction()
        }
        KitTextField {
            id: contentField
            objectName: "ruleContent"
            Layout.fillWidth: true
            labelText: L10n.t.content
            text: dialog.start.content || ""
            onAccepted: dialog.submit()
        }
        RowLayout {
            spacing: 4
            KitTextField {
                id: targetField
                objectName: "ruleTarget"
                Layout.preferredWidth: 200
                labelText: L10n.t.ruleTarget
                text: dialog.start.target !== undefined ? dialog.start.target : (dialog.model ? dialog.model.targets[0] : "")
                onAccepted: dialog.submit()
            }
            CommonPopupBox {
                id: targetMenu
                // Qt 6.4's linter does not know the array methods of a list.
                items: (dialog.model ? dialog.model.targets : []).map((t) => ({ label: t, onPressed: () => { targetField.text = t } })) // qmllint disable type
                IconButton {
                    objectName: "ruleTargetMenu"
                    iconName: "expand_more"
                    text: L10n.t.ruleTarget
                    onClicked: targetMenu.open()
                }
            }
        }
        RowLayout {
            visible: dialog.hasParams
            Layout.fillWidth: true
            spacing: 8
            CommonCard {
                objectName: "ruleSrc"
                Layout.fillWidth: true
                isSelected: dialog.src
                Accessible.role: Accessible.CheckBox
                Accessible.checkable: true
                Accessible.checked: dialog.src
                Accessible.name: L10n.t.sourceIp
                onClicked: dialog.src = !dialog.src
                KitText { width: parent ? parent.width : implicitWidth; text: L10n.t.sourceIp; font: Theme.bodyMedium; padding: 12; horizontalAlignment: Text.AlignHCenter }
            }
            CommonCard {
                objectName: "ruleNoResolve"
                Layout.fillWidth: true
                isSelected: dialog.noResolve
                Accessible.role: Accessible.CheckBox
                Accessible.checkable: true
                Accessible.checked: dialog.noResolve
                Accessible.name: L10n.t.noResolve
                onClicked: dialog.noResolve = !dialog.noResolve
                KitText { width: parent ? parent.width : implicitWidth; text: L10n.t.noResolve; font: Theme.bodyMedium; padding: 12; horizontalAlignment: Text.AlignHCenter }
            }
        }
    }

    actions: [
        KitButton {
            objectName: "confirmButton"
            kind: KitButton.Text
            text: L10n.t.confirm
            onClicked: dialog.submit()
        }
    ]
}
