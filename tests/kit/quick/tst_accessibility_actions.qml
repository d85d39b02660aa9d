import QtQuick
import QtTest
import Qor.Kit
import Qor.KitTest.Accessibility

// The kit's controls as a screen reader uses them: found in the accessibility tree with
// their roles, names and states, and activated through their accessibility actions,
// which must do what a click does.
Item {
    id: root
    width: 1000
    height: 700

    Component { id: spyComponent; SignalSpy {} }
    Component { id: kitButton; KitButton { text: "Save" } }
    Component { id: iconButton; IconButton { iconName: "close"; text: "Close" } }
    Component { id: chip; CommonChip { text: "Rule" } }
    Component { id: checkBox; CommonCheckBox { label: "Pick" } }
    Component { id: plainRow; ListItem { width: 400; title: "Row"; subtitle: "More about it" } }
    Component { id: switchRow; ListItem { width: 400; title: "Wi-Fi"; kind: ListItem.Switch } }
    Component { id: radioRow; ListItem { width: 400; title: "Global"; kind: ListItem.Radio } }
    Component { id: decorationRow; DecorationListItem { width: 400; title: "Entry"; position: 3 } }
    Component { id: inputRow; SelectedInputListItem { width: 400; title: "Entry" } }
    Component { id: card; CommonCard { width: 200; height: 100; infoLabel: "Card" } }
    Component { id: textCard; CommonCard { width: 200; height: 100; text: "Check for updates" } }
    Component { id: labelledCard; CommonCard { width: 200; height: 100; text: "Check"; infoLabel: "Updates" } }
    Component {
        id: tabBar
        LiquidTabBar { width: 400; items: [{ label: "Home", icon: "home" }, { label: "Proxies", icon: "article" }] }
    }
    Component {
        id: menu
        PopupMenuItems {
            property int runs: 0
            items: [{ label: "Copy", icon: "content_copy", onPressed: () => runs++ }, { label: "Inert" }]
        }
    }
    Component { id: navComponent; Navigator {} }
    Component {
        id: rowPage
        Item {
            property alias row: row
            ListItem {
                id: row
                width: parent.width
                title: "Mode"
                kind: ListItem.Options
                options: ["rule", "global", "direct"]
                value: "rule"
            }
        }
    }
    Component { id: messageComponent; MessageDialog {} }
    Component { id: inputComponent; InputDialog {} }
    Component { id: addComponent; AddDialog {} }
    Component { id: passwordField; KitTextField { labelText: "Password"; echoMode: TextInput.Password; text: "hidden" } }

    TestCase {
        name: "AccessibilityActions"
        when: windowShown

        function initTestCase() { AccessibilityProbe.setActive(true) }
        function cleanupTestCase() { AccessibilityProbe.setActive(false) }

        function make(component) {
            const control = createTemporaryObject(component, root)
            tryVerify(() => control.width > 0 && control.height > 0)
            return control
        }

        // The node a screen reader acts on, a signal of the control, and the action.
        function test_action_does_what_a_click_does_data() {
            return [
                { tag: "button", component: kitButton, signal: "clicked" },
                { tag: "icon button", component: iconButton, signal: "clicked" },
                { tag: "chip", component: chip, signal: "clicked" },
                { tag: "check box, press", component: checkBox, signal: "clicked", flips: "checked" },
                { tag: "check box, toggle", component: checkBox, signal: "toggled", action: "Toggle", flips: "checked" },
                { tag: "row", component: plainRow, signal: "clicked" },
                { tag: "switch row, toggle", component: switchRow, node: "rowSwitch", signal: "switchToggled", action: "Toggle" },
                { tag: "switch row, press", component: switchRow, node: "rowSwitch", signal: "switchToggled" },
                { tag: "radio row, toggle", component: radioRow, node: "rowRadio", signal: "clicked", action: "Toggle" },
                { tag: "decoration row", component: decorationRow, signal: "clicked" },
                { tag: "input row", component: inputRow, signal: "opened" },
                { tag: "card", component: card, signal: "clicked" },
                { tag: "tab", component: tabBar, node: "tab1", signal: "tapped" },
            ]
        }
        function test_action_does_what_a_click_does(data) {
            const control = make(data.component)
            const node = data.node ? findChild(control, data.node) : control
            verify(node, data.node)
            verify(AccessibilityProbe.inTree(node), AccessibilityProbe.dump(control))
            const spy = createTemporaryObject(spyComponent, root, { target: control, signalName: data.signal })
            const before = data.flips ? control[data.flips] : undefined

            verify(AccessibilityProbe.doAction(node, data.action || "Press"), AccessibilityProbe.actions(node).join(","))
            compare(spy.count, 1)
            if (data.flips)
                compare(control[data.flips], !before)

            mouseClick(node)
            compare(spy.count, 2)
            compare(spy.signalArguments[0], spy.signalArguments[1])
        }

        function test_disabled_control_ignores_its_action_data() {
            return [
                { tag: "button", component: kitButton, signal: "clicked" },
                { tag: "check box", component: checkBox, signal: "clicked", property: "pressable" },
                { tag: "row", component: plainRow, signal: "clicked" },
            ]
        }
        function test_disabled_control_ignores_its_action(data) {
            const control = make(data.component)
            control[data.property || "enabled"] = false
            const spy = createTemporaryObject(spyComponent, root, { target: control, signalName: data.signal })
            AccessibilityProbe.doAction(control, "Press")
            compare(spy.count, 0)
        }

        function test_menu_entry_runs_its_action() {
            const m = make(menu)
            const entry = findChild(m, "menuEntry_Copy")
            compare(AccessibilityProbe.role(entry), Accessible.MenuItem)
            verify(AccessibilityProbe.doAction(entry, "Press"))
            compare(m.runs, 1)
            // An entry without an action stays inert.
            AccessibilityProbe.doAction(findChild(m, "menuEntry_Inert"), "Press")
            compare(m.runs, 1)
        }

        // Through a whole choice: the row opens its dialog, the option closes it with
        // its value, and nothing is clicked.
        function test_options_row_answers_through_actions_only() {
            const nav = createTemporaryObject(navComponent, root, { width: 1000, height: 700 })
            nav.resetPages([rowPage])
            const page = nav.routeItem(nav.currentPageRoute).content
            tryVerify(() => page && page.row.width > 0)
            const spy = createTemporaryObject(spyComponent, root, { target: page.row, signalName: "valueChosen" })
            verify(AccessibilityProbe.doAction(page.row, "Press"))
            const layer = nav.routeItem(nav.model.top)
            tryCompare(layer, "shown", true)
            const current = findChild(layer.content, "option0")
            const direct = findChild(layer.content, "option2")
            compare(AccessibilityProbe.role(direct), Accessible.RadioButton)
            verify(AccessibilityProbe.state(current).checked)
            verify(!AccessibilityProbe.state(direct).checked)
            verify(AccessibilityProbe.doAction(direct, "Press"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "direct")
        }

        function test_dialog_buttons_and_barrier_close_through_actions_data() {
            return [
                { tag: "confirm", node: "confirmButton", result: true },
                { tag: "cancel", node: "cancelButton", result: false },
                { tag: "barrier", node: "dialogBarrier", result: undefined },
            ]
        }
        function test_dialog_buttons_and_barrier_close_through_actions(data) {
            const nav = createTemporaryObject(navComponent, root, { width: 1000, height: 700 })
            nav.resetPages([rowPage])
            let answers = []
            nav.showDialog(messageComponent, { title: "Delete", message: "Sure?" }, true, (r) => answers.push(r))
            const layer = nav.routeItem(nav.model.top)
            tryCompare(layer, "shown", true)
            verify(AccessibilityProbe.doAction(findChild(layer, data.node), "Press"))
            tryCompare(nav.model, "top", nav.currentPageRoute)
            compare(answers, [data.result])
        }

        // A dialog's field always has a name: its label, its hint, or what it asks for.
        function test_dialog_fields_are_named_data() {
            return [
                { tag: "input, label", component: inputComponent, props: { title: "Port", labelText: "TCP port" }, field: "inputField", name: "TCP port" },
                { tag: "input, hint", component: inputComponent, props: { title: "Port", hintText: "1-65535" }, field: "inputField", name: "1-65535" },
                { tag: "input, title only", component: inputComponent, props: { title: "Port" }, field: "inputField", name: "Port" },
                { tag: "add, value", component: addComponent, props: { title: "Add" }, field: "valueInput", name: "Value" },
                { tag: "add, key", component: addComponent, props: { title: "Add", keyField: { label: "", value: "" } }, field: "keyInput", name: "Key" },
                { tag: "add, labelled", component: addComponent, props: { title: "Add", valueField: { label: "Host", value: "" } }, field: "valueInput", name: "Host" },
            ]
        }
        function test_dialog_fields_are_named(data) {
            const nav = createTemporaryObject(navComponent, root, { width: 1000, height: 700 })
            nav.resetPages([rowPage])
            nav.showDialog(data.component, data.props, true, () => {})
            const layer = nav.routeItem(nav.model.top)
            tryCompare(layer, "shown", true)
            const field = findChild(layer, data.field)
            compare(AccessibilityProbe.name(field), data.name)
            verify(AccessibilityProbe.inTree(field))
        }

        function test_roles_and_states_data() {
            return [
                { tag: "switch", component: switchRow, node: "rowSwitch", role: Accessible.CheckBox, name: "Wi-Fi" },
                { tag: "radio", component: radioRow, node: "rowRadio", role: Accessible.RadioButton, name: "Global" },
                { tag: "check box", component: checkBox, role: Accessible.CheckBox, name: "Pick" },
                { tag: "tab", component: tabBar, node: "tab0", role: Accessible.PageTab, name: "Home", selected: true },
                { tag: "other tab", component: tabBar, node: "tab1", role: Accessible.PageTab, name: "Proxies", selected: false },
                { tag: "card without header", component: textCard, role: Accessible.Button, name: "Check for updates" },
                { tag: "card with header", component: labelledCard, role: Accessible.Button, name: "Updates" },
            ]
        }
        function test_roles_and_states(data) {
            const control = make(data.component)
            const node = data.node ? findChild(control, data.node) : control
            compare(AccessibilityProbe.role(node), data.role)
            compare(AccessibilityProbe.name(node), data.name)
            if (data.selected !== undefined)
                compare(AccessibilityProbe.state(node).selected, data.selected)
        }

        // A switch row is one control: the switch carries the row's name, its
        // description and the state.
        function test_switch_row_is_one_node() {
            const row = make(switchRow)
            row.subtitle = "Join known networks"
            row.checkedValue = true
            const toggle = findChild(row, "rowSwitch")
            verify(!AccessibilityProbe.inTree(row))
            verify(AccessibilityProbe.state(toggle).checked)
            compare(AccessibilityProbe.description(toggle), "Join known networks")
            compare(AccessibilityProbe.names(row).filter((n) => n === "Wi-Fi").length, 1)
            row.checkedValue = false
            verify(!AccessibilityProbe.state(toggle).checked)
        }

        // Labels that repeat a control's name or description are not read twice.
        function test_labels_are_not_read_twice() {
            const row = make(plainRow)
            const names = AccessibilityProbe.names(row)
            compare(names.filter((n) => n === "Row").length, 1)
            compare(names.filter((n) => n === "More about it").length, 0)
            compare(AccessibilityProbe.description(row), "More about it")
        }

        function test_hidden_items_leave_the_tree() {
            const button = make(kitButton)
            verify(AccessibilityProbe.inTree(button))
            button.visible = false
            verify(!AccessibilityProbe.inTree(button))
            button.visible = true
            verify(AccessibilityProbe.inTree(button))
            const off = make(card)
            off.pressable = false
            verify(!AccessibilityProbe.inTree(off))
        }

        // The hidden-text field keeps its label as its name and is reported as a
        // password field.
        function test_password_field_keeps_its_name() {
            const field = make(passwordField)
            // As when a screen reader starts after the field was made.
            AccessibilityProbe.setActive(false)
            AccessibilityProbe.setActive(true)
            compare(AccessibilityProbe.role(field), Accessible.EditableText)
            compare(AccessibilityProbe.name(field), "Password")
            verify(AccessibilityProbe.state(field).passwordEdit)
        }
    }
}
