import QtQuick
import Qor.Kit
import QtQuick.Layouts
import Qor.L10n

// Every kit component in its states, with the theme controls that re-colour it.
PageFocusScope {
    id: page
    objectName: "kitGallery"
    title: L10n.t.theme
    focus: true

    readonly property bool narrow: width < 600
    readonly property var variants: ["tonalSpot", "fidelity", "monochrome", "neutral", "vibrant",
                                     "expressive", "content", "rainbow", "fruitSalad"]
    readonly property var seeds: ["#795548", "#D8C0C3", "#FFFF00", "#BBC9CC", "#ABD397", "#1976D2", "#665390"]
    property bool showSecond: false
    property bool expanded: false
    property int boxKey: 0
    property var logRows: [1, 2, 3, 4, 5, 6, 7, 8]
    property bool follow: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
    }

    component Section: ColumnLayout {
        property alias heading: headingText.text
        Layout.fillWidth: true
        spacing: Theme.gapS
        KitText {
            id: headingText
            font: Theme.titleMedium
            color: Theme.colors.primary
            Layout.fillWidth: true
        }
    }

    KitFlickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.gapL

        // Two columns on desktop width, one on mobile width.
        GridLayout {
            id: column
            x: Theme.gapL
            y: Theme.gapL
            width: scroller.width - 2 * Theme.gapL
            columns: page.narrow ? 1 : 2
            columnSpacing: Theme.gapXl
            rowSpacing: Theme.gapXl

            KitText {
                text: L10n.t.theme
                font: Theme.headlineSmall
                Layout.fillWidth: true
                Layout.columnSpan: column.columns
            }

          ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: Theme.gapXl

            Section {
                heading: L10n.t.themeMode
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapS
                    Repeater {
                        model: ["light", "dark", "system"]
                        KitButton {
                            required property string modelData
                            objectName: "mode-" + modelData
                            text: L10n.t.text(modelData)
                            kind: Theme.themeMode === modelData ? KitButton.Filled : KitButton.Outlined
                            onClicked: Theme.setThemeMode(modelData)
                        }
                    }
                    KitButton {
                        objectName: "pureBlack"
                        text: L10n.t.pureBlackMode
                        iconName: Theme.pureBlack ? "check" : ""
                        kind: Theme.pureBlack ? KitButton.Filled : KitButton.Tonal
                        onClicked: Theme.setPureBlack(!Theme.pureBlack)
                    }
                }
            }

            Section {
                heading: L10n.t.colorSchemes
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapS
                    Repeater {
                        model: page.variants
                        KitButton {
                            required property string modelData
                            objectName: "variant-" + modelData
                            text: L10n.t.text(modelData + "Scheme")
                            kind: Theme.schemeVariant === modelData ? KitButton.Filled : KitButton.Text
                            onClicked: Theme.setSchemeVariant(modelData)
                        }
                    }
                }
            }

            Section {
                heading: L10n.t.themeColor
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapS
                    Repeater {
                        model: page.seeds
                        InkTarget {
                            id: seed
                            required property string modelData
                            objectName: "seed-" + modelData
                            text: L10n.t.themeColor + " " + modelData
                            radius: 24
                            padding: 4
                            onClicked: Theme.setPrimaryColor(modelData)
                            contentItem: Rectangle {
                                implicitWidth: 40
                                implicitHeight: 40
                                radius: 20
                                color: seed.modelData
                                border.width: ColorExt.hex(Theme.seedColor) === seed.modelData ? 3 : 1
                                border.color: Theme.colors.outline
                            }
                        }
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapS
                    Repeater {
                        model: [[Theme.colors.primary, Theme.colors.onPrimary],
                                [Theme.colors.primaryContainer, Theme.colors.onPrimaryContainer],
                                [Theme.colors.secondaryContainer, Theme.colors.onSecondaryContainer],
                                [Theme.colors.tertiaryContainer, Theme.colors.onTertiaryContainer],
                                [Theme.colors.errorContainer, Theme.colors.onErrorContainer],
                                [Theme.colors.surfaceContainer, Theme.colors.onSurface],
                                [Theme.colors.surfaceContainerHighest, Theme.colors.onSurfaceVariant],
                                [Theme.darken3PrimaryContainer, Theme.colors.onPrimaryContainer]]
                        Rectangle {
                            id: swatch
                            required property var modelData
                            width: 84
                            height: 48
                            radius: Theme.radiusM
                            color: modelData[0]
                            KitText {
                                anchors.centerIn: parent
                                text: L10n.t.preview
                                color: swatch.modelData[1]
                                font: Theme.labelLarge
                            }
                        }
                    }
                }
            }

            Section {
                heading: L10n.t.style
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapS
                    KitButton { text: L10n.t.submit; kind: KitButton.Filled }
                    KitButton { text: L10n.t.confirm; kind: KitButton.Tonal }
                    KitButton { text: L10n.t.cancel; kind: KitButton.Outlined }
                    KitButton { text: L10n.t.retry; kind: KitButton.Text; iconName: "refresh" }
                    KitButton { text: L10n.t.submit; kind: KitButton.Filled; enabled: false }
                    KitButton { text: L10n.t.cancel; kind: KitButton.Outlined; enabled: false }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapS
                    Repeater {
                        model: [["bolt", "auto"], ["rocket", "openConnect"], ["globe", "officialWebsite"],
                                ["shield", "systemProxy"], ["person", "accountInfo"], ["store", "more"]]
                        IconButton {
                            required property var modelData
                            iconName: modelData[0]
                            text: L10n.t.text(modelData[1])
                            iconColor: Theme.colors.primary
                        }
                    }
                }
            }

          }

          ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: Theme.gapXl

            Section {
                heading: L10n.t.preview
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapL
                    KitButton {
                        objectName: "switchBoxes"
                        text: L10n.t.refresh
                        kind: KitButton.Tonal
                        onClicked: page.boxKey += 1
                    }
                    Repeater {
                        model: ["fadeThrough", "fadeScale", "fadeRotationScale"]
                        // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                        ContentSwitcher {
                            required property string modelData
                            kind: modelData
                            key: page.boxKey // qmllint disable unqualified
                            width: 56
                            height: 56
                            alignment: Qt.AlignCenter
                            // Qt 6.4's linter takes this component for unbound: its reads of outer ids are marked.
                            sourceComponent: Rectangle {
                                implicitWidth: 48
                                implicitHeight: 48
                                radius: page.boxKey % 2 ? 24 : Theme.radiusM // qmllint disable unqualified
                                color: page.boxKey % 2 ? Theme.colors.tertiaryContainer : Theme.colors.primaryContainer // qmllint disable unqualified
                                Icon {
                                    anchors.centerIn: parent
                                    name: page.boxKey % 2 ? "rocket" : "bolt" // qmllint disable unqualified
                                    color: Theme.colors.onPrimaryContainer
                                }
                            }
                        }
                    }
                    FadeScaleEnterBox {
                        Rectangle {
                            width: 120
                            height: 48
                            radius: Theme.radiusM
                            color: Theme.colors.secondaryContainer
                            KitText {
                                anchors.centerIn: parent
                                text: L10n.t.dashboard
                                color: Theme.colors.onSecondaryContainer
                            }
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: crossCol.implicitHeight + 2 * Theme.gapM
                    radius: Theme.radiusL
                    color: Theme.colors.surfaceContainer
                    ColumnLayout {
                        id: crossCol
                        anchors.fill: parent
                        anchors.margins: Theme.gapM
                        InkTarget {
                            objectName: "crossSlideToggle"
                            text: L10n.t.more
                            radius: Theme.radiusS
                            padding: Theme.gapS
                            Layout.fillWidth: true
                            onClicked: {
                                page.showSecond = !page.showSecond
                                page.expanded = !page.expanded
                            }
                            contentItem: RowLayout {
                                KitText {
                                    text: L10n.t.more
                                    font: Theme.titleSmall
                                    Layout.fillWidth: true
                                }
                                CommonExpandIcon { isExpanded: page.expanded }
                            }
                        }
                        AnimatedCrossSlide {
                            Layout.fillWidth: true
                            crossSlideState: page.showSecond ? AnimatedCrossSlide.ShowSecond : AnimatedCrossSlide.ShowFirst
                            firstComponent: KitText { text: L10n.t.moreDesc; color: Theme.colors.onSurfaceVariant }
                            secondComponent: Column {
                                spacing: Theme.gapS
                                KitText { text: L10n.t.options; font: Theme.titleSmall }
                                KitText { text: L10n.t.basicConfigDesc; color: Theme.colors.onSurfaceVariant }
                                KitButton { text: L10n.t.edit; kind: KitButton.Text }
                            }
                        }
                    }
                }
            }

            Section {
                heading: L10n.t.loading
                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapL
                    CommonCircleLoading { width: 48; height: 48 }
                    DisabledMask {
                        KitButton { text: L10n.t.submit; kind: KitButton.Filled }
                    }
                    DisabledMask {
                        disabled: true
                        KitButton { text: L10n.t.submit; kind: KitButton.Filled }
                    }
                    EffectGestureDetector {
                        Rectangle {
                            width: 120
                            height: 40
                            radius: 20
                            color: Theme.colors.tertiaryContainer
                            KitText {
                                anchors.centerIn: parent
                                text: L10n.t.connected
                                color: Theme.colors.onTertiaryContainer
                            }
                        }
                    }
                }
            }

            Section {
                heading: L10n.t.logs
                RowLayout {
                    spacing: Theme.gapS
                    KitButton {
                        objectName: "addLog"
                        text: L10n.t.add
                        kind: KitButton.Tonal
                        onClicked: page.logRows = page.logRows.concat([page.logRows.length + 1])
                    }
                    KitButton {
                        objectName: "followLogs"
                        text: L10n.t.auto_
                        iconName: page.follow ? "check" : ""
                        kind: page.follow ? KitButton.Filled : KitButton.Outlined
                        onClicked: page.follow = !page.follow
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 160
                    radius: Theme.radiusM
                    color: Theme.colors.surfaceContainerLow
                    ScrollToEndBox {
                        anchors.fill: parent
                        controller: logList
                        dataSource: page.logRows
                        enable: page.follow
                        onCancelToEnd: page.follow = false
                        KitListView {
                            id: logList
                            anchors.fill: parent
                            anchors.margins: Theme.gapS
                            model: page.logRows
                            delegate: KitText {
                                required property var modelData
                                width: ListView.view.width
                                text: modelData
                                font: TextStyleExt.toJetBrainsMono(Theme.bodySmall)
                                padding: 2
                            }
                        }
                    }
                }
            }
          }
        }
    }
}
