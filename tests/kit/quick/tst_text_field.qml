import QtQuick
import QtQuick.Templates as T
import QtTest
import Qor.Kit

Item {
    id: root
    width: 400
    height: 200

    Component { id: fieldComponent; KitTextField { width: 300; placeholderText: "Please input the port" } }
    // A field built on the template by a page (the sign-in fields) places the kit's hint.
    Component {
        id: templateField
        T.TextField {
            id: input
            width: 300
            height: 48
            placeholderText: "Please input the port"
            FieldPlaceholder { owner: input }
        }
    }

    TestCase {
        name: "KitTextField"
        when: windowShown

        function test_placeholderShowsOnlyWhileEmpty_data() {
            return [
                { tag: "kit field", component: fieldComponent },
                { tag: "template field", component: templateField },
            ]
        }
        function test_placeholderShowsOnlyWhileEmpty(data) {
            const field = createTemporaryObject(data.component, root)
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
