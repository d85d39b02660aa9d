import QtQuick
import Qor.Kit

// One row of the payment page's order card: the label at the left, the value at the
// right, coloured by its tone (see PaymentModel.orderRows).
Item {
    id: orderRow
    required property var modelData
    required property int index
    readonly property string tone: modelData.tone
    readonly property bool heading: tone === "heading"
    readonly property color ink: Theme.colors.onSurface

    objectName: "orderRow_" + index
    implicitHeight: Math.max(label.implicitHeight, value.implicitHeight)

    KitText {
        id: label
        width: orderRow.heading ? parent.width : Math.min(implicitWidth, parent.width * 0.5)
        text: orderRow.modelData.label
        font: orderRow.heading ? Theme.titleSmall : Theme.bodyMedium
        color: orderRow.ink
        wrapMode: Text.Wrap
    }
    KitText {
        id: value
        objectName: "orderValue_" + orderRow.index
        visible: !orderRow.heading
        anchors.right: parent.right
        width: Math.min(implicitWidth, parent.width - label.width - Theme.gapM)
        horizontalAlignment: Text.AlignRight
        text: orderRow.modelData.value
        font.family: Theme.bodyMedium.family
        font.pixelSize: orderRow.tone === "total" ? Theme.titleMedium.pixelSize : Theme.bodyMedium.pixelSize
        font.bold: orderRow.tone === "bold" || orderRow.tone === "deduction" || orderRow.tone === "total"
        font.strikeout: orderRow.tone === "struck"
        // Deductions and a completed order are green, a cancelled one and the fee red:
        // fixed marks of their meaning in both themes.
        color: orderRow.tone === "struck" ? Theme.colors.onSurfaceVariant
             : orderRow.tone === "deduction" || orderRow.tone === "green" ? (Theme.dark ? "#81C784" : "#2E7D32")
             : orderRow.tone === "handling" || orderRow.tone === "red" ? Theme.colors.error
             : orderRow.tone === "total" || orderRow.tone === "primary" ? Theme.colors.primary
             : orderRow.ink
        wrapMode: Text.WrapAnywhere
    }
}
