import QtQuick
import Qor.View

Item {
    visible: AppContext.noSuchMember
}
