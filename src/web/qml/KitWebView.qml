import QtQuick
// Qt 6.4's own description of the web channel types is inconsistent: its warnings are not ours.
import QtWebEngine // qmllint disable import
import QtWebChannel
import Qor.Kit
import Qor.L10n
import Qor.Web

// A view of outside web content (payment pages, chat widgets). WebHost answers every
// request of the page: only http(s) addresses, no permission unless listed in
// `allowedFeatures`, new windows kept here or handed out through
// `externalLinkRequested`, no downloads. A failed load shows its error and Retry.
// The page talks to the application through `messageReceived` and `send`
// (see WebBridge). Load this file by address, only when outside content shows: its
// import loads the web engine.
FocusScope {
    id: root
    property url url
    property var allowedFeatures: []
    property int newWindows: WebHost.SameView
    property bool offTheRecord: false
    // A script the page's own world runs at the start of every top document (set
    // before the view is made); empty: none.
    property string startScript
    // Whether the page may talk to the application through the bridge (set before
    // the view is made). Without it no web channel is attached and no relay runs:
    // pages the application has nothing to say to (payment sites) cannot reach it.
    property bool bridged: true
    // The text the error panel shows for a failed load; empty: the engine's own.
    property string errorDetail
    property string accessibleName: title
    readonly property alias loading: host.loading
    readonly property alias progress: host.progress
    readonly property alias failed: host.failed
    readonly property alias errorText: host.errorText
    readonly property alias errorKind: host.errorKind
    readonly property alias currentUrl: host.currentUrl
    readonly property bool canGoBack: view ? view.canGoBack : false
    readonly property string title: view ? view.title : ""
    property WebEngineView view: null
    readonly property alias host: host
    readonly property alias bridge: bridge
    signal externalLinkRequested(url url)
    signal navigating(url url)
    signal messageReceived(var message)

    function send(message) { return bridge.send(message) }
    function goBack() { if (view) view.goBack() }
    function retry() { host.retry() }
    // Runs a script in the page's own world (a script of the application, never the
    // page's); `done`, when given, receives what the run evaluated to.
    function runScript(source, done) {
        if (!view) return
        if (done) view.runJavaScript(source, done)
        else view.runJavaScript(source)
    }

    Accessible.role: Accessible.Pane
    Accessible.name: accessibleName

    WebHost {
        id: host
        url: root.url
        allowedFeatures: root.allowedFeatures
        newWindows: root.newWindows
        offTheRecord: root.offTheRecord
        onExternalLinkRequested: function(url) { root.externalLinkRequested(url) }
        onNavigating: function(url) { root.navigating(url) }
    }
    WebBridge {
        id: bridge
        openedUrl: host.url
        currentUrl: host.currentUrl
        onMessageReceived: function(message) { root.messageReceived(message) }
    }
    WebChannel { id: channel }

    // Made once every property of the hosting page is set, with its profile from the
    // start: a view's profile cannot change once it has a page.
    Component {
        id: pageView
        WebEngineView {
            id: page
            required property WebHost host
            objectName: "kitWebView"
            anchors.fill: parent
            z: -1
            focus: true
            visible: !page.host.failed
            // Qt 6.4's description of the web engine types gives this property the type `uint`,
            // which its linter does not know, and describes WebEngineScript twice under one
            // name, so that the linter finds neither.
            webChannelWorld: WebEngineScript.ApplicationWorld // qmllint disable type unqualified
            settings.javascriptCanAccessClipboard: page.host.clipboardAllowed
            settings.javascriptCanPaste: page.host.clipboardAllowed
            settings.screenCaptureEnabled: page.host.screenCaptureAllowed
            settings.localContentCanAccessFileUrls: false
            settings.localContentCanAccessRemoteUrls: false
            settings.allowRunningInsecureContent: false
            settings.allowGeolocationOnInsecureOrigins: false
            settings.allowWindowActivationFromJavaScript: false
            settings.pluginsEnabled: false
            settings.fullScreenSupportEnabled: false
            settings.hyperlinkAuditingEnabled: false
            settings.navigateOnDropEnabled: false
            settings.unknownUrlSchemePolicy: WebEngineSettings.DisallowUnknownUrlSchemes
            onNavigationRequested: function(request) { page.host.handleNavigation(request) }
            onNewWindowRequested: function(request) { page.host.handleNewWindow(request) }
            onFeaturePermissionRequested: function(origin, feature) {
                page.grantFeaturePermission(origin, feature, page.host.permits(origin, feature))
            }
            onLoadingChanged: function(info) { page.host.handleLoading(info) }
            onLoadProgressChanged: page.host.handleProgress(page.loadProgress)
            onUrlChanged: page.host.handleUrl(page.url)
            onRenderProcessTerminated: function(status, code) { page.host.handleRenderProcessEnded() }
            onRegisterProtocolHandlerRequested: function(request) { request.reject() }
            onFileSystemAccessRequested: function(request) { request.reject() }
            onQuotaRequested: function(request) { request.reject() }
            onFullScreenRequested: function(request) { request.reject() }
            onCertificateError: function(error) { error.rejectCertificate() }
        }
    }

    Rectangle {
        objectName: "webProgress"
        visible: host.loading && !host.failed
        height: 3
        width: root.width * Math.max(0.05, host.progress)
        color: Theme.colors.primary
    }

    Rectangle {
        anchors.fill: parent
        visible: host.failed
        color: "transparent"
        Column {
            width: Math.min(root.width - 2 * Theme.gapL, 480)
            anchors.centerIn: parent
            spacing: Theme.gapM
            Icon {
                name: "error_outline"
                size: 48
                color: Theme.colors.error
                anchors.horizontalCenter: parent.horizontalCenter
            }
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L10n.t.loadingFailed
                font: Theme.titleMedium
            }
            KitText {
                objectName: "webErrorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.errorDetail !== "" ? root.errorDetail : host.errorText
                color: Theme.colors.error
            }
            KitButton {
                objectName: "webRetryButton"
                kind: KitButton.Tonal
                iconName: "refresh"
                text: L10n.t.retry
                visible: host.canRetry
                focus: host.canRetry
                anchors.horizontalCenter: parent.horizontalCenter
                onClicked: host.retry()
                Accessible.onPressAction: host.retry()
            }
        }
    }

    Component.onCompleted: {
        const profile = host.profile
        if (!profile) return
        if (root.bridged) {
            root.view = pageView.createObject(root, { profile: profile, host: host, webChannel: channel })
            channel.registerObject(bridge.channelName, bridge.endpoint)
            const relay = WebEngine.script()
            relay.name = "qorBridgeRelay"
            relay.sourceCode = bridge.relayScript
            relay.injectionPoint = WebEngineScript.DocumentCreation
            relay.worldId = WebEngineScript.ApplicationWorld
            relay.runsOnSubFrames = false
            root.view.userScripts.insert(relay)
        } else {
            root.view = pageView.createObject(root, { profile: profile, host: host })
        }
        if (root.startScript !== "") {
            const start = WebEngine.script()
            start.name = "qorPageStart"
            start.sourceCode = root.startScript
            start.injectionPoint = WebEngineScript.DocumentCreation
            start.worldId = WebEngineScript.MainWorld
            start.runsOnSubFrames = false
            root.view.userScripts.insert(start)
        }
        host.view = root.view
    }
}
