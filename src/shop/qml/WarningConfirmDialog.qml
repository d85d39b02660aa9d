import QtQuick
import Qor.Kit

// Not built yet.
Item {
    objectName: "shopPlaceholder"
}
