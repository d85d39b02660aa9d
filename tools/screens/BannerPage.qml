import QtQuick
import Qor.Kit
import Qor.View

// The operator's banners as the More page shows them, at the top of a page.
Rectangle {
    color: Theme.colors.surface
    BannerCarousel {
        x: 16
        y: 16
        width: parent.width - 32
    }
}
