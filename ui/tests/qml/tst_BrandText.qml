import QtQuick
import QtTest
import Kelvra.Ui

// The brand text: never smaller than one "Mg" line, lines `line_height`
// apart, the probe never drawn.
TestCase {
    id: test
    name: "BrandText"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: text_component
        BrandText {}
    }

    function test_empty_text_is_one_natural_line() {
        const text = createTemporaryObject(text_component, test)
        const probe = findChild(text, "probe")
        compare(text.height, probe.implicitHeight)
        compare(text.natural_line_height, probe.implicitHeight)
        verify(text.width >= probe.implicitWidth)
        text.font_size = 24
        compare(text.height, findChild(text, "probe").implicitHeight)
        // Held by a holder of no size that clips: never drawn.
        compare(probe.parent.width, 0)
        verify(probe.parent.clip)
    }

    function test_line_height() {
        const text = createTemporaryObject(text_component, test, { font_size: 14 })
        fuzzyCompare(text.line_height, 22.4, 1e-5)
        text.text = "one"
        fuzzyCompare(text.height, 22.4, 1e-3)
        text.text = "one\ntwo"
        fuzzyCompare(text.height, 44.8, 1e-3)
        // A fixed spacing stays when the size changes.
        text.line_height = 18
        text.font_size = 12
        compare(text.line_height, 18)
        text.strong = true
        compare(text.font.weight, Font.Medium)
    }
}
