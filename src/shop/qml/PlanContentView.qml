import QtQuick
import Qor.Kit
import Qor.View

// A plan's description on its card: a check-marked feature list under an optional
// short description, or the panel's rich text.
Item {
    id: view
    property bool featureContent: false
    property string description
    property var featureLines: []
    property string html

    implicitHeight: featureContent ? features.implicitHeight : rich.implicitHeight
    clip: true

    Column {
        id: features
        visible: view.featureContent
        width: parent.width
        spacing: 3
        KitText {
            visible: view.description !== ""
            width: parent.width
            text: view.description
            font: Theme.labelMedium
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
            bottomPadding: 5
        }
        Repeater {
            model: view.featureLines
            // Qt 6.4's linter takes this delegate for unbound: its reads of outer ids are marked.
            delegate: Row {
                id: line
                required property string modelData
                width: features.width // qmllint disable unqualified
                spacing: Theme.gapS
                Icon { name: "check"; size: 15; color: Theme.colors.primary; Accessible.ignored: true }
                KitText {
                    width: line.width - 15 - Theme.gapS
                    text: line.modelData
                    font: Theme.bodySmall
                    color: Theme.colors.onSurface
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    RichHtmlView {
        id: rich
        visible: !view.featureContent
        content: view.featureContent ? "" : view.html
        maxWidth: view.width
        onLinkTap: (link) => { if (link !== "") AppContext.links.open(link) }
    }
}
