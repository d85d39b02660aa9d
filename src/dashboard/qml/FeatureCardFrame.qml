import QtQuick
import Qor.Kit

// A card of the Feature sheet: its picture, its title and its actions on the first
// line, then one row of value or controls at the bottom. The title wraps rather than
// being cut (a narrow sheet, a long language), and the card grows by what the extra
// lines take; the sheet gives both cards of a row the taller one's height, and the
// bottom rows of the two stay level.
CommonCard {
    id: frame
    property string title
    property string iconName
    // Stands in the picture's place when set (the exit address's flag).
    property Component lead: null
    // Controls at the end of the first line.
    property alias actions: actionRow.data
    // The row at the bottom; its children place themselves across the card's width.
    default property alias below: belowRow.data
    // The height the card asks for at its present width.
    readonly property real neededHeight: Math.max(Theme.ap(80), body.implicitHeight)
    implicitWidth: 160
    implicitHeight: neededHeight
    text: title

    Item {
        id: body
        readonly property real pad: Theme.mAp(16)
        readonly property bool hasActions: actionRow.children.length > 0
        readonly property real topPad: hasActions ? pad - 8 : pad
        readonly property real bottomPad: hasActions ? pad - 8 : pad
        // The first line's band: the title's first line, the picture and the actions
        // share its centre.
        readonly property real band: Math.max(Theme.titleSmallHeight, 24, hasActions ? actionRow.implicitHeight : 0)
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        implicitHeight: Math.max(topPad + band, titleText.y + titleText.implicitHeight) + belowRow.height + bottomPad

        Item {
            id: leadBox
            x: body.pad
            y: body.topPad + (body.band - height) / 2
            width: 24
            height: 24
            Icon {
                anchors.centerIn: parent
                visible: frame.lead === null && frame.iconName !== ""
                name: frame.iconName
                color: Theme.colors.onSurfaceVariant
            }
            Loader {
                anchors.centerIn: parent
                active: frame.lead !== null
                sourceComponent: frame.lead
            }
        }
        // The title laid out a word a line at the full size: its width is the widest word's.
        KitText {
            id: wordProbe
            visible: false
            width: 1
            text: frame.title
            font: Theme.titleSmall
            wrapMode: Text.WordWrap
            Accessible.ignored: true
        }
        KitText {
            id: titleText
            objectName: "featureTitle"
            // The widest word at the full size: a line narrower than it takes a smaller
            // size (down to 11), and below that the word is broken where it must be.
            readonly property real widestWord: wordProbe.contentWidth
            readonly property real fullPixels: Theme.titleSmall.pixelSize
            readonly property real fitPixels: widestWord > width && width > 0
                                              ? Math.max(11, Math.floor(fullPixels * width / widestWord)) : fullPixels
            x: leadBox.x + leadBox.width + 8
            y: body.topPad + (body.band - Theme.titleSmallHeight) / 2
            width: (body.hasActions ? actionRow.x - 4 : body.width - body.pad) - x
            text: frame.title
            font.family: Theme.titleSmall.family
            font.weight: Theme.titleSmall.weight
            font.pixelSize: fitPixels
            color: Theme.colors.onSurfaceVariant
            wrapMode: widestWord * fitPixels / fullPixels > width ? Text.Wrap : Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
            // The card is named by its title already.
            Accessible.ignored: true
        }
        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 4
            y: body.topPad + (body.band - height) / 2
            visible: body.hasActions
        }
        Item {
            id: belowRow
            objectName: "featureBelow"
            y: body.height - body.bottomPad - height
            width: body.width
            height: 28
        }
    }
}
