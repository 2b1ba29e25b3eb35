import QtQuick
import QtTest
import Kelvra.Ui

// Icons inside a clipping view: one scrolled out of it leaves no ink
// outside the view, one half scrolled in draws only inside it. CTest runs
// it at a scale of 1 and of 2 (where the icon is drawn another way).
Item {
    id: scene
    width: 120
    height: 160

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    Flickable {
        id: view
        width: 120
        height: 60
        clip: true
        contentWidth: 120
        contentHeight: 300

        ActionIcon {
            name: "stop"
            x: 20
            y: 64
        }
        ActionIcon {
            name: "close"
            x: 60
            y: 64
        }
    }

    TestCase {
        name: "IconClip"
        when: windowShown

        // Ink in the rows from `top` to `bottom` of the scene. The grab is
        // the scene's box cut from the window's device pixels, so at a
        // scale of 2 it holds the scene's top 80 rows, twice as tall.
        function ink_in(image, top, bottom) {
            const ratio = Screen.devicePixelRatio
            let count = 0
            for (let y = Math.round(top * ratio); y < Math.min(image.height, Math.round(bottom * ratio)); ++y)
                for (let x = 0; x < image.width; ++x)
                    if (!Qt.colorEqual(image.pixel(x, y), "#ffffff"))
                        ++count
            return count
        }

        function test_icon_keeps_to_the_view() {
            view.contentY = 0
            waitForRendering(scene)
            wait(50)
            let image = grabImage(scene)
            compare(ink_in(image, 60, 80), 0)
            compare(ink_in(image, 0, 60), 0)

            // Half in: the upper half shows, the lower half does not.
            view.contentY = 12
            tryVerify(() => ink_in(grabImage(scene), 0, 60) > 10)
            compare(ink_in(grabImage(scene), 60, 80), 0)
        }
    }
}
