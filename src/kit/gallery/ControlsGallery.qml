import QtQuick
import QtQuick.Layouts
import Qor.Kit
import Qor.L10n

// Badges on buttons, rows, tabs and a side-bar entry; the multi-line field in its
// states; the scrolling tab row; marquee text; notices with an action, sticky and in
// the error colours.
PageFocusScope {
    id: page
    objectName: "controlsGallery"
    title: L10n.t.theme
    focus: true
    readonly property bool narrow: width < 600
    readonly property var tabItems: [
        { label: L10n.t.dashboard, icon: "dashboard" }, { label: L10n.t.proxies }, { label: L10n.t.profiles },
        { label: L10n.t.connections }, { label: L10n.t.logs }, { label: L10n.t.tools }, { label: L10n.t.settings },
        { label: L10n.t.myTickets }, { label: L10n.t.about }
    ]

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    component Heading: KitText {
        Layout.fillWidth: true
        font: Theme.titleMedium
        color: Theme.colors.primary
    }

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: grid.implicitHeight + 2 * Theme.gapL

        GridLayout {
            id: grid
            x: Theme.gapL
            y: Theme.gapL
            width: scroller.width - 2 * Theme.gapL
            columns: page.narrow ? 1 : 2
            columnSpacing: Theme.gapXl
            rowSpacing: Theme.gapL

            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: Theme.gapM

                Heading { text: L10n.t.noticeCenter }
                RowLayout {
                    spacing: Theme.gapS
                    IconButton { objectName: "badgeCount"; iconName: "notifications"; text: L10n.t.noticeCenter; badgeCount: 3 }
                    IconButton { objectName: "badgeMany"; iconName: "mail"; text: L10n.t.myTickets; badgeCount: 120 }
                    IconButton { objectName: "badgeDot"; iconName: "system_update"; text: L10n.t.newVersion; badgeDot: true
                                 badgeLabel: L10n.t.newVersionAvailable }
                    IconButton { iconName: "settings"; text: L10n.t.settings }
                    // A side-bar entry with the overlay form.
                    InkTarget {
                        id: sideEntry
                        objectName: "badgeOverlay"
                        width: 80
                        height: sideColumn.implicitHeight + 2 * Theme.gapS
                        radius: Theme.radiusM
                        text: L10n.t.myTickets
                        Accessible.role: Accessible.PageTab
                        Accessible.description: sideBadge.description
                        Column {
                            id: sideColumn
                            anchors.centerIn: parent
                            spacing: Theme.gapXs
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 56
                                height: 32
                                radius: 16
                                color: Theme.colors.secondaryContainer
                                Icon {
                                    id: sideIcon
                                    anchors.centerIn: parent
                                    name: "support_agent"
                                    size: 24
                                    color: Theme.colors.onSecondaryContainer
                                }
                                KitBadge { id: sideBadge; target: sideIcon; count: 7 }
                            }
                            KitText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: sideEntry.text
                                font: Theme.labelMedium
                                wrapMode: Text.NoWrap
                                Accessible.ignored: true
                            }
                        }
                    }
                }
                ListItem {
                    Layout.fillWidth: true
                    title: L10n.t.myTickets
                    subtitle: L10n.t.myTicketsDesc
                    leadingIcon: "support_agent"
                    badgeCount: 12
                }
                ListItem {
                    Layout.fillWidth: true
                    title: L10n.t.noticeCenter
                    leadingIcon: "campaign"
                    badgeDot: true
                }
                LiquidTabBar {
                    Layout.fillWidth: true
                    currentIndex: 0
                    items: [{ label: L10n.t.dashboard, icon: "dashboard" },
                            { label: L10n.t.proxies, icon: "public", badgeDot: true },
                            { label: L10n.t.tools, icon: "build", badgeCount: 5 }]
                }

                Heading { text: L10n.t.tab }
                KitTabRow {
                    id: tabRow
                    objectName: "galleryTabRow"
                    Layout.fillWidth: true
                    Accessible.name: L10n.t.tab
                    items: page.tabItems
                    currentIndex: 6
                }
                KitTabRow {
                    Layout.fillWidth: true
                    Accessible.name: L10n.t.tab
                    items: [{ label: L10n.t.all }, { label: L10n.t.ticketStatusPending }, { label: L10n.t.ticketStatusClosed }]
                }

                Heading { text: L10n.t.content }
                KitMarquee {
                    Layout.fillWidth: true
                    Layout.maximumWidth: 240
                    text: L10n.t.renewalTrafficNotice
                }
                KitMarquee {
                    Layout.fillWidth: true
                    text: L10n.t.ticketCreatedSuccessfully
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: Theme.gapL

                Heading { text: L10n.t.ticketContent }
                Item { Layout.preferredHeight: 1 }
                KitTextArea {
                    Layout.fillWidth: true
                    labelBackground: Theme.colors.surface
                    labelText: L10n.t.ticketContent
                    placeholderText: L10n.t.pleaseInputTicketContent
                    maxLength: 500
                }
                KitTextArea {
                    Layout.fillWidth: true
                    labelBackground: Theme.colors.surface
                    labelText: L10n.t.inputReplyContent
                    text: L10n.t.renewalTrafficNotice + "\n\n" + L10n.t.advanceNextPeriodMessage
                    minRows: 2
                    maxRows: 4
                }
                KitTextArea {
                    Layout.fillWidth: true
                    labelBackground: Theme.colors.surface
                    labelText: L10n.t.content
                    errorText: L10n.t.contentNotEmpty
                    minRows: 2
                    maxLength: 200
                }

                Heading { text: L10n.t.noticeCenter }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 72
                    KitNotice {
                        id: actionNotice
                        objectName: "galleryNotice"
                        anchors.bottomMargin: 12
                        Component.onCompleted: present(L10n.t.newVersionAvailable, L10n.t.update, true, false, null)
                    }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 72
                    KitNotice {
                        objectName: "galleryErrorNotice"
                        anchors.bottomMargin: 12
                        Component.onCompleted: present(L10n.t.getMessageFailed, L10n.t.retry, true, true, null)
                    }
                }
                KitButton {
                    text: L10n.t.show
                    onClicked: actionNotice.present(L10n.t.copySuccess, "", false, false, null)
                }
            }
        }
    }
}
