import QtQuick
// Qt 6.4's own description of the web channel types is inconsistent: its warnings are not ours.
import QtWebEngine // qmllint disable import
import QtWebChannel
import Qor.Account

// The challenge page for a site key in a web view; each token it reports comes
// out of `token`. A new key loads a fresh challenge.
Item {
    id: root
    property string siteKey
    property bool once: false
    signal token(string token)
    implicitHeight: 72
    visible: siteKey.trim().length > 0

    TurnstileBridge {
        id: bridge
        siteKey: root.siteKey
        once: root.once
        pageUrl: view.url
        onToken: function(t) { root.token(t) }
        onSiteKeyChanged: if (root.visible) view.loadHtml(bridge.html, bridge.baseUrl)
    }
    WebEngineView {
        id: view
        objectName: "turnstileWebView"
        anchors.fill: parent
        backgroundColor: "transparent"
        webChannel: WebChannel {
            // Before the page loads: its script asks for "cfToken" once it runs.
            Component.onCompleted: registerObject("cfToken", bridge.endpoint)
        }
        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        settings.allowRunningInsecureContent: false
        onFeaturePermissionRequested: function(origin, feature) { grantFeaturePermission(origin, feature, false) }
        Component.onCompleted: if (root.visible) loadHtml(bridge.html, bridge.baseUrl)
    }
    Component.onDestruction: bridge.detach()
}
