import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Support

// One knowledge article: its title, category and update time, and its body through
// the kit's sanitising rich view; links leave through the application's opener.
CommonScaffold {
    id: page
    objectName: "knowledgeArticlePage"
    property var articleId: 0
    // The list's title of the article: the sheet's title whatever the article loaded
    // says. Opened without one, the loaded article's title, else "Knowledge Detail".
    property string articleTitle
    title: articleTitle !== "" ? articleTitle : page.article.hasArticle ? page.article.title : L10n.t.knowledgeDetail

    readonly property KnowledgeArticleModel article: KnowledgeArticleModel {
        articleId: page.articleId
    }
    Component.onCompleted: page.article.start()

    actions: [
        IconButton {
            objectName: "articleRefresh"
            iconName: "refresh"
            text: L10n.t.refresh
            enabled: !page.article.loader.loading
            busy: page.article.loader.loading
            onClicked: page.article.refresh()
        }
    ]

    SupportStates {
        anchors.fill: parent
        loading: page.article.loader.loading
        error: page.article.loader.error
        empty: !page.article.hasArticle
        emptyText: L10n.t.noKnowledge
        onRetry: page.article.loader.retry()

        KitFlickable {
            id: scroller
            objectName: "pageScroller"
            anchors.fill: parent
            contentHeight: column.implicitHeight + 2 * Theme.gapL
            keepFocusVisible: true
            Column {
                id: column
                x: Theme.gapL
                y: Theme.gapL
                width: scroller.width - 2 * Theme.gapL
                spacing: Theme.gapM
                KitText {
                    width: parent.width
                    text: page.article.title
                    font: Theme.headlineSmall
                    Accessible.role: Accessible.Heading
                }
                Row {
                    spacing: Theme.gapS
                    CommonChip { pressable: false; avatar: "folder"; text: page.article.category }
                    Icon {
                        visible: page.article.timeText !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        name: "schedule"
                        size: 16
                        color: Theme.colors.onSurfaceVariant
                    }
                    KitText {
                        visible: page.article.timeText !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.article.timeText
                        font: Theme.labelMedium
                        color: Theme.colors.onSurfaceVariant
                    }
                }
                RichHtmlView {
                    objectName: "articleBody"
                    width: parent.width
                    maxWidth: parent.width
                    content: page.article.body
                    onLinkTap: (link) => AppContext.links.open(link)
                }
            }
        }
        KitPullToRefresh {
            target: scroller
            anchors.fill: scroller
            refreshing: page.article.loader.loading
            onRefresh: page.article.refresh()
        }
    }
}
