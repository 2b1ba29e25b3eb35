import QtQuick
import QtTest
import Kelvra.Ui
import "root_items.js" as RootItems

// The demonstration on the sign-in page: what each step shows, pause and
// resume, the tabs, the level bars and the message cards' height.
TestCase {
    id: test
    name: "SignInDemo"
    width: 1280
    height: 900
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {
            width: 1280
            height: 900
        }
    }
    Component {
        id: card_component
        DemoMessageCard {
            width: 300
        }
    }

    function make() {
        const win = createTemporaryObject(root_component, test)
        win.ui_english = true
        RootItems.assign(win, { startup_complete: true, signed_in: false })
        return win
    }
    // The page's demonstration; a new page brings a new one.
    function demo_of(win) {
        return findChild(findChild(findChild(win, "SignInDialog").item, "sign_in_page_slot").item, "hero")
    }
    function part(win, name) {
        return findChild(demo_of(win), name)
    }
    function lit_markers(win) {
        const lit = []
        for (let i = 0; i < 3; ++i) {
            if (findChild(demo_of(win), "step_marker_" + i).current)
                lit.push(i)
        }
        return lit
    }

    // The step table of both dialogues: the cards' status and second line,
    // the active lane and the lit marker.
    function test_steps_data() {
        const rows = []
        const dialogues = [
            { venue: false, one: "Let’s talk about the new project.", two: "好的，我们从哪里开始？" },
            { venue: true, one: "Nice to meet you. Welcome to Shanghai.", two: "谢谢，很高兴来到这里。" },
        ]
        for (const d of dialogues) {
            const r = "Receiving speech…", t = "Translating…", done = "Delivered", ready = "Translation ready"
            // status and second line of card 1, then of card 2, first lane active, lit marker
            const table = [
                [r, r, ready, d.two, true, 0],
                [t, t, ready, d.two, true, 1],
                [done, d.one, ready, d.two, true, 2],
                [ready, d.one, r, r, false, 0],
                [ready, d.one, t, t, false, 1],
                [ready, d.one, done, d.two, false, 2],
            ]
            table.forEach((row, step) => rows.push({
                tag: (d.venue ? "venue " : "meeting ") + step, venue: d.venue, step: step,
                status_one: row[0], line_one: row[1], status_two: row[2], line_two: row[3],
                first_lane: row[4], marker: row[5] }))
        }
        return rows
    }
    function test_steps(data) {
        const win = make()
        const demo = demo_of(win)
        demo.demo_venue = data.venue
        demo.demo_step = data.step
        const one = part(win, "you_card"), two = part(win, "partner_card")
        compare(one.status, data.status_one)
        compare(one.translation, data.line_one)
        compare(two.status, data.status_two)
        compare(two.translation, data.line_two)
        compare(one.pending, data.first_lane && data.step < 2)
        compare(part(win, "you_lane").active, data.first_lane)
        compare(part(win, "partner_lane").active, !data.first_lane)
        compare(lit_markers(win), [data.marker])
    }

    // Paused at step 1: both turns finished, both lanes on, no marker lit,
    // the timer stopped; resuming starts it again from the kept step. The
    // pause lives in the window, so a new page is paused too.
    function test_pause_and_resume() {
        const win = make()
        const demo = demo_of(win)
        const timer = findChild(demo, "demo_timer")
        verify(timer.running)
        demo.demo_step = 1
        mouseClick(part(win, "pause_button"))
        compare(win.sign_in_demo_playing, false)
        verify(!timer.running)
        compare(part(win, "you_card").status, "Translation ready")
        compare(part(win, "you_card").translation, "Let’s talk about the new project.")
        verify(part(win, "you_lane").active && part(win, "partner_lane").active)
        compare(lit_markers(win), [])
        compare(part(win, "pause_button").icon, "play")
        win.signed_in = true
        win.signed_in = false
        const fresh = demo_of(win)
        verify(fresh !== demo)
        compare(fresh.demo_step, 0)
        verify(!findChild(fresh, "demo_timer").running)
        mouseClick(findChild(fresh, "pause_button"))
        verify(findChild(fresh, "demo_timer").running)
        compare(findChild(fresh, "pause_button").icon, "pause")
    }

    // A window nobody sees (minimised, hidden, covered) stops the steps and
    // keeps the one shown; shown again, they go on from there, and a pause
    // meanwhile holds.
    function test_rests_while_the_window_is_not_shown() {
        const win = make()
        const demo = demo_of(win)
        const timer = findChild(demo, "demo_timer")
        demo.demo_step = 2
        win.window_shown = false
        verify(!timer.running)
        compare(demo.demo_step, 2)
        compare(lit_markers(win), [2])
        win.window_shown = true
        verify(timer.running)
        win.window_shown = false
        mouseClick(part(win, "pause_button"))
        win.window_shown = true
        verify(!timer.running)
    }

    // A tab at step 4 shows its dialogue from step 0 and leaves the timer
    // running as it was; the selected tab again restarts it too.
    function test_tabs() {
        const win = make()
        const demo = demo_of(win)
        const timer = findChild(demo, "demo_timer")
        demo.demo_step = 4
        mouseClick(part(win, "venue_tab"))
        compare(demo.demo_venue, true)
        compare(demo.demo_step, 0)
        verify(timer.running)
        compare(part(win, "you_card").translation, "Receiving speech…")
        compare(part(win, "partner_card").status, "Translation ready")
        compare(part(win, "partner_card").translation, "谢谢，很高兴来到这里。")
        demo.demo_step = 3
        mouseClick(part(win, "venue_tab"))
        compare(demo.demo_step, 0)
        // While paused a tab shows the finished dialogue.
        win.sign_in_demo_playing = false
        mouseClick(part(win, "meeting_tab"))
        compare(part(win, "you_card").status, "Translation ready")
    }

    function bars(win, lane) {
        const found = []
        const meter = findChild(part(win, lane), "meter")
        for (let i = 0; i < meter.children.length; ++i) {
            if (meter.children[i].base_height !== undefined)
                found.push(meter.children[i])
        }
        found.sort((a, b) => a.index - b.index)
        return found
    }
    function test_level_bars() {
        const win = make()
        const demo = demo_of(win)
        demo.demo_step = 1
        const you = bars(win, "you_lane")
        compare(you.length, 12)
        fuzzyCompare(you[0].level, 0.5375, 1e-6)
        fuzzyCompare(you[1].level, 0.975, 1e-6)
        tryVerify(() => Math.abs(you[0].height - 8 * 0.5375) < 1e-3)
        // Bars stand 7 apart in an 80-wide group centred in the lane.
        compare(you[1].x - you[0].x, 7)
        compare(you[0].x, (part(win, "you_lane").width - 80) / 2)
        // The silent lane: 0.3 of the base at 0.35 opacity, reached by animation.
        const partner = bars(win, "partner_lane")
        fuzzyCompare(partner[0].level, 0.3, 1e-6)
        tryVerify(() => Math.abs(partner[0].opacity - 0.35) < 1e-3)
        tryVerify(() => Math.abs(partner[4].height - 36 * 0.3) < 1e-3)
        demo.demo_step = 0
        tryVerify(() => Math.abs(you[5].height - 40) < 1e-3)
    }

    function test_card_height() {
        const card = createTemporaryObject(card_component, test)
        const source = findChild(card, "source")
        const translation = findChild(card, "translation")
        // Empty texts: one natural line, the gap and the 24-high floor.
        compare(card.height, Math.max(32, source.height + 27.2 + 24))
        compare(source.height, source.natural_line_height)
        card.source_text = "我们来讨论一下新项目。"
        card.translation = "Let’s talk about the new project. ".repeat(6)
        verify(translation.height > 24)
        compare(translation.y, source.height + 27.2)
        compare(card.height, Math.max(32, source.height + 27.2 + Math.max(24, translation.height)))
        // Pending only greys the translation.
        card.pending = true
        compare(translation.color, Qt.color("#536174"))
        card.pending = false
        compare(translation.color, Qt.color("#234e9e"))
    }
}
