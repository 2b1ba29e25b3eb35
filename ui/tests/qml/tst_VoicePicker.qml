import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The two voice rows: the Doubao row under however tall the Qwen row is,
// which row shows the list, Tab and Shift+Tab between the rows and out,
// rows switched off, and box rectangles re-reported when the rows move.
Item {
    id: scene
    width: 800
    height: 500

    TestCase {
        name: "VoicePicker"
        when: windowShown

        Component {
            id: picker_component
            VoicePicker {
                width: 600
                qwen_value: "Cherry"
                doubao_value: "女声 · VV"
                property var reports: []
                property var toggles: []
                property var leaves: []
                onAnchor_reported: (anchor, is_doubao) => reports.push({ "rect": anchor, "doubao": is_doubao })
                onToggle_list: is_doubao => toggles.push(is_doubao)
                onLeave_focus: backward => leaves.push(backward)
            }
        }

        function cleanup() {
            Lang.select_language("")
        }

        function key_element(picker, row) {
            return findChild(findChild(picker, row), "key_element")
        }

        function test_a_wrapped_description_moves_the_doubao_row() {
            const picker = createTemporaryObject(picker_component, scene, { qwen_clone: true })
            const qwen = findChild(picker, "qwen_row")
            const doubao = findChild(picker, "doubao_row")
            const short_height = qwen.height
            picker.width = 380
            verify(qwen.height > short_height)
            compare(doubao.y, qwen.height)
            compare(picker.height, qwen.height + doubao.height)
        }

        function test_texts_follow_the_clone_flags_and_language() {
            const picker = createTemporaryObject(picker_component, scene, { doubao_clone: true })
            const qwen = findChild(picker, "qwen_row")
            const doubao = findChild(picker, "doubao_row")
            compare(qwen.title, "千问音色")
            compare(qwen.description, "切换后请重新开始翻译；两路译声使用同一音色")
            compare(doubao.description, "按每路输入实时克隆说话人音色，无需预先创建")
            Lang.select_language("en")
            compare(doubao.title, "Doubao voice")
            compare(doubao.description, "Clone each input speaker in real time; no pre-created voice is needed")
            compare(findChild(doubao, "box").Accessible.name, "Doubao voice")
        }

        function test_the_open_list_marks_only_its_row() {
            const picker = createTemporaryObject(picker_component, scene, { list_open: true, list_is_doubao: true })
            verify(findChild(picker, "doubao_row").open)
            verify(!findChild(picker, "qwen_row").open)
            mouseClick(findChild(findChild(picker, "qwen_row"), "box"))
            mouseClick(findChild(findChild(picker, "doubao_row"), "box"))
            compare(picker.toggles, [false, true])
        }

        function test_tab_moves_between_the_rows_and_out() {
            const picker = createTemporaryObject(picker_component, scene)
            key_element(picker, "qwen_row").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(key_element(picker, "doubao_row").activeFocus)
            keyClick(Qt.Key_Tab)
            compare(picker.leaves, [false])
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(key_element(picker, "qwen_row").activeFocus)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            compare(picker.leaves, [false, true])
        }

        function test_rows_switched_off_take_no_click_key_or_focus() {
            const picker = createTemporaryObject(picker_component, scene, { pickers_enabled: false })
            const doubao = findChild(picker, "doubao_row")
            mouseClick(findChild(doubao, "box"))
            doubao.focus_voice_select()
            verify(!key_element(picker, "doubao_row").activeFocus)
            doubao.forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Down)
            findChild(doubao, "box").Accessible.pressAction()
            compare(picker.toggles, [])
            compare(findChild(doubao, "value").color, Theme.text_muted)
        }

        function test_return_focus_goes_to_the_row_whose_list_closed() {
            const picker = createTemporaryObject(picker_component, scene, { list_is_doubao: true })
            picker.return_focus = true
            verify(key_element(picker, "doubao_row").activeFocus)
            picker.return_focus = false
            picker.list_is_doubao = false
            picker.return_focus = true
            verify(key_element(picker, "qwen_row").activeFocus)
        }

        function test_anchors_are_reported_at_creation_and_on_a_move() {
            const picker = createTemporaryObject(picker_component, scene, { x: 10, y: 20 })
            tryVerify(() => picker.reports.some(report => report.doubao)
                      && picker.reports.some(report => !report.doubao))
            const qwen_box = findChild(findChild(picker, "qwen_row"), "box")
            const last_qwen = () => picker.reports.filter(report => !report.doubao).pop().rect
            const origin = qwen_box.mapToItem(null, 0, 0)
            compare([last_qwen().x, last_qwen().y, last_qwen().width, last_qwen().height],
                    [origin.x, origin.y, 260, 38])
            picker.y = 60
            tryVerify(() => last_qwen().y === origin.y + 40)
            // A taller Qwen row moves the Doubao box: its rectangle follows.
            const doubao_box = findChild(findChild(picker, "doubao_row"), "box")
            picker.qwen_clone = true
            picker.width = 380
            const last_doubao = () => picker.reports.filter(report => report.doubao).pop().rect
            tryVerify(() => last_doubao().y === doubao_box.mapToItem(null, 0, 0).y)
        }
    }
}
