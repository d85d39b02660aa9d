import QtQuick
import Qor.Kit

// Text whose emoji sequences are drawn in the emoji font. Text without emoji stays
// plain: it needs no rich text document, and it elides as its owner asks.
KitText {
    property string plainText
    readonly property bool rich: CardRules.hasEmoji(plainText)
    textFormat: rich ? Text.RichText : Text.PlainText
    text: rich ? CardRules.emojiRichText(plainText) : plainText
    Accessible.name: plainText
}
