import QtQuick
import QtTest
import Kelvra.Ui

// Confirming the personal API key dialog on the real root, with a bridge
// that records the callbacks and stands in for the program's handlers.
TestCase {
    name: "ApiKeySubmit"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {
            width: 400
            height: 300
        }
    }
    Component {
        id: bridge_component
        RecordingBridge {}
    }

    property var bridge: null

    readonly property string incomplete: "密钥看起来不完整，请检查是否整段粘贴"
    readonly property string bad_workspace: "请输入北京业务空间 ID 或完整 API URL"

    // A signed-in dialog for `service` holding `key`; the workspace handlers
    // accept "ws-1" or its URL and report the save as `status`.
    function open_dialog(service, key, values, status) {
        bridge = createTemporaryObject(bridge_component, this)
        const win = createTemporaryObject(root_component, this, Object.assign({
            bridge: bridge, signed_in: true, service_index: service, personal_key_editor_open: true,
            key_input_text: key }, values || {}))
        bridge.actions = {
            normalize_workspace_id: text => text === "ws-1" || text === "https://ws-1.example/" ? "ws-1" : "",
            save_workspace_id: () => { win.workspace_id_status = status || 0 }
        }
        return win
    }

    function repeated(text, times) {
        return Array(times + 1).join(text)
    }

    function cleanup() {
        Lang.select_language("")
    }

    // The key's length in user-perceived characters, counted as typed.
    function test_key_length_data() {
        const thumb = "\u{1F44D}\u{1F3FD}"    // thumbs up, medium skin tone
        return [
            { tag: "11 letters", key: "sk-abcdefgh", accepted: false },
            { tag: "12 letters", key: "sk-abcdefghi", accepted: true },
            { tag: "12 emoji with skin tones", key: repeated(thumb, 12), accepted: true },
            { tag: "6 emoji with skin tones are 12 code points", key: repeated(thumb, 6), accepted: false },
            { tag: "12 Chinese characters", key: repeated("密", 12), accepted: true },
            { tag: "e and a combining accent, 11 times, and one letter", key: repeated("e\u0301", 11) + "x",
              accepted: true },
            { tag: "10 letters within two spaces", key: " abcdefghij ", accepted: true },
            { tag: "10 letters and a space", key: "abcdefghij ", accepted: false },
        ]
    }

    function test_key_length(data) {
        const win = open_dialog(1, data.key)
        win.submit_api_key()
        if (data.accepted) {
            compare(bridge.calls, ["save_personal_key(1, " + JSON.stringify(data.key) + ")"])
            compare(win.key_input_text, "")
            verify(!win.personal_key_editor_open)
            compare(win.key_dialog_error, "")
        } else {
            compare(bridge.calls, [])
            compare(win.key_input_text, data.key)
            verify(win.personal_key_editor_open)
            compare(win.key_dialog_error, incomplete)
        }
    }

    function test_the_error_follows_the_interface_language() {
        Lang.select_language("en")
        const win = open_dialog(2, "short")
        win.submit_api_key()
        compare(win.key_dialog_error, "This key looks incomplete. Check that you pasted all of it.")
    }

    function test_nothing_happens_data() {
        return [
            { tag: "Doubao with an empty key", service: 0, key: "", values: {} },
            { tag: "signed out", service: 1, key: "sk-abcdefghijkl", values: { signed_in: false } },
            { tag: "signed out, Qwen", service: 3, key: "", values: { signed_in: false } },
        ]
    }

    function test_nothing_happens(data) {
        const win = open_dialog(data.service, data.key, data.values)
        win.submit_api_key()
        compare(bridge.calls, [])
        compare(win.key_dialog_error, "")
        compare(win.key_input_text, data.key)
        verify(win.personal_key_editor_open)
    }

    // Qwen: the workspace is settled first, then the key handed over.

    function test_qwen_empty_key_and_workspace_saves_an_empty_workspace() {
        const win = open_dialog(3, "", { qwen_workspace_id_text: "old" })
        win.submit_api_key()
        compare(bridge.calls, ["normalize_workspace_id(\"\")", "save_workspace_id(\"\")"])
        compare(win.qwen_workspace_id_text, "")
        verify(!win.personal_key_editor_open)
    }

    function test_qwen_workspace_url_and_key() {
        const win = open_dialog(3, "sk-qwen-123456", { workspace_id_draft: "https://ws-1.example/" })
        win.submit_api_key()
        compare(bridge.calls, ["normalize_workspace_id(\"https://ws-1.example/\")", "save_workspace_id(\"ws-1\")",
                               "save_personal_key(3, \"sk-qwen-123456\")"])
        compare(win.qwen_workspace_id_text, "ws-1")
        compare(win.workspace_id_draft, "ws-1")
        verify(!win.personal_key_editor_open)
    }

    function test_qwen_bad_workspace_saves_nothing() {
        const win = open_dialog(3, "sk-qwen-123456", { workspace_id_draft: "not a workspace" })
        win.submit_api_key()
        compare(bridge.calls, ["normalize_workspace_id(\"not a workspace\")"])
        compare(win.key_dialog_error, bad_workspace)
        compare(win.workspace_id_draft, "not a workspace")
        compare(win.key_input_text, "sk-qwen-123456")
        verify(win.personal_key_editor_open)
    }

    // The save handler reports the failure through the status it sets.
    function test_qwen_workspace_save_failed() {
        Lang.select_language("en")
        const win = open_dialog(3, "sk-qwen-123456", { workspace_id_draft: "ws-1", qwen_workspace_id_text: "old" },
                                2)
        win.submit_api_key()
        compare(bridge.calls, ["normalize_workspace_id(\"ws-1\")", "save_workspace_id(\"ws-1\")"])
        compare(win.key_dialog_error, "Workspace not saved. Please try again.")
        compare(win.qwen_workspace_id_text, "old")
        verify(win.personal_key_editor_open)
    }

    // The venue's dialog edits the venue's provider's key.
    function test_venue_dialog_uses_the_venue_provider() {
        const win = open_dialog(0, "sk-venue-12345", { key_dialog_for_venue: true, venue_provider_index: 3,
                                                       workspace_id_draft: "ws-1" })
        win.submit_api_key()
        compare(bridge.calls, ["normalize_workspace_id(\"ws-1\")", "save_workspace_id(\"ws-1\")",
                               "save_personal_key(3, \"sk-venue-12345\")"])
    }
}
