import QtQuick
import Qor.Kit
import Qor.L10n

// A list that comes from the panel (a PanelListModel subclass) in its states: the
// loading indicator while the first page comes; the error and Retry when nothing
// could be loaded; NullStatus when the panel has no rows; else the rows in a
// KitListView (Tab by row) that asks for the next page as its end comes near and
// ends in a loading indicator, or in the error and Retry of a failed fetch. Pulling
// the list down (or F5, Ctrl+R) refreshes it; a refresh keeps the rows shown.
// Unless `autoLoad` is off, the first page is asked for when the list is made.
Item {
    id: root
    property PanelListModel model
    property Component delegate
    property string title
    property string emptyLabel: L10n.t.noData
    property string emptyIllustration: "data"
    property bool autoLoad: true
    property alias list: view
    readonly property int phase: model ? model.phase : PanelListModel.Idle

    Component.onCompleted: if (autoLoad && model && model.phase === PanelListModel.Idle) model.refresh()

    KitListView {
        id: view
        objectName: "panelRows"
        anchors.fill: parent
        visible: root.phase === PanelListModel.Rows
        model: root.model
        delegate: root.delegate
        tabByRow: true
        Accessible.role: Accessible.List
        Accessible.name: root.title
        function _near() {
            if (root.model && visible)
                root.model.loadMoreNearEnd(originY + contentHeight - contentY - height, height)
        }
        onContentYChanged: _near()
        // Qt.callLater is a method; Qt 6.4's linter reads its declaration as a property.
        onContentHeightChanged: Qt.callLater(_near) // qmllint disable type
        onHeightChanged: Qt.callLater(_near) // qmllint disable type
        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
        footer: Item {
            width: ListView.view ? ListView.view.width : 0
            readonly property bool more: root.model !== null && root.model.loadingMore // qmllint disable unqualified
            readonly property bool failed: root.model !== null && root.model.error !== "" && !root.model.loading && !more // qmllint disable unqualified
            height: more || failed ? Math.max(64, footerError.implicitHeight + 2 * Theme.gapM) : 0
            CommonCircleLoading {
                objectName: "moreLoading"
                visible: parent.more
                width: 32
                height: 32
                anchors.centerIn: parent
            }
            Row {
                id: footerError
                visible: parent.failed
                anchors.centerIn: parent
                spacing: Theme.gapM
                KitText {
                    objectName: "rowsError"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, root.width - retryMore.width - 3 * Theme.gapM) // qmllint disable unqualified
                    text: root.model ? root.model.error : "" // qmllint disable unqualified
                    font: Theme.bodyMedium
                    color: Theme.colors.error
                    wrapMode: Text.Wrap
                }
                KitButton {
                    id: retryMore
                    objectName: "retryMore"
                    kind: KitButton.Text
                    text: L10n.t.retry
                    onClicked: root.model.retry() // qmllint disable unqualified
                }
            }
        }
    }
    KitPullToRefresh {
        anchors.fill: view
        target: view
        enabled: root.phase === PanelListModel.Rows
        refreshing: root.model !== null && root.model.loading
        onRefresh: root.model.refresh()
    }

    CommonCircleLoading {
        objectName: "firstLoading"
        visible: root.phase === PanelListModel.Loading
        anchors.centerIn: parent
    }
    Column {
        objectName: "failure"
        visible: root.phase === PanelListModel.Failed
        anchors.centerIn: parent
        width: Math.min(400, root.width - 2 * Theme.gapL)
        spacing: Theme.gapM
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.model ? root.model.error : ""
            font: Theme.bodyLarge
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
        }
        KitButton {
            objectName: "retry"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: KitButton.Tonal
            text: L10n.t.retry
            onClicked: root.model.retry()
        }
    }
    NullStatus {
        objectName: "empty"
        anchors.fill: parent
        visible: root.phase === PanelListModel.Empty
        label: root.emptyLabel
        illustration: root.emptyIllustration
    }
}
