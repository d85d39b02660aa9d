import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import "Routes.js" as Routes

// Asks for one of a list of options. A tap on a row closes with its option (also the
// current one); a tap on the current option's radio closes without a value. It opens
// with the current option's row at the top as far as the content allows.
CommonDialog {
    id: root
    objectName: "optionsDialog"
    property var options: []
    property var value
    // The label of an option.
    property var textOf: (o) => String(o)
    leftPadding: 8
    rightPadding: 8
    topPadding: 16
    bottomPadding: 16

    readonly property int currentIndex: {
        for (let i = 0; i < options.length; ++i)
            if (options[i] === value)
                return i
        return -1
    }

    // The current row goes to the top once the rows are laid out, until the user
    // scrolls himself.
    property bool _userScrolled: false
    function _scrollToCurrent() {
        const row = rows.itemAt(root.currentIndex)
        if (!row || _userScrolled || scroller.height <= 0)
            return
        scroller.contentY = Math.max(0, Math.min(row.y, scroller.contentHeight - scroller.height))
    }
    Connections {
        target: root.scroller
        function onHeightChanged() { root._scrollToCurrent() }
        function onContentHeightChanged() { root._scrollToCurrent() }
        function onMovementStarted() { root._userScrolled = true }
    }

    Repeater {
        id: rows
        model: root.options
        // A radio delegate, so assistive technology reports a radio button with its state.
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        T.RadioDelegate {
            id: row
            required property var modelData
            required property int index
            readonly property bool selected: index === root.currentIndex // qmllint disable unqualified
            objectName: "option" + index
            width: parent ? parent.width : 0
            implicitHeight: Math.max(48, label.implicitHeight + 24)
            leftPadding: 12
            rightPadding: 16
            text: root.textOf(modelData) // qmllint disable unqualified
            checked: selected
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.RadioButton
            Accessible.name: text
            Accessible.onPressAction: row.clicked()
            Accessible.onToggleAction: row.clicked()
            onClicked: Routes.close(root, modelData) // qmllint disable unqualified
            onYChanged: if (selected) root._scrollToCurrent() // qmllint disable unqualified
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            background: Rectangle {
                radius: 12
                color: Theme.colors.onSurface
                opacity: row.down ? 0.12 : (row.hovered || row.visualFocus) ? 0.08 : 0
            }
            // No style is in play, so making this at once instead of deferred costs nothing.
            contentItem: Row { // qmllint disable deferred-property-id
                spacing: 8
                T.RadioButton {
                    id: radio
                    objectName: "radio"
                    anchors.verticalCenter: parent.verticalCenter
                    checked: row.selected
                    focusPolicy: Qt.NoFocus
                    Accessible.ignored: true
                    implicitWidth: 40
                    implicitHeight: 40
                    // A tap on the current option's radio takes the choice away.
                    onClicked: row.selected ? Routes.dismiss(root) : Routes.close(root, row.modelData) // qmllint disable unqualified
                    indicator: Rectangle {
                        anchors.centerIn: parent
                        width: 20; height: 20; radius: 10
                        color: "transparent"
                        border.width: 2
                        border.color: radio.checked ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                        Rectangle {
                            anchors.centerIn: parent
                            width: 10; height: 10; radius: 5
                            color: Theme.colors.primary
                            visible: radio.checked
                        }
                    }
                }
                KitText {
                    id: label
                    // The row's name.
                    Accessible.ignored: true
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.availableWidth - 48
                    text: row.text
                    font: Theme.bodyLarge
                }
            }
        }
    }
}
