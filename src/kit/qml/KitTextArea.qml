import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// A multi-line outlined text field with the look of KitTextField: the label on the
// outline, a placeholder while empty, the error text and (with maxLength) an "n/max"
// counter under it. It grows from minRows to maxRows lines, then scrolls. limit and
// maxLength cap the text at that many user-perceived characters the way
// KitTextField does (an edit past the cap is cut, or refused when the text is already
// full). Tab and Shift+Tab move the focus on; Enter starts a new line.
FocusScope {
    id: root
    property alias text: area.text
    property string labelText
    property alias placeholderText: area.placeholderText
    property string errorText
    property int limit: -1
    property int maxLength: -1
    property int minRows: 3
    property int maxRows: 6
    // A unit after the text ("s", "h"), at the field's end.
    property string suffixText
    // What assistive technology calls the field when its owner knows better than the
    // label or hint; and the object name of the editing item, for owners that are
    // looked up by it.
    property string accessibleName
    property string fieldObjectName: "textArea"
    // False when the owner draws the error and counter itself.
    property bool showFooter: true
    property alias readOnly: area.readOnly
    // Behind the label on the outline: the colour of what the field lies on.
    property color labelBackground: Theme.colors.surfaceContainerHigh
    readonly property alias area: area
    // Return (without Shift) sends instead of starting a line: `submitted` is emitted.
    property bool submitOnReturn: false
    signal submitted()
    readonly property alias flickable: flick
    readonly property int length: FrameRules.graphemeCount(area.text)
    readonly property int _cap: maxLength > 0 ? maxLength : limit
    property string _last
    function _submitKey(event) {
        if (!submitOnReturn || (event.modifiers & Qt.ShiftModifier)) {
            event.accepted = false
            return
        }
        submitted()
    }

    implicitWidth: 280
    implicitHeight: frame.height + (footer.visible ? footer.height : 0)
    activeFocusOnTab: false

    function _applyCap() {
        if (_cap > 0) {
            const limited = FrameRules.limitEdit(_last, area.text, _cap)
            if (limited !== area.text) {
                const refused = limited === _last
                const grownBy = area.text.length - _last.length
                const at = area.cursorPosition
                _last = limited
                area.text = limited
                area.cursorPosition = refused ? Math.max(0, Math.min(at - grownBy, limited.length))
                                              : Math.min(at, limited.length)
                return
            }
        }
        _last = area.text
    }
    Component.onCompleted: {
        _applyCap()
        // Typing goes on after the text the field opens with, as in a one-line field.
        area.cursorPosition = area.length
    }

    FontMetrics {
        id: metrics
        font: Theme.bodyLarge
    }

    Rectangle {
        id: frame
        objectName: "textAreaFrame"
        // The padding, and the outline's pixel above and below the scrolling area.
        readonly property real _padding: area.topPadding + area.bottomPadding + 2
        // One line as the text lays it out.
        readonly property real _row: area.lineCount > 0 ? area.contentHeight / area.lineCount : metrics.height
        width: parent.width
        height: Math.max(56, Math.min(Math.max(area.implicitHeight + 2, root.minRows * _row + _padding),
                                      root.maxRows * _row + _padding))
        radius: 4
        color: "transparent"
        border.width: area.activeFocus ? 2 : 1
        border.color: root.errorText.length > 0 ? Theme.colors.error
                    : area.activeFocus ? Theme.colors.primary : Theme.colors.outline

        Flickable {
            id: flick
            objectName: "textAreaScroller"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            T.ScrollBar.vertical: CommonScrollBar {}

            T.TextArea.flickable: T.TextArea {
                id: area
                objectName: root.fieldObjectName
                implicitWidth: flick.width
                implicitHeight: contentHeight + topPadding + bottomPadding
                leftPadding: 15
                rightPadding: 15 + (suffix.visible ? suffix.implicitWidth + 8 : 0)
                topPadding: 15
                bottomPadding: 15
                font: Theme.bodyLarge
                color: Theme.colors.onSurface
                placeholderTextColor: Theme.colors.onSurfaceVariant
                selectionColor: Theme.colors.primaryContainer
                selectedTextColor: Theme.colors.onPrimaryContainer
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                focus: true
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: root.accessibleName.length > 0 ? root.accessibleName
                               : root.labelText.length > 0 ? root.labelText : root.placeholderText
                Accessible.description: root.errorText.length > 0 ? root.errorText : root.placeholderText
                // The template sets its placeholder as the description when assistive
                // technology comes on, over the binding: put the error back.
                Accessible.onDescriptionChanged: {
                    const wanted = root.errorText.length > 0 ? root.errorText : root.placeholderText
                    if (Accessible.description !== wanted) Accessible.description = wanted
                }
                Accessible.multiLine: true
                Accessible.readOnly: readOnly
                onTextChanged: root._applyCap()
                Keys.onReturnPressed: (event) => root._submitKey(event)
                Keys.onEnterPressed: (event) => root._submitKey(event)
                // Tab leaves the field instead of typing a tab.
                Keys.onTabPressed: (event) => {
                    const next = area.nextItemInFocusChain(true)
                    if (next && next !== area) next.forceActiveFocus(Qt.TabFocusReason)
                }
                Keys.onBacktabPressed: (event) => {
                    const previous = area.nextItemInFocusChain(false)
                    if (previous && previous !== area) previous.forceActiveFocus(Qt.BacktabFocusReason)
                }

                Text {
                    textFormat: Text.PlainText
                    objectName: "textAreaPlaceholder"
                    x: area.leftPadding
                    y: area.topPadding
                    width: area.width - area.leftPadding - area.rightPadding
                    visible: area.length === 0 && area.preeditText.length === 0
                    text: area.placeholderText
                    font: area.font
                    color: area.placeholderTextColor
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
        }

        Text {
            id: suffix
            textFormat: Text.PlainText
            visible: root.suffixText.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.suffixText
            font: Theme.bodyLarge
            color: Theme.colors.onSurfaceVariant
            Accessible.ignored: true
        }
        Rectangle {
            visible: root.labelText.length > 0
            x: 12
            y: -height / 2
            width: label.implicitWidth + 8
            height: label.implicitHeight
            color: root.labelBackground
            Text {
                id: label
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: root.labelText
                font: Theme.bodySmall
                color: root.errorText.length > 0 ? Theme.colors.error
                     : area.activeFocus ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                Accessible.ignored: true
            }
        }
    }

    Item {
        id: footer
        anchors.top: frame.bottom
        width: parent.width
        height: Math.max(error.implicitHeight, counter.implicitHeight) + 4
        visible: root.showFooter && (root.errorText.length > 0 || root.maxLength > 0)
        KitText {
            id: error
            objectName: "textAreaError"
            y: 4
            x: 16
            width: parent.width - 32 - (counter.visible ? counter.width + 8 : 0)
            text: root.errorText
            font: Theme.bodySmall
            color: Theme.colors.error
        }
        KitText {
            id: counter
            objectName: "textAreaCounter"
            y: 4
            anchors.right: parent.right
            anchors.rightMargin: 16
            visible: root.maxLength > 0
            wrapMode: Text.NoWrap
            text: root.length + "/" + root.maxLength
            font: Theme.bodySmall
            color: Theme.colors.onSurfaceVariant
            Accessible.ignored: true
        }
    }
}
