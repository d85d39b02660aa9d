import QtQuick
import Qor.Kit
import Qor.View
import Qor.Views

// A settings row that edits a list (or, with `mapMode`, an ordered map) of the
// settings on the kit's list page, titled like the row; the whole list the page gives
// back on leaving replaces the field, in the page's order.
ListItem {
    id: row
    property int field: SettingField.None
    property bool mapMode: false
    property int entryMaxLength: 2048
    property int valueMaxLength: 2048
    readonly property alias setting: setting
    SettingField { id: setting; field: row.field }
    width: parent ? parent.width : implicitWidth
    kind: ListItem.Open
    pageProps: ({ setting: setting, title: row.title, mapMode: row.mapMode, keyMaxLength: row.entryMaxLength,
                  valueMaxLength: row.valueMaxLength })
    page: Component {
        ListInputPage {
            id: listPage
            required property SettingField setting
            Component.onCompleted: {
                if (listPage.mapMode)
                    listPage.model.setPairList(listPage.setting.value)
                else
                    listPage.model.setList(listPage.setting.value)
            }
            onDone: (result) => listPage.setting.write(result)
        }
    }
}
