import QtQuick
import QtTest
import Qor.Kit
import Qor.Account

Item {
    id: root
    width: 1000
    height: 700

    Component { id: scaffoldComponent; AuthScaffold { title: "Login" } }

    TestCase {
        name: "AuthScaffold"
        when: windowShown

        function test_wideShowsThePictureOverThePageDarkenedInTheBrandPane() {
            const page = createTemporaryObject(scaffoldComponent, root, { width: 1000, height: 700 })
            const picture = findChild(page, "signInBackdrop")
            verify(picture.visible)
            // Not before the page has been drawn once: the first frame does not wait for it.
            compare(picture.source.toString(), "")
            tryVerify(() => picture.source.toString().endsWith("/Qor/Account/assets/sign-in-backdrop.svg"))
            tryCompare(picture, "status", Image.Ready)
            // Stretched over the whole page, drawn at least as large as it is shown.
            compare(picture.width, 1000)
            compare(picture.height, 700)
            compare(picture.fillMode, Image.Stretch)
            verify(picture.sourceSize.width >= 1000 && picture.sourceSize.height >= 700)
            // The picture shows through the brand pane, darkened; the form pane covers it.
            const image = grabImage(page)
            const inPane = image.pixel(40, 350)
            verify(Qt.colorEqual(image.pixel(800, 5), Theme.colors.surface), image.pixel(800, 5))
            verify(inPane.a === 1 && !Qt.colorEqual(inPane, Qt.darker(page.headerColor, 1.15)))
        }

        function test_narrowLoadsNoPicture() {
            const page = createTemporaryObject(scaffoldComponent, root, { width: 420, height: 700 })
            const picture = findChild(page, "signInBackdrop")
            verify(!picture.visible)
            compare(picture.source.toString(), "")
            compare(picture.status, Image.Null)
            // Wider, it loads; narrow again, it lets the picture go.
            page.width = 1000
            tryCompare(picture, "status", Image.Ready)
            page.width = 420
            compare(picture.source.toString(), "")
            compare(picture.status, Image.Null)
        }
    }
}
