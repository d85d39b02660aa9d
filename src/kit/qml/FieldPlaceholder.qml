import QtQuick
import QtQuick.Templates as T

// The hint of a one-line field while it is empty: the templates draw none. Placed as a
// child of the field, at its text's place, in its font and placeholder colour.
Text {
    required property T.TextField owner
    textFormat: Text.PlainText
    objectName: "placeholder"
    x: owner.leftPadding
    width: owner.width - owner.leftPadding - owner.rightPadding
    anchors.verticalCenter: parent.verticalCenter
    visible: owner.length === 0 && owner.preeditText.length === 0
    text: owner.placeholderText
    font: owner.font
    color: owner.placeholderTextColor
    elide: Text.ElideRight
    Accessible.ignored: true
}
