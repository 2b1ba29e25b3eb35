import QtQuick
import QtTest
import Kelvra.Ui

// Outside names reach these blocks; markup in them is shown, not rendered.
Item {
    id: scene
    width: 600
    height: 300

    Text {
        id: reference
        visible: false
        text: "<b>x</b>"
        textFormat: Text.PlainText
        font.pixelSize: 14
    }

    TestCase {
        name: "PlainText"
        when: windowShown

        Component { id: body_component; BodyText { font.pixelSize: 14 } }
        Component { id: nav_component; NavItem { width: 400 } }
        Component { id: select_component; LanguageSelect {} }
        Component { id: button_component; AppButton { width: 300; label_font_size: 14 } }
        Component { id: icon_label_component; IconLabel { font_size: 14; font_weight: Font.Normal } }
        Component { id: chip_component; InfoChip { width: 400 } }
        Component { id: pill_component; StatusPill {} }
        Component { id: notice_component; RetryNotice { width: 400 } }
        Component { id: direction_component; DirectionLabel { index: 0; source_language_names: ["<b>x</b>"] } }

        function test_markup_shows_as_its_characters_data() {
            return [
                { tag: "BodyText", component: body_component, props: { text: "<b>x</b>" }, item: b => b },
                { tag: "NavItem", component: nav_component, props: { text: "<b>x</b>" }, item: b => findChild(b, "label") },
                { tag: "LanguageSelect label", component: select_component, props: { label: "<b>x</b>" }, item: b => findChild(b, "caption") },
                { tag: "LanguageSelect value", component: select_component, props: { value: "<b>x</b>" }, item: b => findChild(b, "value") },
                { tag: "AppButton", component: button_component, props: { text: "<b>x</b>" }, item: b => findChild(b, "label") },
                { tag: "IconLabel", component: icon_label_component, props: { text: "<b>x</b>" }, item: b => findChild(b, "text_part").item },
                { tag: "InfoChip", component: chip_component, props: { text: "<b>x</b>" }, item: b => findChild(b, "main_text") },
                { tag: "InfoChip detail", component: chip_component, props: { detail: "<b>x</b>" }, item: b => findChild(b, "detail_text") },
                { tag: "StatusPill", component: pill_component, props: { text: "<b>x</b>" }, item: b => findChild(b, "label") },
                { tag: "RetryNotice message", component: notice_component, props: { message: "<b>x</b>" }, item: b => findChild(b, "message") },
                { tag: "DirectionLabel value", component: direction_component, props: {}, item: b => findChild(findChild(b, "select"), "value") }
            ]
        }
        function test_markup_shows_as_its_characters(data) {
            const block = createTemporaryObject(data.component, scene, data.props)
            const text = data.item(block)
            verify(text.text.endsWith("<b>x</b>"))
            compare(text.textFormat, Text.PlainText)
            // The eight characters take far more room than a bold "x".
            verify(text.implicitWidth >= reference.implicitWidth * 0.8, text.implicitWidth + " vs " + reference.implicitWidth)
        }
    }
}
