import QtQuick
import Kelvra.Ui
import "guide_focus.js" as GuideFocus

// The Hi-Fi Cable setup guide: a card over a scrim that swallows the
// pointer, with its two phases, the window's notices about the cable, the
// step content and the footer. Tab goes round its controls in reading
// order (the window's LayerStack); the page places the keys on its main
// button as it opens and at each phase, and sees the card's keys before
// the focused button does. It asks the window to close it through its two
// requests.
Item {
    id: page

    required property MainRoot win

    // What the page reads of the window.
    readonly property bool english: win.ui_english
    readonly property bool busy: win.audio_preparing || win.translation_running || win.venue_running
        || win.devices_refreshing
    readonly property bool refreshing: win.devices_refreshing
    readonly property string message: win.audio_setup_message
    readonly property string setup_message: message
    readonly property bool cable_ready: win.hifi_cable_ready
    // A detection asked for here shows as running from the press on, before
    // the refresh itself has started.
    readonly property string detection_status: win.devices_refreshing || win.device_detection_pending
        ? (english ? "Detecting installed devices…" : "正在检测已安装设备…")
        : win.device_detection_result !== "" ? RuntimeText.localize_text(win.device_detection_result)
        : RuntimeText.localize_text(win.cable_check_detail)
    // The window asks the page to take the keys by changing these.
    readonly property int focus_request: win.audio_setup_focus_request
    readonly property int open_count: win.audio_setup_open_count

    // The open phase, two-way with the window's copy: 0 creates the cable,
    // any other value detects it.
    property int phase: win.audio_setup_phase
    property alias selected_install_tab: page.phase
    readonly property bool first_phase: GuideFocus.is_phase(phase, 0)
    readonly property var install_step_labels: [
        LinuxWording.pick("1 · 官网下载", "1 · Download", english),
        LinuxWording.pick("2 · 安装并重启", "2 · Install and restart", english)
    ]

    readonly property real panel_width: Math.min(width - 48, 900)
    readonly property real panel_height: Math.min(height - 48, 720)
    readonly property real content_width: panel_width - 48
    readonly property alias content_viewport: body.viewport
    readonly property real content_visible_height: body.viewport.height
    readonly property bool content_scrollable: body.viewport.contentHeight > content_visible_height
    readonly property bool content_overflows: content_scrollable

    // The phase's action button and the sound-settings button.
    readonly property Item action_button: body.action_button
    readonly property Item sound_settings_button: body.sound_settings_button

    // "Done" and the close button, Escape or "Skip for now".
    signal setup_done_request()
    signal setup_skip_request()

    function close() {
        setup_done_request()
    }

    function dismiss() {
        setup_skip_request()
    }

    // The keys start on the phase's main button, "Skip for now" while it
    // is off.
    function focus_main_button() {
        (busy ? footer.skip_button : footer.primary_button).forceActiveFocus()
    }
    // Where the keys start when the guide opens on top (LayerStack).
    function place_focus() {
        focus_main_button()
        return true
    }

    // Escape leaves, and Control or Meta with Return stops here so it
    // reaches nothing behind the guide.
    function card_key(event) {
        if (event.key === Qt.Key_Escape) {
            dismiss()
        } else if (!((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                     && (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)))) {
            return
        }
        event.accepted = true
    }

    onPhaseChanged: {
        if (phase > 1) {
            phase = 1
            return
        }
        if (win.audio_setup_phase !== phase)
            win.audio_setup_phase = phase
        focus_main_button()
    }
    onFocus_requestChanged: focus_main_button()
    onOpen_countChanged: focus_main_button()
    readonly property int window_phase: win.audio_setup_phase
    onWindow_phaseChanged: phase = window_phase
    Component.onCompleted: {
        if (phase > 1)
            phase = 1
        focus_main_button()
    }

    Rectangle {
        objectName: "scrim"
        anchors.fill: parent
        color: Theme.scrim
    }
    // Nothing behind the guide answers the pointer.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        id: card
        objectName: "card"
        x: (page.width - width) / 2
        y: (page.height - height) / 2
        width: page.panel_width
        height: page.panel_height
        radius: 16
        color: Theme.surface

        FocusScope {
            id: card_scope
            objectName: "card_scope"
            anchors.fill: parent
            activeFocusOnTab: false
            Keys.forwardTo: [card_keys]

            Item {
                id: card_keys
                Keys.onPressed: event => page.card_key(event)
            }
            MouseArea {
                anchors.fill: parent
                onPressed: mouse => {
                    card_scope.forceActiveFocus()
                    mouse.accepted = false
                }
            }

            Column {
                id: top_rows
                x: 24
                y: 24
                width: page.content_width
                spacing: 12

                GuideHeader {
                    id: header
                    width: parent.width
                    english: page.english
                    key_capture: card_keys
                    onClose_pressed: page.dismiss()
                }
                BodyText {
                    objectName: "introduction"
                    width: parent.width
                    text: page.english
                        ? "Hi-Fi Cable is optional. It separates original meeting audio from translated speech."
                        : "Hi-Fi Cable 是可选组件，用于分开会议原声和翻译语音。"
                    font.pixelSize: 14
                    color: Theme.text_muted
                    wrapMode: Text.WordWrap
                }
                GuideTabs {
                    width: parent.width
                    titles: page.install_step_labels
                    phase: page.phase
                    key_capture: card_keys
                    onPicked: index => page.phase = index
                }
                GuideNotice {
                    objectName: "setup_error_notice"
                    shown: page.message !== ""
                    text: RuntimeText.localize_text(page.message)
                    color: Theme.danger
                }
                GuideNotice {
                    objectName: "detection_status_notice"
                    shown: !page.first_phase && page.detection_status !== ""
                    text: page.detection_status
                    color: page.cable_ready ? Theme.success : Theme.text_muted
                }
            }

            GuideStepBody {
                id: body
                x: 24
                y: top_rows.y + top_rows.height + 12
                width: page.content_width
                height: Math.max(50, footer.y - 12 - y)
                phase: page.phase
                english: page.english
                busy: page.busy
                refreshing: page.refreshing
                message: page.message
                key_capture: card_keys
                onCreate_pressed: page.win.open_cable_download_page()
                onDetect_pressed: page.win.redetect_audio_devices()
                onSound_settings_pressed: page.win.open_sound_settings()
            }

            GuideFooter {
                id: footer
                x: 24
                y: Math.max(card.height - 24 - height, body.y + 50 + 12)
                width: page.content_width
                english: page.english
                phase: page.phase
                busy: page.busy
                key_capture: card_keys
                onSkip_pressed: page.dismiss()
                onBack_pressed: page.phase = 0
                onPrimary_pressed: {
                    if (page.first_phase)
                        page.phase = 1
                    else
                        page.close()
                }
            }
        }
    }
}
