import QtQuick
import QtQuick.Shapes
import Qor.Kit
import Qor.L10n

// One rich panel text (a notice, an article) laid out at a measured width: text
// blocks drawn with the style sheet of the current theme, pictures loaded from the
// network with their placeholder and error card. A tapped link goes to the host's
// linkTap handler; what it opens is the host's decision.
Item {
    id: root
    // The raw text from the panel: plain text, Markdown or HTML.
    property string content
    // The room the host offers; 0 or an unbounded width lays out at the window's width.
    property real maxWidth: parent ? parent.width : 0
    // A panel notice: read and styled by the notices' own rules; a picture that fails
    // says so in words.
    property bool notice: false

    signal linkTap(string link)

    width: rich.measuredWidth(maxWidth, Window.width)
    implicitWidth: width
    implicitHeight: column.implicitHeight
    height: implicitHeight

    RichContentModel {
        id: rich
        content: root.content
        notice: root.notice
        imageFailureText: L10n.t.loadingFailedDesc
        // onSurface, onPrimary, ... are colour properties, not signal handlers (Qt 6.4's
        // linter takes them for handlers: those lines are marked).
        onSurface: Theme.colors.onSurface // qmllint disable unqualified
        onPrimary: Theme.colors.onPrimary // qmllint disable unqualified
        primary: Theme.colors.primary
        surface: Theme.colors.surface
        onBackground: Theme.colors.onSurface // qmllint disable unqualified
        primaryContainer: Theme.colors.primaryContainer
        onSurfaceVariant: Theme.colors.onSurfaceVariant // qmllint disable unqualified
        surfaceContainerHighest: Theme.colors.surfaceContainerHighest
        outline: Theme.colors.outline
        headlineSmall: Theme.headlineSmall.pixelSize
        titleLarge: Theme.titleLarge.pixelSize
        titleMedium: Theme.titleMedium.pixelSize
        titleSmall: Theme.titleSmall.pixelSize
    }

    Column {
        id: column
        width: root.width
        Repeater {
            model: rich.blocks
            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
            delegate: Loader {
                id: block
                required property var modelData
                width: column.width // qmllint disable unqualified
                sourceComponent: modelData.kind === "image" ? imageBlock : textBlock

                Component {
                    id: textBlock
                    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                    RichTextBlock {
                        id: text
                        objectName: "richText"
                        width: block.width // qmllint disable unqualified
                        height: implicitHeight
                        html: block.modelData.html // qmllint disable unqualified
                        styleSheet: rich.styleSheet // qmllint disable unqualified
                        textColor: rich.textColor // qmllint disable unqualified
                        onLinkActivated: (link) => root.linkTap(link)
                        Accessible.role: Accessible.StaticText

                        // Each link as a control of its own: found by assistive technology,
                        // reached with Tab and activated with Enter or Space.
                        Repeater {
                            model: text.links
                            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                            delegate: Item {
                                id: link
                                required property var modelData
                                objectName: "richLink"
                                x: modelData.x
                                y: modelData.y
                                width: modelData.width
                                height: modelData.height
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Link
                                Accessible.name: modelData.text
                                Accessible.description: modelData.href
                                Accessible.onPressAction: root.linkTap(modelData.href) // qmllint disable unqualified
                                Keys.onReturnPressed: root.linkTap(modelData.href) // qmllint disable unqualified
                                Keys.onEnterPressed: root.linkTap(modelData.href) // qmllint disable unqualified
                                Keys.onSpacePressed: root.linkTap(modelData.href) // qmllint disable unqualified
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: -2
                                    radius: 2
                                    color: "transparent"
                                    border.width: 2
                                    border.color: Theme.colors.secondary
                                    visible: link.activeFocus
                                }
                            }
                        }
                    }
                }

                Component {
                    id: imageBlock
                    // The picture centred in a box of the full width with 8 above and below; the
                    // placeholder while it loads, the error card when it fails.
                    // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                    Item {
                        id: box
                        objectName: "richImageBox"
                        readonly property int show: picture.show
                        width: block.width // qmllint disable unqualified
                        height: show === 0 ? 0
                              : 16 + (show === 2 ? picture.implicitHeight : show === 3 ? card.height : 140)

                        RichImage {
                            id: picture
                            objectName: "richImage"
                            y: 8
                            width: box.width
                            height: box.show === 2 ? implicitHeight : 0
                            src: block.modelData.src // qmllint disable unqualified
                            alt: block.modelData.alt // qmllint disable unqualified
                        }

                        Item {
                            objectName: "richImagePlaceholder"
                            visible: box.show === 1
                            y: 8
                            width: box.width
                            height: 140
                            Accessible.role: Accessible.Animation
                            Accessible.name: L10n.t.loading
                            Shape {
                                id: spinner
                                anchors.centerIn: parent
                                width: 36
                                height: 36
                                ShapePath {
                                    strokeColor: Theme.colors.primary
                                    strokeWidth: 2
                                    fillColor: "transparent"
                                    capStyle: ShapePath.RoundCap
                                    PathAngleArc {
                                        centerX: 18; centerY: 18
                                        radiusX: 17; radiusY: 17
                                        startAngle: -90
                                        sweepAngle: 270
                                    }
                                }
                                RotationAnimator on rotation {
                                    from: 0
                                    to: 360
                                    duration: 1000
                                    loops: Animation.Infinite
                                    running: spinner.visible
                                }
                            }
                        }

                        Rectangle {
                            id: card
                            objectName: "richImageError"
                            visible: box.show === 3
                            y: 8
                            width: box.width
                            height: cardColumn.implicitHeight + 24
                            radius: 8
                            color: Qt.rgba(Theme.colors.errorContainer.r, Theme.colors.errorContainer.g,
                                           Theme.colors.errorContainer.b, 0.35)
                            border.width: 1
                            border.color: Qt.rgba(Theme.colors.outlineVariant.r, Theme.colors.outlineVariant.g,
                                                  Theme.colors.outlineVariant.b, 0.5)

                            Column {
                                id: cardColumn
                                x: 12
                                y: 12
                                width: parent.width - 24
                                Icon {
                                    name: "broken_image"
                                    color: Theme.colors.error
                                    anchors.horizontalCenter: parent.horizontalCenter
                                }
                                Item { width: 1; height: 6; visible: altText.visible }
                                Text {
                                    id: altText
                                    objectName: "richImageAlt"
                                    textFormat: Text.PlainText
                                    visible: picture.cardShowsAlt || block.modelData.failure !== "" // qmllint disable unqualified
                                    width: parent.width
                                    text: block.modelData.failure !== "" ? block.modelData.failure : picture.alt // qmllint disable unqualified
                                    font.family: Theme.bodySmall.family
                                    font.pixelSize: 12
                                    color: Theme.colors.onErrorContainer
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Item { width: 1; height: 8 }
                                KitButton {
                                    objectName: "richImageRetry"
                                    kind: KitButton.Text
                                    iconName: "refresh"
                                    iconSize: 16
                                    text: L10n.t.retry
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    onClicked: picture.retry()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
