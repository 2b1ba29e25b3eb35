import QtQuick
import QtTest
import Kelvra.Ui

// Icons inside a clipping view: one scrolled out of it leaves no ink
// outside the view, one scrolled in draws inside it.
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
            y: 90
        }
    }

    TestCase {
        name: "IconClip"
        when: windowShown

        function ink_in(image, top, bottom) {
            let count = 0
            for (let y = top; y < bottom; ++y)
                for (let x = 0; x < image.width; ++x)
                    if (!Qt.colorEqual(image.pixel(x, y), "#ffffff"))
                        ++count
            return count
        }

        function test_icon_keeps_to_the_view() {
            view.contentY = 0
            waitForRendering(scene)
            let image = grabImage(scene)
            compare(ink_in(image, 60, 160), 0)
            compare(ink_in(image, 0, 60), 0)

            view.contentY = 70
            waitForRendering(scene)
            image = grabImage(scene)
            verify(ink_in(image, 0, 60) > 10)
            compare(ink_in(image, 60, 160), 0)
        }
    }
}
