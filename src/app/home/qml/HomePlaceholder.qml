import QtQuick
import Qor.Kit

// A destination whose page has not been built yet: a page frame titled with the
// destination's navigation label.
CommonScaffold {
    objectName: "homePlaceholder"
}
