import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Shop

// The in-app payment page: the payment site in a web view under the app bar. An
// address that looks like the site's success page closes the page as paid; Back
// first goes back in the site's own pages, then asks whether the payment was
// completed. The site gets no device permission, no custom scheme, no new window
// outside the view and no bridge to the application.
CommonScaffold {
    id: page
    objectName: "paymentWebViewPage"
    title: L10n.t.orderPayment

    // The payment address.
    property url url
    // The web view once it is made; loaded by address so that the web engine enters
    // the process only when this page shows.
    readonly property var web: webLoader.status === Loader.Ready ? webLoader.item : null
    readonly property bool showsSpinner: !web || (web.loading && !web.failed && web.progress < 0.1)
    // False once the page is gone, for answers that come later.
    property bool _live: true
    Component.onDestruction: _live = false

    function finish(paid) {
        if (page._live) KitRoute.close(page, paid)
    }
    function reload() {
        model.clearError()
        if (page.web) page.web.retry()
    }
    function askToLeave() {
        const nav = KitRoute.navigatorOf(page) as Navigator
        if (!nav) return
        nav.showDialog(leaveDialog, {}, true, (answer) => {
            if (page._live !== true) return
            const outcome = model.answerLeave(answer)
            if (outcome === PaymentWebModel.CloseAsPaid) page.finish(true)
            else if (outcome === PaymentWebModel.CloseUnpaid) page.finish(false)
        })
    }

    PaymentWebModel {
        id: model
        onSucceeded: page.finish(true)
    }

    // The back arrow and the system's Back both come here; the page never closes by a
    // Back on its own.
    CommonPopScope {
        canClose: (answer) => {
            answer(false)
            const step = model.leaveStep(page.web ? page.web.canGoBack : false)
            if (step === PaymentWebModel.ClosePaid) page.finish(true)
            else if (step === PaymentWebModel.GoBack) page.web.goBack()
            else page.askToLeave()
        }
    }

    Loader {
        id: webLoader
        objectName: "paymentWebLoader"
        anchors.fill: parent
        focus: true
        Component.onCompleted: webLoader.setSource("qrc:/qt/qml/Qor/Web/qml/KitWebView.qml", {
            url: page.url,
            bridged: false,
            allowedFeatures: [],
            accessibleName: L10n.t.orderPayment
        })
    }
    Binding {
        target: page.web
        when: page.web !== null
        property: "errorDetail"
        value: model.errorText
    }

    Connections {
        target: page.web
        ignoreUnknownSignals: true
        function onNavigating(url) { model.observe(url) }
        function onCurrentUrlChanged() { model.observe(page.web.currentUrl) }
        // Only what the user asked for leaves the view, through the application's opener.
        function onExternalLinkRequested(url) { AppContext.links.open(url) }
    }
    Connections {
        target: page.web ? page.web.view : null
        ignoreUnknownSignals: true
        function onLoadingChanged(info) { model.handleLoading(info) }
    }

    CommonCircleLoading {
        objectName: "paymentWebSpinner"
        anchors.centerIn: parent
        visible: page.showsSpinner
    }

    Component {
        id: leaveDialog
        PaymentLeaveDialog {}
    }
}
