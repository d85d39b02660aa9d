import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 400
    height: 200

    Component { id: fieldComponent; KitTextField { width: 300; placeholderText: "Please input the port" } }

    TestCase {
        name: "KitTextField"
        when: windowShown

        function test_placeholderShowsOnlyWhileEmpty() {
            const field = createTemporaryObject(fieldComponent, root)
            const placeholder = findChild(field, "placeholder")
            verify(placeholder.visible)
            compare(placeholder.text, "Please input the port")
            field.forceActiveFocus()
            keyClick("7")
            verify(!placeholder.visible)
            keyClick(Qt.Key_Backspace)
            verify(placeholder.visible)
        }
    }
}
