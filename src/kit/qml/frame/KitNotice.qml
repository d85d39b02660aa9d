import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n

// A short notice at the bottom of the window. show(text) shows one for three seconds;
// present(text, actionText, sticky, error, onClosed, success, durationMs) may add an
// action button, keep the notice until it is closed (sticky: with a close button),
// take the error colours or the green of a good outcome, and stay durationMs
// instead of three seconds. A timed notice waits while the pointer or the keyboard focus is on it.
// Esc closes it while it has the focus. Only one shows: a new notice replaces it.
// onClosed(byAction) and `closed` come once per notice: true when its action was
// pressed; false when it was closed, timed out or replaced.
FocusScope {
    id: notice
    objectName: "notice"
    property string text
    property string actionText
    property bool sticky: false
    property bool error: false
    property bool success: false
    property int duration: 3000
    readonly property bool shown: _shown
    readonly property alias actionButton: action
    readonly property alias closeButton: close
    signal actionPressed()
    signal closed(bool byAction)

    property bool _shown: false
    property var _onClosed: null

    function show(text) {
        present(text, "", false, false, null)
    }
    function present(text, actionText, sticky, error, onClosed, success, durationMs) {
        _finish(false)
        notice.text = text
        notice.actionText = actionText ? actionText : ""
        notice.sticky = !!sticky
        notice.error = !!error
        notice.success = !error && !!success
        notice.duration = durationMs > 0 ? durationMs : 3000
        _onClosed = onClosed ? onClosed : null
        _shown = true
    }
    function dismiss() {
        _finish(false)
    }
    function pressAction() {
        if (!_shown || actionText.length === 0)
            return
        actionPressed()
        _finish(true)
    }
    function _finish(byAction) {
        if (!_shown)
            return
        const callback = _onClosed
        _onClosed = null
        _shown = false
        closed(byAction)
        if (callback)
            callback(byAction)
    }

    // The success green is fixed, like the other marks of a good outcome, in both themes.
    readonly property color _successFill: "#2E7D32"
    readonly property color _ink: error ? Theme.colors.onErrorContainer : success ? "#FFFFFF" : Theme.colors.onInverseSurface
    readonly property color _actionInk: error ? Theme.colors.onErrorContainer : success ? "#FFFFFF" : Theme.colors.inversePrimary
    readonly property real _maxWidth: Math.min((parent ? parent.width : 400) - 48, 640)

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 24
    width: Math.min(_maxWidth, Math.ceil(layout.implicitWidth) + layout.anchors.leftMargin + layout.anchors.rightMargin)
    height: Math.max(48, layout.implicitHeight + layout.anchors.topMargin + layout.anchors.bottomMargin)
    visible: _shown
    z: 100
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    Accessible.ignored: !visible

    // Esc belongs to the notice while it has the focus, not to the window's Back.
    Keys.onShortcutOverride: (event) => { event.accepted = event.key === Qt.Key_Escape }
    Keys.onEscapePressed: dismiss()

    Timer {
        id: timer
        objectName: "noticeTimer"
        interval: notice.duration
        running: notice._shown && !notice.sticky && !hover.hovered && !notice.activeFocus
        onTriggered: notice.dismiss()
    }
    HoverHandler { id: hover }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusS
        color: notice.error ? Theme.colors.errorContainer : notice.success ? notice._successFill : Theme.colors.inverseSurface
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: action.visible || close.visible ? 8 : 16
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: Theme.gapXs
        KitText {
            id: label
            objectName: "noticeText"
            // Whole pixels: a layout that gives the text a fraction less than it needs
            // wraps it.
            Layout.fillWidth: true
            Layout.preferredWidth: Math.ceil(implicitWidth)
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.alignment: Qt.AlignVCenter
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: notice.text
            color: notice._ink
            font: Theme.bodyMedium
            Accessible.ignored: true
        }
        T.Button {
            id: action
            objectName: "noticeAction"
            visible: notice.actionText.length > 0
            Layout.alignment: Qt.AlignVCenter
            text: notice.actionText
            font: Theme.labelLarge
            focusPolicy: Qt.StrongFocus
            implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
            implicitHeight: 40
            leftPadding: Theme.gapM
            rightPadding: Theme.gapM
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.ignored: !visible
            Accessible.onPressAction: notice.pressAction()
            Keys.onReturnPressed: notice.pressAction()
            Keys.onEnterPressed: notice.pressAction()
            onClicked: notice.pressAction()
            contentItem: Text {
                textFormat: Text.PlainText
                text: action.text
                font: action.font
                color: notice._actionInk
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Accessible.ignored: true
            }
            background: Rectangle {
                radius: height / 2
                color: ColorExt.withAlpha(notice._actionInk, action.down ? 31 : (action.hovered || action.visualFocus) ? 20 : 0)
                border.width: action.visualFocus ? 2 : 0
                border.color: notice._actionInk
            }
        }
        IconButton {
            id: close
            objectName: "noticeClose"
            visible: notice.sticky
            Layout.alignment: Qt.AlignVCenter
            iconName: "close"
            text: L10n.t.checkinClose
            iconColor: notice._ink
            Accessible.onPressAction: notice.dismiss()
            onClicked: notice.dismiss()
        }
    }
}
