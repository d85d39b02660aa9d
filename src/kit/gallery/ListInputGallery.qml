import QtQuick
import Qor.Kit
import Qor.L10n

// The list input page with a few entries, one of them selected.
Navigator {
    id: nav
    Component {
        id: listPage
        ListInputPage {
            title: L10n.t.fallbackFilter
            Component.onCompleted: {
                model.setList(["geosite:cn", "1.1.1.1/32", "example.com", "localhost"])
                model.move(3, 0)
                model.toggleSelected(1)
            }
        }
    }
    Component.onCompleted: nav.resetPages([listPage])
}
