import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Support

// The knowledge centre: the panel's articles by category in the panel's order, each
// with the age of its last update; the app bar's search narrows them by title.
CommonScaffold {
    id: page
    objectName: "knowledgePage"
    title: L10n.t.knowledgeCenter
    searchEnabled: true
    onSearch: (text) => page.knowledge.query = text

    readonly property KnowledgeCentreModel knowledge: KnowledgeCentreModel {}
    Component.onCompleted: page.knowledge.start()

    function openArticle(articleId, articleTitle) {
        AppContext.open(page, Pages.KnowledgeArticle, { articleId: articleId, articleTitle: articleTitle })
    }

    actions: [
        IconButton {
            objectName: "knowledgeRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            enabled: !page.knowledge.loader.loading
            busy: page.knowledge.loader.loading
            onClicked: page.knowledge.refresh()
        }
    ]

    SupportStates {
        anchors.fill: parent
        loading: page.knowledge.loader.loading
        error: page.knowledge.loader.error
        empty: page.knowledge.loader.empty
        emptyText: L10n.t.noKnowledge
        emptyIcon: "article"
        onRetry: page.knowledge.loader.retry()

        KitListView {
            id: list
            objectName: "knowledgeList"
            anchors.fill: parent
            anchors.leftMargin: Theme.gapL
            anchors.rightMargin: Theme.gapL
            tabByRow: true
            model: page.knowledge.rows
            header: Item { width: 1; height: Theme.gapS }
            footer: Item { width: 1; height: Theme.gapL }
            // A scope, so that the focus the list gives a row reaches its article's card.
            delegate: FocusScope {
                id: row
                required property var modelData
                readonly property bool isCategory: modelData.kind === "category"
                width: ListView.view ? ListView.view.width : 0
                height: isCategory ? heading.height : article.height
                Item {
                    id: heading
                    visible: row.isCategory
                    width: parent.width
                    height: 48
                    Accessible.role: Accessible.Heading
                    Accessible.name: row.modelData.name !== undefined ? row.modelData.name : ""
                    Accessible.description: countText.text
                    Accessible.ignored: !row.isCategory
                    Row {
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: Theme.gapS
                        spacing: Theme.gapS
                        Icon { name: "folder"; size: 20; color: Theme.colors.primary }
                        KitText {
                            objectName: "knowledgeCategory"
                            text: heading.Accessible.name
                            font: Theme.titleSmall
                            Accessible.ignored: true
                        }
                        // The number of articles, 0 included: an empty category shows its count.
                        Rectangle {
                            objectName: "knowledgeCategoryCount"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(height, countText.implicitWidth + Theme.gapS)
                            height: 20
                            radius: height / 2
                            color: Theme.colors.secondaryContainer
                            KitText {
                                id: countText
                                anchors.centerIn: parent
                                text: row.isCategory ? String(row.modelData.count) : ""
                                font: Theme.labelSmall
                                color: Theme.colors.onSecondaryContainer
                                Accessible.ignored: true
                            }
                        }
                    }
                }
                CommonCard {
                    id: article
                    visible: !row.isCategory
                    focus: !row.isCategory
                    width: parent.width
                    height: visible ? implicitHeight + Theme.gapXs : 0
                    type: CommonCard.Filled
                    pressable: !row.isCategory
                    Accessible.name: row.modelData.title !== undefined ? row.modelData.title : ""
                    Accessible.description: row.modelData.ageText !== undefined ? row.modelData.ageText : ""
                    // The delegate reads the page, which Qt 6.4's linter does not follow.
                    onClicked: page.openArticle(row.modelData.articleId, row.modelData.title) // qmllint disable unqualified
                    Item {
                        width: parent.width
                        height: Math.max(44, texts.implicitHeight) + 2 * Theme.gapS
                        Rectangle {
                            id: tile
                            x: Theme.gapM
                            anchors.verticalCenter: parent.verticalCenter
                            width: 36
                            height: 36
                            radius: Theme.radiusS
                            color: Theme.colors.secondaryContainer
                            Icon { anchors.centerIn: parent; name: "article"; size: 20; color: Theme.colors.onSecondaryContainer }
                        }
                        Column {
                            id: texts
                            anchors.left: tile.right
                            anchors.leftMargin: Theme.gapM
                            anchors.right: chevron.left
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Theme.gapXs
                            KitText {
                                width: parent.width
                                text: article.Accessible.name
                                font: Theme.bodyLarge
                                Accessible.ignored: true
                            }
                            Row {
                                visible: article.Accessible.description !== ""
                                spacing: Theme.gapXs
                                Icon { name: "schedule"; size: 14; color: Theme.colors.onSurfaceVariant }
                                KitText {
                                    text: article.Accessible.description
                                    font: Theme.labelSmall
                                    color: Theme.colors.onSurfaceVariant
                                    Accessible.ignored: true
                                }
                            }
                        }
                        Icon {
                            id: chevron
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.gapM
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            color: Theme.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
        KitPullToRefresh {
            target: list
            anchors.fill: list
            refreshing: page.knowledge.loader.loading
            onRefresh: page.knowledge.refresh()
        }
    }
}
