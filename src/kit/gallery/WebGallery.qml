import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Web

// The web view in its states: a page (when `address` names one) and the refusal of
// an address that is not http(s), which shows the error with Retry.
PageFocusScope {
    id: page
    objectName: "webGallery"
    title: L10n.t.externalLink
    focus: true
    property url address
    readonly property bool narrow: width < 600

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    Grid {
        anchors.fill: parent
        anchors.margins: Theme.gapL
        columns: page.narrow ? 1 : 2
        spacing: Theme.gapL
        readonly property real cellWidth: page.narrow ? width : (width - spacing) / 2
        readonly property real cellHeight: page.narrow ? (height - spacing) / 2 : height

        Rectangle {
            width: parent.cellWidth
            height: parent.cellHeight
            color: Theme.colors.surfaceContainerLow
            radius: Theme.radiusM
            clip: true
            KitWebView {
                objectName: "galleryWebPage"
                anchors.fill: parent
                url: page.address
                focus: true
            }
        }
        Rectangle {
            width: parent.cellWidth
            height: parent.cellHeight
            color: Theme.colors.surfaceContainerLow
            radius: Theme.radiusM
            clip: true
            KitWebView {
                objectName: "galleryWebRefused"
                anchors.fill: parent
                url: "qor-gallery://refused"
            }
        }
    }
}
