import QtQuick
import Qor.Kit

// A plain card holding one text: a choice in a menu.
CommonCard {
    id: c
    property string label
    infoLabel: ""
    Accessible.name: label
    KitText { Accessible.ignored: true; text: c.label; font: Theme.bodyMedium; color: c.foregroundColor; padding: 12 }
}
