import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View

// The operator's banners from the remote configuration, one picture at a time,
// moving on by itself every 4 s while there are two or more; a tap, Enter or the
// press action opens the banner's link. Nothing shows without banners.
Item {
    id: root
    objectName: "bannerCarousel"
    readonly property alias count: model.count

    BannerCarouselModel {
        id: model
        windowWidth: root.Window.width
    }

    visible: model.count > 0
    implicitWidth: 320
    implicitHeight: visible ? carousel.height : 0

    KitCarousel {
        id: carousel
        objectName: "bannerPages"
        width: root.width
        // The dots stand over the pictures; a slide takes 800 ms.
        height: model.bannerHeight
        dotsOverPages: true
        slideDuration: 800
        model: model.banners
        interval: model.interval
        title: L10n.t.externalLink
        onActivated: (index) => model.activate(index)
        delegate: Item {
            id: page
            required property var modelData
            required property int index
            objectName: "banner" + index
            // Qt 6.4's linter takes this delegate for unbound: its reads of outer ids are marked.
            width: carousel.width // qmllint disable unqualified
            height: model.bannerHeight // qmllint disable unqualified
            Rectangle {
                // The soft shadow below the picture.
                anchors.fill: frame
                anchors.topMargin: 3
                anchors.bottomMargin: -3
                radius: 12
                color: ColorExt.withAlpha(Theme.colors.shadow, Theme.dark ? 77 : 26)
            }
            Rectangle {
                id: frame
                anchors.fill: parent
                anchors.leftMargin: 2
                anchors.rightMargin: 2
                radius: 12
                clip: true
                color: ColorExt.withAlpha(Theme.colors.surfaceContainerHighest, 128)
                // Decoded at twice the banner's height (memory stays bounded whatever
                // the picture's size), then stretched over the page.
                RichImage {
                    id: picture
                    objectName: "bannerImage"
                    anchors.fill: parent
                    src: page.modelData.image
                    decodeHeight: model.decodeHeight // qmllint disable unqualified
                    stretch: true
                    radius: 12
                }
                CommonCircleLoading {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: picture.show === 1
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    visible: picture.show === 3
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "hide_image"
                        size: 32
                        color: Theme.colors.onSurfaceVariant
                    }
                    KitText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: L10n.t.loadingFailed
                        font: Theme.bodySmall
                        color: Theme.colors.onSurfaceVariant
                    }
                }
            }
            TapHandler {
                onTapped: model.activate(page.index) // qmllint disable unqualified
            }
        }
    }
}
