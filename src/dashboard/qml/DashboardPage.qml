import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Dashboard

// The dashboard, the home page of a signed-in user: the top bar (engine status, the
// connection while running, the notice centre, the Feature sheet), the connect button filling the free
// middle, and the floating card at the bottom. After its first frame it offers the
// day's notice and the daily check-in, each at most once per session.
PageFocusScope {
    id: page
    objectName: "dashboardPage"
    // Set by the home shell.
    property string labelKey
    property bool pageActive: false
    title: labelKey !== "" ? L10n.t.text(labelKey) : L10n.t.dashboard

    DashboardModel {
        id: model
        windowWidth: page.Window.width
        onNoticeOffered: (id, title, content) => {
            const nav = KitRoute.navigatorOf(page)
            if (!nav) {
                model.noticeClosed(id)
                return
            }
            nav.showDialog(page.made("NoticeOfferDialog.qml"), { title: title, content: content }, true,
                           () => model.noticeClosed(id))
        }
        // Only its own button closes the check-in; it records the day itself.
        onCheckinOffered: (key) => {
            const nav = KitRoute.navigatorOf(page)
            if (nav)
                nav.showDialog(page.made("CheckinDialog.qml"), { key: key }, false, null)
        }
    }
    // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
    Component.onCompleted: Qt.callLater(model.firstFrame) // qmllint disable type
    Component.onDestruction: model.pageClosed()

    // The sheet and the dialog are compiled when first opened, not with the page: their
    // cards and rich text would bring the controls style and the rich view into the
    // dashboard's first frame.
    property var _components: ({})
    function made(file) {
        if (!_components[file])
            _components[file] = Qt.createComponent(Qt.resolvedUrl(file))
        return _components[file]
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.colors.surface }
            GradientStop {
                position: 1
                color: Theme.dark ? ColorExt.mix(Theme.colors.surface, Theme.colors.surfaceContainerLow, 0.4)
                                  : ColorExt.withAlpha(Theme.colors.surfaceContainerLow, 128)
            }
        }
    }

    Row {
        id: topBar
        x: 16
        y: 12
        width: parent.width - 32
        height: 40
        spacing: 8
        StatusPill {
            id: status
            iconName: model.statusIcon
            textKey: model.statusTextKey
            tone: model.statusTone
            spinning: model.statusSpinning
            versionText: model.versionText
            onClicked: model.pressStatus()
        }
        Item {
            width: Math.max(0, topBar.width - status.width - bell.width - feature.width - 3 * topBar.spacing)
            height: 40
            ConnectionPill {
                visible: model.running
                width: Math.min(implicitWidth, parent.width)
                runTimeText: model.runTimeText
                downRateText: model.downRateText
                upRateText: model.upRateText
            }
        }
        // The notice centre: the notices page, reachable while the notice bar is hidden.
        RoundIconButton {
            id: bell
            objectName: "noticeCenterButton"
            iconName: "notifications_none"
            text: L10n.t.noticeCenter
            onClicked: AppContext.open(bell, Pages.Notices, {})
        }
        RoundIconButton {
            id: feature
            objectName: "featureButton"
            iconName: "apps"
            text: L10n.t.feature
            onClicked: {
                const nav = KitRoute.navigatorOf(page)
                if (nav)
                    nav.showSheet(page.made("FeatureSheet.qml"), { cards: model.featureCards }, null, false)
            }
        }
    }

    NoticeBar {
        id: noticeBar
        anchors.top: topBar.bottom
        anchors.topMargin: visible ? 8 : 0
        x: 16
        width: parent.width - 32
    }

    Item {
        id: middle
        anchors.top: noticeBar.bottom
        anchors.bottom: card.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        ConnectButton {
            id: connect
            anchors.centerIn: parent
            width: implicitWidth
            height: implicitHeight
            wide: model.wide
            reasonWidth: (middle.width - 64) / Math.max(0.01, scale)
            // Scaled down, never up, to fit the free height.
            scale: Math.min(1, middle.height / Math.max(1, implicitHeight))
            focus: true
        }
    }

    FloatingCard {
        id: card
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: model.wide ? Math.min(480, parent.width - 40) : parent.width - 32
        wide: model.wide
        accent: model.accentRole === "tertiary" ? Theme.colors.tertiary : Theme.colors.primary
        modeShown: model.modeSectionShown
        modeEnabled: model.modeSectionEnabled
    }
}
