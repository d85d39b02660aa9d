import QtQuick
import Qor.L10n

Text {
    text: L10n.t.noSuchTextKey
}
