import QtQuick
import Qor.Kit
import Qor.L10n

// The proxy modes as a sheet, the content the pictures of a sheet over a page show:
// a bottom sheet on mobile width, a side sheet on desktop width. A row closes the
// sheet with its mode.
AdaptiveSheetScaffold {
    id: sheet
    objectName: "modeSheet"
    title: L10n.t.mode
    implicitHeight: 56 + 20 + rows.implicitHeight + Theme.gapL
    Column {
        id: rows
        width: parent.width
        Repeater {
            model: [{ mode: "rule", icon: "alt_route" }, { mode: "global", icon: "public" },
                    { mode: "direct", icon: "arrow_forward" }]
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            ListItem {
                id: row
                required property var modelData
                objectName: "modeRow_" + modelData.mode
                width: parent ? parent.width : 0
                leadingIcon: modelData.icon
                title: L10n.t.text(modelData.mode)
                onClicked: KitRoute.close(sheet, row.modelData.mode) // qmllint disable unqualified
            }
        }
    }
}
