import QtQuick
import Qor.Kit

// Text whose emoji sequences are drawn in the emoji font.
KitText {
    property string plainText
    textFormat: Text.RichText
    text: CardRules.emojiRichText(plainText)
    Accessible.name: plainText
}
