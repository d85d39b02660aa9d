import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View

// Reaches every module of ours that holds only C++ types: the texts and the view
// context must resolve for the broken fixtures' failures to mean anything.
Item {
    id: root
    property bool ready: AppContext.attached

    KitText {
        text: L10n.t.about
        visible: root.ready
    }
}
