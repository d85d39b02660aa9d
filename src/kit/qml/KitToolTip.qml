import QtQuick
import QtQuick.Templates as T
import Qor.Kit

// A tooltip that draws its text as it stands: the texts it shows (a cut address, a
// row's whole title) often come from outside, and the style's tooltip would take
// markup in them for rich text and fetch the pictures it names.
T.ToolTip {
    id: tip
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    margins: 6
    padding: 6
    topPadding: 4
    bottomPadding: 4
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: KitText {
        objectName: "kitToolTipText"
        text: tip.text
        font: Theme.bodySmall
        wrapMode: Text.Wrap
        color: Theme.colors.onInverseSurface
    }
    background: Rectangle {
        radius: 4
        color: Theme.colors.inverseSurface
    }
}
