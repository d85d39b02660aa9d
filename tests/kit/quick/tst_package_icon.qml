import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 200
    height: 200

    Component { id: iconComponent; PackageIcon {} }
    Component {
        id: rowComponent
        Row {
            property alias icon: icon
            PackageIcon { id: icon; packageName: "curl" }
            Rectangle { objectName: "after"; width: 10; height: 10 }
        }
    }

    TestCase {
        name: "PackageIcon"
        when: windowShown

        function test_anyProgramShowsAnEmpty42Square_data() {
            return [
                { tag: "none", name: "" },
                { tag: "process", name: "firefox" },
                { tag: "bundle id", name: "com.example.Browser" },
                { tag: "path", name: "/usr/bin/curl" },
            ]
        }
        function test_anyProgramShowsAnEmpty42Square(data) {
            const icon = createTemporaryObject(iconComponent, root, { packageName: data.name })
            compare(icon.width, 42)
            compare(icon.height, 42)
            compare(icon.source.toString(), "")
            compare(icon.children.length, 0)
            verify(icon.Accessible.ignored)
        }

        function test_changingTheProgramKeepsTheSquareEmptyAndInPlace() {
            const row = createTemporaryObject(rowComponent, root)
            const after = findChild(row, "after")
            compare(after.x, 42)
            row.icon.packageName = "wget"
            compare(row.icon.source.toString(), "")
            compare(after.x, 42)
            row.icon.size = 30
            compare(row.icon.width, 30)
            tryCompare(after, "x", 30)
        }
    }
}
