import QtQuick
import QtTest
import Qor.Kit

// Variants are enumerations: a misnamed one is reported by qmllint (kit_variants_lint),
// a string in its place does not compile, and a number outside the enumeration is
// reported by the component.
Item {
    id: root
    width: 400
    height: 400

    TestCase {
        name: "Variants"

        function make(qml) {
            const o = Qt.createQmlObject("import QtQuick\nimport Qor.Kit\n" + qml, root)
            verify(o)
            return o
        }

        function test_string_variant_does_not_compile_data() {
            return [
                { tag: "button", qml: "KitButton { kind: \"filled\" }" },
                { tag: "row", qml: "ListItem { kind: \"switch\" }" },
                { tag: "section", qml: "ListSection { style: \"cards\" }" },
                { tag: "status", qml: "NullStatus { illustration: \"proxy\" }" },
            ]
        }
        function test_string_variant_does_not_compile(data) {
            let error = ""
            try {
                make(data.qml).destroy()
            } catch (e) {
                error = e.qmlErrors[0].message
            }
            compare(error, "Invalid property assignment: int expected")
        }

        function test_number_outside_the_enumeration_is_reported_data() {
            return [
                { tag: "button", qml: "KitButton { kind: 4 }", message: "KitButton: kind 4 is none of KitButton.Kind" },
                { tag: "row", qml: "ListItem { kind: 6 }", message: "ListItem: kind 6 is none of ListItem.Kind" },
                { tag: "card", qml: "CommonCard { type: 2 }", message: "CommonCard: type 2 is none of CommonCard.Type" },
                { tag: "section", qml: "ListSection { style: 3 }", message: "ListSection: style 3 is none of ListSection.Style" },
                { tag: "illustration", qml: "EmptyIllustration { name: 6 }", message: "EmptyIllustration: name 6 is none of EmptyIllustration.Picture" },
                { tag: "chip", qml: "CommonChip { kind: 2 }", message: "CommonChip: kind 2 is none of CommonChip.Kind" },
            ]
        }
        function test_number_outside_the_enumeration_is_reported(data) {
            ignoreWarning(data.message)
            make(data.qml).destroy()
        }

        function test_later_change_is_reported() {
            const button = make("KitButton { kind: KitButton.Tonal }")
            ignoreWarning("KitButton: kind 12 is none of KitButton.Kind")
            button.kind = 12
            button.destroy()
        }

        function test_unknown_picture_draws_data() {
            const known = make("EmptyIllustration { name: EmptyIllustration.Data }")
            ignoreWarning("EmptyIllustration: name 42 is none of EmptyIllustration.Picture")
            const unknown = make("EmptyIllustration { name: 42 }")
            compare(unknown.source, known.source)
            compare(unknown.row, known.row)
            known.destroy()
            unknown.destroy()
        }
    }
}
