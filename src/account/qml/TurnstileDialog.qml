import QtQuick
import QtQuick.Templates as T
import Qor.Kit
import Qor.L10n
import Qor.Account

// A modal challenge: closes with the first token, or without one on Cancel.
// A press outside does not close it.
T.Popup {
    id: root
    property string siteKey
    signal finished(string token)
    modal: true
    closePolicy: T.Popup.NoAutoClose
    anchors.centerIn: T.Overlay.overlay
    padding: Theme.gapL
    function ask(key) {
        siteKey = key.trim()
        if (siteKey.length === 0) { finished(""); return }
        open()
    }
    T.Overlay.modal: Rectangle { color: ColorExt.withAlpha(Theme.colors.scrim, 97) }
    background: Rectangle { radius: Theme.radiusXl; color: Theme.colors.surfaceContainerHigh }
    // The templates give the dialog no content of their own, so making it at once loses nothing.
    contentItem: Column { // qmllint disable deferred-property-id
        spacing: Theme.gapM
        KitText {
            text: L10n.t.securityVerification
            font: Theme.titleLarge
            Accessible.role: Accessible.Heading
        }
        // By address, not by type: the web view, and the web engine behind it, load
        // only when a challenge is open.
        Loader {
            id: view
            width: 320
            height: 120
            active: root.opened
            onActiveChanged: {
                if (active) setSource(Qt.resolvedUrl("TurnstileView.qml"), { siteKey: root.siteKey, once: true })
                else source = ""
            }
        }
        Binding {
            target: view.item
            when: view.status === Loader.Ready
            property: "siteKey"
            value: root.siteKey
        }
        Connections {
            target: view.item
            ignoreUnknownSignals: true
            function onToken(t) { root.close(); root.finished(t) }
        }
        KitButton {
            objectName: "turnstileCancel"
            anchors.right: parent.right
            kind: KitButton.Text
            text: L10n.t.cancel
            onClicked: { root.close(); root.finished("") }
        }
    }
}
