import QtQuick
import Qor.Kit

// One of the empty-state drawings on its star, in the colours of the current scheme.
Item {
    id: ill
    enum Picture { Proxy, Connection, Log, Script, Rule, Data }
    property int name: EmptyIllustration.Data
    readonly property bool _known: name >= EmptyIllustration.Proxy && name <= EmptyIllustration.Data
    // A misnamed value is reported by qmllint (kit_variants_lint lints every module);
    // QML cannot type the property by the enumeration, so a number outside it is
    // reported here, once the item is made and on each later change, and draws Data.
    function _checkName() {
        if (!_variantsChecked)
            return
        if (!_known)
            console.warn("EmptyIllustration: name", name, "is none of EmptyIllustration.Picture")
    }
    property bool _variantsChecked: false
    onNameChanged: _checkName()
    Component.onCompleted: {
        _variantsChecked = true
        _checkName()
    }
    // The place of the picture drawn in the tables below.
    readonly property int _at: (_known ? name : EmptyIllustration.Data) - EmptyIllustration.Proxy
    // By picture, in the order of the enumeration: the asset under assets/empty, and the
    // star (points, inner radius, point and valley rounding, rotation, squash, on the
    // primary container rather than the secondary one).
    readonly property var files: ["proxy", "connection", "log", "script", "rule", "data"]
    readonly property var stars: [
        [12, 0.8, 0.5, 0.4, 0, 0.6, false],
        [4, 0.1, 1.0, 0.0, 45, 1.0, false],
        [5, 0.8, 0.7, 0.1, 0, 0.5, true],
        [3, 0.6, 0.6, 0.2, 0, 0.1, false],
        [7, 0.3, 0.9, 0.1, 0, 0.0, false],
        [3, 1.0, 0.3, 0.5, 0, 0.2, false]
    ]
    readonly property var row: stars[_at]
    readonly property string source: CardRules.themedSvgUrl(":/qt/qml/Qor/Kit/assets/empty/" + files[_at] + ".svg",
        Theme.colors.secondaryContainer, Theme.colors.primary, Theme.colors.surface, Theme.colors.outlineVariant)
    implicitWidth: picture.status === Image.Ready ? picture.implicitWidth : 200
    implicitHeight: picture.status === Image.Ready ? picture.implicitHeight : 200
    StarShapeItem {
        anchors.fill: parent
        points: ill.row[0]; innerRadiusRatio: ill.row[1]; pointRounding: ill.row[2]; valleyRounding: ill.row[3]
        starRotation: ill.row[4]; squash: ill.row[5]
        color: ill.row[6] ? Theme.colors.primaryContainer : Theme.colors.secondaryContainer
    }
    Image { id: picture; anchors.centerIn: parent; source: ill.source; visible: ill.source !== "" }
    Icon { anchors.centerIn: parent; visible: ill.source === "" || picture.status === Image.Error; name: "error"; color: Theme.colors.error }
}
