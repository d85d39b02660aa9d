import QtQuick
import Qor.Kit

// One line of text that scrolls sideways, round and round, only while it is wider
// than its box, shown and `animated`; otherwise it stands still at its start (cut off
// with an ellipsis when it does not fit). Each pass waits a moment first. It is read
// as the whole text.
Item {
    id: root
    objectName: "marquee"
    property string text
    property font font: Theme.bodyMedium
    property color color: Theme.colors.onSurface
    // False keeps the text still, e.g. for users who ask for less movement.
    property bool animated: true
    property real pixelsPerSecond: 30
    property int pauseMs: 1500
    // The room between the end of the text and its next copy.
    property real gap: 48
    readonly property real textWidth: first.implicitWidth
    // Shown: visible, in a window that is neither hidden nor minimised.
    readonly property bool _shown: visible && Window.visibility !== Window.Hidden
                                   && Window.visibility !== Window.Minimized
    readonly property bool scrolling: ControlRules.marqueeScrolls(textWidth, width, _shown, animated)
    property real offset: 0

    implicitWidth: textWidth
    implicitHeight: first.implicitHeight
    clip: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    onScrollingChanged: if (!scrolling) offset = 0
    // A new length starts the pass again with its own distance.
    onTextWidthChanged: if (pass.running) pass.restart()

    Text {
        id: first
        textFormat: Text.PlainText
        objectName: "marqueeText"
        x: -root.offset
        width: root.scrolling ? implicitWidth : root.width
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font: root.font
        color: root.color
        elide: root.scrolling ? Text.ElideNone : Text.ElideRight
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        Accessible.ignored: true
    }
    // The copy that follows, so the loop has no empty stretch.
    Text {
        textFormat: Text.PlainText
        visible: root.scrolling
        x: first.x + root.textWidth + root.gap
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font: root.font
        color: root.color
        wrapMode: Text.NoWrap
        Accessible.ignored: true
    }

    SequentialAnimation {
        id: pass
        running: root.scrolling
        loops: Animation.Infinite
        PauseAnimation { duration: root.pauseMs }
        NumberAnimation {
            target: root
            property: "offset"
            from: 0
            to: root.textWidth + root.gap
            duration: ControlRules.marqueePassMs(root.textWidth + root.gap, root.pixelsPerSecond)
        }
    }
}
