import QtQuick
import Qor.Kit
import Qor.L10n

// The body of a page that loads: a ring while the first answer is out, the failure
// with Retry, the empty text, else what the page lays in it.
Item {
    id: states
    property bool loading: false
    property string error
    property bool empty: false
    property string emptyText
    property string emptyDetail
    property string emptyIcon: "info"
    // Under the ring while loading (empty: the ring alone).
    property string loadingText
    // A line above the failure's text (the notices say "Loading failed" first).
    property string errorTitle
    signal retry()
    default property alias content: holder.data

    readonly property bool failed: !loading && error !== ""
    readonly property bool showsContent: !loading && error === "" && !empty

    Column {
        anchors.centerIn: parent
        visible: states.loading
        spacing: Theme.gapL
        CommonCircleLoading {
            anchors.horizontalCenter: parent.horizontalCenter
            width: states.loadingText !== "" ? 36 : implicitWidth
            height: width
        }
        KitText {
            objectName: "loadingText"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: states.loadingText !== ""
            text: states.loadingText
            color: Theme.colors.onSurfaceVariant
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.gapL, 360)
        spacing: Theme.gapM
        visible: states.failed
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error_outline"
            size: 64
            color: Theme.colors.error
        }
        KitText {
            width: parent.width
            visible: states.errorTitle !== ""
            text: states.errorTitle
            font: Theme.titleMedium
            horizontalAlignment: Text.AlignHCenter
        }
        KitText {
            objectName: "errorText"
            width: parent.width
            text: states.error
            color: Theme.colors.error
            horizontalAlignment: Text.AlignHCenter
        }
        KitButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.t.retry
            iconName: "refresh"
            onClicked: states.retry()
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.gapL, 360)
        spacing: Theme.gapS
        visible: !states.loading && states.error === "" && states.empty
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: states.emptyIcon
            size: 64
            color: ColorExt.withAlpha(Theme.colors.onSurfaceVariant, 128)
        }
        KitText {
            objectName: "emptyText"
            width: parent.width
            text: states.emptyText
            font: Theme.titleMedium
            horizontalAlignment: Text.AlignHCenter
        }
        KitText {
            width: parent.width
            visible: states.emptyDetail !== ""
            text: states.emptyDetail
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Item {
        id: holder
        anchors.fill: parent
        visible: states.showsContent
    }
}
