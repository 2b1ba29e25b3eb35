import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Kelvra.Ui
import "main_page.js" as MainPage

// The session page's body while nothing runs: one scrolling column that
// says whether a session can start and leads to what is missing. Top to
// bottom: the failure notice, the set-up prompts, the title and its
// explanation, the setup card, the venue mode chooser (venue page), the
// voice notice, the meeting app card with its intro line and example link.
// Each optional piece exists only while its condition holds and takes no
// room otherwise. The panel also reports its two cards' window rectangles
// (the configuration coach points at them), scrolls for the coach and gives
// the keys back to the voice chip on request.
Item {
    id: panel

    required property MainRoot win

    readonly property bool venue_page: win.active_page === MainPage.venue
    readonly property bool content_overflows: reactions.content_overflows
    readonly property bool classic_bar: ScrollBarStyle.policy === 1 && content_overflows
    readonly property real viewport_width: Math.max(0, width - (classic_bar ? 15 : 0))
    readonly property real column_width: Math.min(viewport_width, 760)
    readonly property real content_width: Math.max(0, column_width - 64)

    KeepFocusInView {
        flickable: view
    }

    Flickable {
        id: view
        objectName: "panel_view"
        anchors.fill: parent
        contentWidth: panel.viewport_width
        contentHeight: content_column.height + 44
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Controls.ScrollBar.vertical: Controls.ScrollBar {
            policy: ScrollBarStyle.policy === 1 ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
        }

        Column {
            id: content_column
            objectName: "content_column"
            x: (panel.viewport_width - panel.column_width) / 2 + 32
            y: 32
            width: panel.content_width

            Loader {
                objectName: "failure_notice_slot"
                active: panel.win.session_failed
                visible: active
                width: parent.width
                sourceComponent: ServiceFailureNotice {
                    win: panel.win
                }
            }
            Item {
                objectName: "failure_gap"
                visible: panel.win.session_failed
                width: parent.width
                height: 20
            }
            Loader {
                objectName: "check_audio_slot"
                active: panel.win.is_windows && panel.win.audio_setup_message !== ""
                visible: active
                width: Math.max(parent.width, 80)
                height: 36
                sourceComponent: CheckWindowsAudioButton {
                    win: panel.win
                }
            }
            RowLayout {
                objectName: "title_row"
                width: parent.width
                spacing: 0

                BodyText {
                    objectName: "panel_title"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: implicitWidth
                    text: Tr.t("准备好了就开始", "Ready when you are")
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                    line_height: 28.8
                    color: Theme.text
                }
                Loader {
                    objectName: "setup_tips_slot"
                    active: !panel.venue_page
                    visible: active
                    Layout.fillWidth: true
                    Layout.minimumWidth: 64
                    Layout.preferredWidth: 0
                    Layout.preferredHeight: 30
                    sourceComponent: SetupTipsButton {
                        win: panel.win
                    }
                }
            }
            Loader {
                objectName: "hifi_recommendation_slot"
                active: panel.win.hifi_recommendation_visible && !panel.win.sound_server_down
                visible: active
                width: Math.max(parent.width, 80)
                height: 36
                sourceComponent: HiFiRecommendationButton {
                    win: panel.win
                }
            }
            Item {
                width: parent.width
                height: 8
            }
            BodyText {
                objectName: "panel_subtitle"
                width: parent.width
                text: {
                    if (panel.venue_page && panel.win.venue_multi_output)
                        return Tr.t("同一路输入将翻译到各路目标语言，通过各自的扬声器播放。字幕按输出语言分组显示。",
                                    "One input is translated into each target language and played on its own speaker. Captions are grouped by output language.")
                    if (panel.venue_page)
                        return Tr.t("Kelvra 会翻译现场发言，通过所选扬声器播报译声，字幕按发言顺序出现在这里。",
                                    "Translate venue speech and play it through your speaker. Captions appear in speaking order.")
                    return Tr.t("Kelvra 会同时翻译你说的话和对方的声音，字幕按发言顺序出现在这里。",
                                "Kelvra translates you and the other side at the same time. Captions appear here in speaking order.")
                }
                font.pixelSize: 14
                line_height: 21
                wrapMode: Text.Wrap
                color: Theme.text_muted
            }
            Item {
                width: parent.width
                height: 24
            }
            DeviceSummaryCard {
                id: setup_card
                objectName: "setup_card"
                width: parent.width
                height: implicitHeight
                win: panel.win
            }
            Loader {
                objectName: "venue_mode_slot"
                active: panel.venue_page
                visible: active
                width: parent.width
                sourceComponent: VenueModeChooser {
                    width: panel.content_width
                    locked: panel.win.venue_running
                    multiple_outputs: panel.win.venue_multi_output
                    target_languages: panel.win.venue_target_languages
                    output_rows: panel.win.venue_additional_outputs
                    onChoose_mode: multiple => panel.win.set_venue_multi_output(multiple)
                    onAdd_output: panel.win.add_venue_output()
                    onRemove_output: index => panel.win.remove_venue_output(index)
                    onChoose_output_option: (index, kind, choice) => panel.win.change_venue_output(index, kind, choice)
                }
            }
            Loader {
                objectName: "voice_notice_slot"
                active: panel.win.voice_settings_notice !== ""
                visible: active
                width: parent.width
                sourceComponent: VoiceSettingsNotice {
                    win: panel.win
                }
            }
            Item {
                width: parent.width
                height: 24
            }
            RowLayout {
                objectName: "guide_row"
                width: parent.width
                spacing: 6

                BodyText {
                    objectName: "guide_caption"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: implicitHeight
                    text: {
                        if (panel.venue_page)
                            return Tr.t("现场话筒或调音台接入采集设备，译声从所选扬声器播报",
                                        "Connect the venue microphone or mixer to capture; translated speech plays through your speaker")
                        if (panel.win.sound_server_down && panel.win.sound_server_not_responding)
                            return Tr.t("声音服务器恢复响应后，音频设备会自动重新连接",
                                        "Audio devices reconnect on their own once the sound server answers again")
                        if (panel.win.sound_server_down)
                            return Tr.t("声音服务器启动后，音频设备会自动重新连接",
                                        "Audio devices reconnect on their own once the sound server runs")
                        if (panel.win.virtual_devices_missing)
                            return Tr.t("安装内置音频组件，即可把译声送进会议",
                                        "Install the bundled audio component to send translated speech into calls")
                        return Tr.t("在会议软件（Zoom、腾讯会议等）的音频设置里选择",
                                    "In your meeting app's audio settings (Zoom, Tencent Meeting, etc.), choose")
                    }
                    font.pixelSize: 12
                    line_height: 18
                    wrapMode: Text.Wrap
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.text_muted
                }
                // The link hangs from the row's top however the intro wraps.
                Item {
                    objectName: "example_link_cell"
                    visible: panel.win.meeting_app_example_allowed
                    Layout.preferredWidth: panel.win.ui_english ? 156 : 98
                    Layout.preferredHeight: 24
                    Layout.fillHeight: true

                    Loader {
                        objectName: "example_link_slot"
                        active: panel.win.meeting_app_example_allowed
                        width: parent.width
                        height: 24
                        sourceComponent: HomePanelButton {
                            win: panel.win
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: 8
            }
            MeetingAppCard {
                id: meeting_app_card
                objectName: "meeting_app_card"
                width: parent.width
                height: implicitHeight
                win: panel.win
            }
        }
    }

    // The window's classic bar over the right edge while the content
    // overflows.
    Loader {
        objectName: "scroll_bar_slot"
        active: panel.classic_bar
        sourceComponent: ListScrollBar {
            objectName: "HomePanelScrollBar"
            list: view
        }
    }

    HomePanelReactions {
        id: reactions
        win: panel.win
        view: view
        setup_card: setup_card
        meeting_app_card: meeting_app_card
    }
}
