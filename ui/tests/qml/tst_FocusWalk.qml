import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// Tab over each layer on the real root: from the first control, N + 1 presses
// over N controls visit each once and come back to the first, and Backtab
// walks the same ring the other way.
Item {
    id: scene
    width: 1280
    height: 800

    TestCase {
        name: "FocusWalk"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: RecordingBridge {}
            }
        }

        Polish {
            id: polish
        }

        function cleanup() {
            Lang.select_language("")
        }

        function focused() {
            return scene.Window.activeFocusItem
        }

        function label(item) {
            return item ? (item.objectName || String(item)) : "none"
        }

        // A stop the user can see: a control with a size, or a zero-width
        // key holder whose box draws the ring, never a holder that only
        // passes the focus on.
        function verify_visible_stop(item) {
            const ringed = holder => holder && Array.from(holder.children).some(
                child => (child.objectName === "focus_ring" || child.objectName === "focus_halo") && child.visible)
            verify(item.visible && ((item.width > 0 && item.height > 0) || ringed(item) || ringed(item.parent)),
                   "Tab stopped on an invisible " + label(item))
        }

        // The items Tab (or Backtab) reaches from the current one until the
        // first of them comes back; fails if it does not within `limit`.
        function ring(key, limit) {
            keyClick(key)
            const first = focused()
            verify(first !== null && first !== undefined, "nothing takes the focus")
            verify_visible_stop(first)
            const seen = [first]
            for (let press = 0; press < limit; ++press) {
                keyClick(key)
                const item = focused()
                verify_visible_stop(item)
                if (item === first)
                    return seen
                verify(seen.indexOf(item) < 0, "reached " + label(item) + " twice before the first came back after "
                       + seen.map(label).join(", "))
                seen.push(item)
            }
            fail("never came back to " + label(first) + " after " + seen.map(label).join(", "))
        }

        function test_tab_wraps_data() {
            const signed = { startup_complete: true, signed_in: true }
            return [
                { tag: "main view", writes: signed },
                { tag: "main view, English", english: true, writes: signed },
                { tag: "history", writes: Object.assign({ active_page: 1 }, signed) },
                { tag: "venue", writes: Object.assign({ active_page: 2 }, signed) },
                // The welcome step has one control: Tab stays on it.
                { tag: "wizard", least: 1, writes: { onboarding_step: 0, onboarding_open: true } },
                { tag: "wizard, devices step", writes: { onboarding_step: 3, onboarding_open: true } },
                // Shift+Tab from the voice row goes straight to the key
                // button, past the setup guide's.
                { tag: "settings", backward_skips: 1, writes: Object.assign({ settings_open: true }, signed) },
                { tag: "sign-in", writes: { startup_complete: true, signed_in: false } },
            ].concat([0, 1, 2, 3, 4].map(state => ({
                // Settings › Account with the keyring waiting, locked, the
                // key in a file, and in a file a new keyring could hold.
                tag: "settings, account, keyring " + state,
                writes: Object.assign({ keyring_state: state, keyring_message: "钥匙串 /home/user/.local/share/kelvra-keys/user.key",
                                        settings_page: 3, settings_open: true }, signed) })))
        }
        function test_tab_wraps(data) {
            if (data.english)
                Lang.select_language("en")
            const win = createTemporaryObject(root_component, scene)
            for (const name in data.writes)
                win[name] = data.writes[name]
            polish.settle(this, scene)
            wait(0)
            const forward = ring(Qt.Key_Tab, 80)
            verify(forward.length >= (data.least || 2), "too few controls: " + forward.map(label).join(", "))
            const backward = ring(Qt.Key_Backtab, 80)
            compare(backward.length, forward.length - (data.backward_skips || 0),
                    "Backtab ring " + backward.map(label).join(", ") + " against " + forward.map(label).join(", "))
        }

        // The scrolled view a control sits in, if any.
        function viewport_of(item) {
            for (let step = item.parent; step; step = step.parent) {
                if (step.contentItem !== undefined && step.contentY !== undefined && step.clip)
                    return step
            }
            return null
        }

        // On a window too low for its pages, each Tab press leaves the
        // focused control whole inside the view it scrolls in.
        function test_the_focused_control_stays_in_view_data() {
            const signed = { startup_complete: true, signed_in: true }
            return [
                { tag: "settings, translation", height: 560, writes: Object.assign({ settings_open: true }, signed) },
                { tag: "settings, audio devices", height: 560,
                  writes: Object.assign({ settings_page: 1, settings_open: true }, signed) },
                { tag: "settings, general", height: 560,
                  writes: Object.assign({ settings_page: 2, settings_open: true }, signed) },
                { tag: "home panel", height: 560, writes: signed },
                { tag: "venue", height: 560, writes: Object.assign({ active_page: 2 }, signed) },
                { tag: "venue, four outputs", height: 560, outputs: 4,
                  writes: Object.assign({ active_page: 2 }, signed) },
                { tag: "wizard, devices step", height: 560, writes: { onboarding_step: 2, onboarding_open: true } },
            ]
        }
        function test_the_focused_control_stays_in_view(data) {
            scene.width = 980
            scene.height = data.height
            const win = createTemporaryObject(root_component, scene)
            for (const name in data.writes)
                win[name] = data.writes[name]
            const rows = []
            for (let i = 0; i < (data.outputs || 0); ++i)
                rows.push({ speaker_choices: ["Built-in speakers", "USB speakers " + i], speaker_index: i % 2,
                            language_index: i })
            if (rows.length > 0)
                win.venue_additional_outputs = TestRows.make(win, "VenueOutputRows", rows)
            polish.settle(this, scene)
            wait(0)
            for (let press = 0; press < 40; ++press) {
                keyClick(Qt.Key_Tab)
                polish.settle(this, scene)
                const item = focused()
                const view = item ? viewport_of(item) : null
                if (!view)
                    continue
                const top = item.mapToItem(view, 0, 0).y
                verify(top >= -0.5 && top + item.height <= view.height + 0.5,
                       label(item) + " at " + top + ".." + (top + item.height) + " of " + view.height)
            }
            scene.width = 1280
            scene.height = 800
        }
    }
}
