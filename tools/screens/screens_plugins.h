#pragma once
// Every QML module a stage can show, linked in with the program that holds the stage
// (the screenshot program and the page walk). Included by one source of each program.

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_Kit_GalleryPlugin)
Q_IMPORT_QML_PLUGIN(Qor_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Qor_HomePlugin)
Q_IMPORT_QML_PLUGIN(Qor_WebPlugin)
Q_IMPORT_QML_PLUGIN(Qor_DashboardPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ShopPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Qor_SupportPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ScreensPlugin)
