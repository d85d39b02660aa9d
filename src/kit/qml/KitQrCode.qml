import QtQuick
import Qor.Kit
import Qor.L10n

// A QR code of `text`, crisp at any size: every module covers whole device pixels,
// dark on a light ground in both themes, with its quiet zone. When the text cannot
// be encoded, an error icon and "QR code generation failed" take its place.
// `saveAsPng(path)` writes it; `save()` asks the application for a path (offering
// `fileName`) and reports through `saveFinished`.
Item {
    id: root
    property alias text: code.text
    property alias level: code.level
    property alias fileName: code.fileName
    readonly property alias valid: code.valid
    readonly property alias failed: code.failed
    readonly property alias saving: code.saving
    property string accessibleName: L10n.t.qrcode
    signal saveFinished(bool saved, string path)

    function saveAsPng(path) { return code.saveAsPng(path) }
    function save() { code.save() }

    implicitWidth: 200
    implicitHeight: 200
    Accessible.role: Accessible.Graphic
    Accessible.name: code.failed ? L10n.t.qrCodeGenerationFailed : accessibleName

    QrCodeItem {
        id: code
        objectName: "qrCodeModules"
        anchors.fill: parent
        visible: code.valid
        onSaveFinished: function(saved, path) { root.saveFinished(saved, path) }
    }
    Column {
        visible: code.failed
        width: parent.width
        anchors.centerIn: parent
        spacing: Theme.gapS
        Icon {
            name: "error_outline"
            size: 40
            color: Theme.colors.error
            anchors.horizontalCenter: parent.horizontalCenter
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.qrCodeGenerationFailed
            color: Theme.colors.error
        }
    }
}
