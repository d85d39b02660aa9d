import QtQuick
import Qor.Kit
import Qor.L10n
import Qor.View
import Qor.Views

// The connectivity test URL. While the remote configuration sets one the row only
// shows the URL in effect; otherwise it edits the user's own.
ListItem {
    id: row
    objectName: "testUrlItem"
    SettingField { id: setting; field: SettingField.TestUrl }
    TestUrlState { id: urls }
    width: parent ? parent.width : implicitWidth
    kind: urls.readOnly ? ListItem.Plain : ListItem.Input
    leadingIcon: "timeline"
    title: L10n.t.testUrl
    subtitle: urls.readOnly ? urls.effective : setting.value
    value: setting.value
    resetValue: urls.buildDefault
    validator: (text) => SettingRules.checkTestUrl(text)
    onValueChosen: (text) => setting.write(text)
}
