import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.Web
import Qor.Support

// The customer-service chat: the chat service's page in a web view, a white cover
// while it sets up, and the error view with Retry. Which chat, its address, its
// scripts and what it keeps are the session's; this page carries them to the view.
CommonScaffold {
    id: page
    objectName: "customerServicePage"
    title: L10n.t.onlineCustomerService

    property alias service: session.service
    property alias baseUrl: session.baseUrl
    property alias websiteToken: session.websiteToken
    property alias chatUrl: session.chatUrl
    property alias websiteId: session.websiteId
    property alias withUser: session.withUser
    // A new view after Retry; the old one goes with its page.
    property int viewGeneration: 0

    ChatSession {
        id: session
        onAnswer: function(message) {
            const web = chatLoader.item as KitWebView
            if (web) web.send(message)
        }
        onReloadRequested: {
            const web = chatLoader.item as KitWebView
            if (web) web.retry()
        }
        onRestartRequested: page.viewGeneration++
    }
    Component.onCompleted: session.start()


    Rectangle {
        anchors.fill: parent
        color: "white"

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 559)
            height: parent.height

            Loader {
                id: chatLoader
                objectName: "chatWebView"
                anchors.fill: parent
                active: session.ready && session.loadingState !== ChatSession.Error
                // Made again for each generation, so Retry starts from a fresh view.
                sourceComponent: page.viewGeneration >= 0 ? chatView : null
                focus: true
            }

            Rectangle {
                objectName: "chatCover"
                anchors.fill: parent
                visible: !session.ready || session.loadingState === ChatSession.Loading
                color: "white"
                Column {
                    anchors.centerIn: parent
                    spacing: Theme.gapL
                    CommonCircleLoading { anchors.horizontalCenter: parent.horizontalCenter }
                    KitText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: L10n.t.loading
                        color: Theme.colors.onSurfaceVariant
                    }
                }
            }

            Column {
                objectName: "chatError"
                visible: session.loadingState === ChatSession.Error
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.gapL
                spacing: Theme.gapL
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "error_outline"
                    size: 48
                    color: Theme.colors.error
                }
                KitText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: session.errorMessage !== "" ? session.errorMessage : L10n.t.loadingFailed
                    color: Theme.colors.error
                }
                KitButton {
                    objectName: "chatRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: session.canRetry
                    kind: KitButton.Filled
                    iconName: "refresh"
                    text: session.service === "chatwoot" ? L10n.t.retry
                                                         : L10n.t.retryWithCount(session.retryCount + 1, 3)
                    onClicked: session.retry()
                }
            }
        }
    }

    Component {
        id: chatView
        // Qt 6.4's linter does not see the page's ids from inside a Component: the
        // session is the page's own.
        KitWebView {
            id: web
            url: session.address // qmllint disable unqualified
            startScript: session.documentStartScript // qmllint disable unqualified
            accessibleName: L10n.t.onlineCustomerService
            onMessageReceived: function(message) { session.handleMessage(message) } // qmllint disable unqualified
            onCurrentUrlChanged: session.addressChanged(web.currentUrl) // qmllint disable unqualified
            onLoadingChanged: {
                if (web.loading) {
                    session.loadStarted() // qmllint disable unqualified
                } else if (web.failed) {
                    session.loadFailed(web.errorText, web.errorKind, true) // qmllint disable unqualified
                } else {
                    const script = session.loadFinished() // qmllint disable unqualified
                    if (script !== "")
                        web.runScript(script, function(result) {
                            // A run cut short by the next load is that load's business.
                            if (!web.loading) session.setUpRun(result) // qmllint disable unqualified
                        })
                }
            }
        }
    }
}
