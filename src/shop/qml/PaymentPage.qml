import QtQuick
import Qor.Kit

// Not built yet.
CommonScaffold {
    objectName: "paymentPage"
    property string orderNo
    property int planId
    property string period
    property var ppanelQuantity
    property var couponCode
    property int originalPrice
    property int finalPrice
}
