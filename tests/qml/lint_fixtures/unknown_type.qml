import QtQuick
import Qor.Kit

Item {
    KitNoSuchItem {}
}
