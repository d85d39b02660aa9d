import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n

// The form's error: a tinted box with an icon and the message; with a host
// detail, an info button that shows it.
Rectangle {
    id: root
    property string message
    property string iconName: "error_outline"
    property string hostDetail
    property bool detailShown: false

    implicitHeight: layout.implicitHeight + 2 * Theme.gapM
    radius: Theme.radiusM
    color: ColorExt.opacity(Theme.colors.errorContainer, 60)
    border.width: 1
    border.color: Theme.colors.error
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message
    Accessible.ignored: !visible

    ColumnLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: Theme.gapM
        spacing: Theme.gapS
        RowLayout {
            spacing: Theme.gapS
            Layout.fillWidth: true
            Icon { name: root.iconName; color: Theme.colors.error; Layout.alignment: Qt.AlignTop }
            KitText {
                objectName: "errorBannerText"
                // The banner's name.
                Accessible.ignored: true
                text: root.message
                color: Theme.colors.onErrorContainer
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "errorBannerInfo"
                visible: root.hostDetail.length > 0
                iconName: "error_outline"
                iconColor: Theme.colors.error
                text: L10n.t.cannotConnectApiHost
                onClicked: root.detailShown = !root.detailShown
            }
        }
        // Made when shown: a hidden text still loads its font.
        Loader {
            active: root.detailShown && root.hostDetail.length > 0
            visible: active
            Layout.fillWidth: true
            // Qt 6.4's linter takes this component for unbound and misses the outer ids it reads.
            sourceComponent: Text {
                text: root.hostDetail // qmllint disable unqualified
                font.family: Theme.monoFamily
                font.pixelSize: Theme.bodySmall.pixelSize
                color: Theme.colors.onErrorContainer
                wrapMode: Text.WrapAnywhere
            }
        }
    }
}
