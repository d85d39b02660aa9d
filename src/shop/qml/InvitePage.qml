import QtQuick
import Qor.Kit

// Not built yet.
CommonScaffold {
    objectName: "shopPlaceholder"
}
