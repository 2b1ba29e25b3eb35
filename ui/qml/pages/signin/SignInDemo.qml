import QtQuick

// The sign-in page's left column: the headline and the looping
// demonstration of an interpreted conversation (two dialogues, meetings and
// in person, three steps a turn), with the two feature lines under it. The
// page places and scales it; the pause lives in the window, so it outlives
// the page. Brand colours hold in both colour schemes.
Item {
    id: hero

    required property MainRoot win
    // From the page: the narrow layout, the headline's size and whether the
    // window is short (a smaller body text).
    property bool narrow: false
    property real headline_size: 48
    property bool short_window: false

    readonly property bool english: win.ui_english
    readonly property real card_y: body.y + body.height + 20
    readonly property real cards_height: card_one.height + 16 + card_two.height
    readonly property real card_height: cards_height + 246.6
    readonly property real natural_height: card_y + card_height + 16 + 22.4 + 12
    readonly property real tile: narrow ? 48 : 64
    readonly property real lane_gap: narrow ? 8 : 16
    readonly property real lane_row_width: width - 34

    readonly property bool demo_playing: win.sign_in_demo_playing
    property bool demo_venue: false
    property int demo_step: 0
    readonly property int demo_phase: demo_step % 3
    readonly property string you_label: Tr.pick("你 · 中文", "You · 中文", english)
    readonly property string partner_label: Tr.pick("对方 · English", "Partner · English", english)
    readonly property string status_ready_text: Tr.pick("译文已就绪", "Translation ready", english)

    height: natural_height


    function show_meeting_demo() {
        demo_venue = false
        demo_step = 0
    }
    function show_venue_demo() {
        demo_venue = true
        demo_step = 0
    }
    function toggle_demo_pause() {
        win.sign_in_demo_playing = !win.sign_in_demo_playing
    }

    // What a turn's card shows at the current step; `first` is the
    // "you" turn (steps 0-2), else the partner's (3-5).
    function turn_in_half(first) {
        return demo_playing && (first ? demo_step < 3 : demo_step > 2)
    }
    function turn_status(first) {
        if (!turn_in_half(first))
            return status_ready_text
        return demo_phase === 0 ? Tr.pick("正在接收语音…", "Receiving speech…", english)
             : demo_phase === 1 ? Tr.pick("正在翻译…", "Translating…", english)
             : Tr.pick("已传达", "Delivered", english)
    }
    function turn_pending(first) {
        return turn_in_half(first) && demo_phase < 2
    }
    function turn_translation(first, translation) {
        return turn_pending(first) ? turn_status(first) : translation
    }

    // Qt 6.4's qmllint finds no Timer type.
    // qmllint disable
    Timer {
        id: demo_timer
        objectName: "demo_timer"
        interval: 1800
        repeat: true
        // A resume starts a full interval; a tab press leaves the phase alone.
        // Nobody sees a minimised, hidden or covered window: it rests.
        running: hero.demo_playing && hero.win.window_shown
        onTriggered: hero.demo_step = (hero.demo_step + 1) % 6
    }
    // qmllint enable

    Rectangle {
        objectName: "kicker_mark"
        y: 18
        width: 6
        height: 6
        radius: 3
        color: "#2f6feb"
    }
    BrandText {
        objectName: "hero_kicker"
        x: 14
        y: 12
        width: hero.width - 14
        text: "VOICE CONNECTS US"
        font_family: "monospace"
        font_size: 12
        letter_spacing: 1.5
        line_height: 18
        color: "#234e9e"
    }
    BrandText {
        id: headline_one
        objectName: "headline_one"
        y: 44
        width: hero.width
        text: Tr.pick("语言不同，", "Different languages.", hero.english)
        font_size: hero.headline_size
        letter_spacing: -1.5
        strong: true
        line_height: hero.headline_size * 1.3
    }
    BrandText {
        id: headline_two
        objectName: "headline_two"
        y: 44 + headline_one.height
        width: hero.width
        text: Tr.pick("对话依然自然。", "One conversation.", hero.english)
        font_size: hero.headline_size
        letter_spacing: -1.5
        strong: true
        line_height: hero.headline_size * 1.3
        color: "#2f6feb"
    }
    BrandText {
        id: body
        objectName: "hero_body"
        y: headline_two.y + headline_two.height + 12
        width: Math.min(hero.width, 410.6)
        wrapMode: Text.Wrap
        text: Tr.pick("让每一句话，都被彼此听懂。\n从线上会议到面对面交流，双向翻译随你开口。",
                        "Make every word understood.\nTwo-way translation, from meetings to in-person conversations.", hero.english)
        font_size: hero.short_window ? 14 : 16
        line_height: hero.short_window ? 23 : 28.8
        color: "#536174"
    }

    // No blur in Qt 6.4 without extra modules: the shadow is the offset shape.
    Rectangle {
        objectName: "card_shadow"
        y: hero.card_y + 16
        width: hero.width
        height: hero.card_height
        radius: 16
        color: "#081e3e6e"
    }
    Rectangle {
        id: demo_card
        objectName: "demo_card"
        y: hero.card_y
        width: hero.width
        height: hero.card_height
        radius: 16
        color: "#ffffff"
        border.width: 1
        border.color: "#dce3ec"
        clip: true

        Item {
            objectName: "tab_bar"
            x: 1
            y: 1
            width: demo_card.width - 2
            height: 57

            SignInPageButton {
                id: meeting_tab
                objectName: "meeting_tab"
                x: hero.narrow ? 8 : 16
                y: 6
                width: hero.english ? (hero.narrow ? 65 : 83) : (hero.narrow ? 64 : 80)
                height: 44
                text: Tr.pick("会议翻译", "Meetings", hero.english)
                fill: !hero.demo_venue ? "#edf3ff" : "transparent"
                label_size: hero.narrow ? 12 : 14
                label_color: !hero.demo_venue ? "#234e9e" : "#161b22"
                label_strong: !hero.demo_venue
                onClicked: hero.show_meeting_demo()
            }
            SignInPageButton {
                objectName: "venue_tab"
                x: meeting_tab.x + meeting_tab.width + 8
                y: 6
                width: meeting_tab.width
                height: 44
                text: Tr.pick("会场口译", "In person", hero.english)
                fill: hero.demo_venue ? "#edf3ff" : "transparent"
                label_size: hero.narrow ? 12 : 14
                label_color: hero.demo_venue ? "#234e9e" : "#161b22"
                label_strong: hero.demo_venue
                onClicked: hero.show_venue_demo()
            }
            SignInPageButton {
                objectName: "pause_button"
                x: parent.width - 36 - (hero.narrow ? 8 : 16)
                y: 6
                width: 36
                height: 44
                icon: hero.demo_playing ? "pause" : "play"
                accessible_label: hero.demo_playing ? Tr.pick("暂停演示", "Pause demo", hero.english)
                                                    : Tr.pick("继续演示", "Resume demo", hero.english)
                onClicked: hero.toggle_demo_pause()
            }
            Rectangle {
                y: 56
                width: parent.width
                height: 1
                color: "#dce3ec"
            }
        }

        Rectangle {
            objectName: "stage"
            x: 1
            y: 58
            width: demo_card.width - 2
            height: hero.cards_height + 143.4
            color: "#f9fbff"

            Item {
                objectName: "lane_row"
                x: 16
                y: 16
                width: hero.lane_row_width
                height: 99.4

                DemoLane {
                    objectName: "you_lane"
                    width: (hero.lane_row_width - hero.tile) / 2 - hero.lane_gap
                    label: hero.you_label
                    active: !hero.demo_playing || hero.demo_step < 3
                    step: hero.demo_step
                    partner: false
                }
                Item {
                    objectName: "centre_mark"
                    x: (hero.lane_row_width - hero.tile) / 2
                    y: hero.narrow ? 15.2 : 7.2
                    width: hero.tile
                    height: hero.narrow ? 69 : 85

                    Rectangle {
                        y: 8
                        width: hero.tile
                        height: hero.tile
                        radius: 16
                        color: "#102f6feb"
                    }
                    Rectangle {
                        width: hero.tile
                        height: hero.tile
                        radius: 16
                        color: "#ffffff"
                        border.width: 1
                        border.color: "#ccdbf1"

                        BrandLogo {
                            objectName: "tile_logo"
                            x: hero.narrow ? 6 : 14
                            y: x
                            width: 36
                            height: 36
                        }
                    }
                    BrandText {
                        objectName: "tile_word"
                        y: hero.narrow ? 56 : 72
                        width: hero.tile
                        text: "Kelvra"
                        font_family: "monospace"
                        font_size: 11
                        line_height: 13
                        letter_spacing: 1
                        color: "#234e9e"
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
                DemoLane {
                    objectName: "partner_lane"
                    x: (hero.lane_row_width + hero.tile) / 2 + hero.lane_gap
                    width: (hero.lane_row_width - hero.tile) / 2 - hero.lane_gap
                    label: hero.partner_label
                    active: !hero.demo_playing || hero.demo_step > 2
                    step: hero.demo_step
                    partner: true
                }
            }

            Item {
                objectName: "card_column"
                x: 16
                y: 127.4
                width: hero.lane_row_width

                DemoMessageCard {
                    id: card_one
                    objectName: "you_card"
                    width: parent.width
                    speaker: hero.you_label
                    status: hero.turn_status(true)
                    source_text: hero.demo_venue ? "很高兴见到你，欢迎来到上海。" : "我们来讨论一下新项目。"
                    translation: hero.turn_translation(true, hero.demo_venue ? "Nice to meet you. Welcome to Shanghai."
                                                                             : "Let’s talk about the new project.")
                    pending: hero.turn_pending(true)
                    partner: false
                }
                DemoMessageCard {
                    id: card_two
                    objectName: "partner_card"
                    y: card_one.height + 16
                    width: parent.width
                    speaker: hero.partner_label
                    status: hero.turn_status(false)
                    source_text: hero.demo_venue ? "Thank you. It’s wonderful to be here." : "Sounds good. Where should we start?"
                    translation: hero.turn_translation(false, hero.demo_venue ? "谢谢，很高兴来到这里。"
                                                                              : "好的，我们从哪里开始？")
                    pending: hero.turn_pending(false)
                    partner: true
                }
            }
        }

        Rectangle {
            x: 1
            y: hero.cards_height + 201.4
            width: demo_card.width - 2
            height: 1
            color: "#dce3ec"
        }
        Item {
            objectName: "step_strip"
            x: hero.narrow ? 13 : 25
            y: hero.cards_height + 202.4
            width: demo_card.width - (hero.narrow ? 26 : 50)
            height: 43.2

            Row {
                height: 43.2
                spacing: 12

                Repeater {
                    model: 3
                    // A stable cell per marker: the row never sees its children change.
                    delegate: Item {
                        id: marker
                        required property int index
                        readonly property bool current: hero.demo_playing && hero.demo_phase === index
                        objectName: "step_marker_" + index
                        width: marker_row.width
                        height: 43.2

                        Row {
                            id: marker_row
                            height: 43.2
                            spacing: 4

                            BrandText {
                                height: 43.2
                                text: ["01", "02", "03"][marker.index]
                                font_family: "monospace"
                                font_size: 11
                                color: marker.current ? "#234e9e" : "#536174"
                                verticalAlignment: Text.AlignVCenter
                            }
                            BrandText {
                                height: 43.2
                                text: [Tr.pick("接收语音", "Receive", hero.english), Tr.pick("实时翻译", "Translate", hero.english),
                                       Tr.pick("传达回应", "Respond", hero.english)][marker.index]
                                font_size: 12
                                strong: marker.current
                                color: marker.current ? "#234e9e" : "#536174"
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
            }
            Loader {
                objectName: "demo_badge_slot"
                active: !hero.narrow
                visible: active
                anchors.right: parent.right
                height: 43.2
                sourceComponent: BrandText {
                    height: 43.2
                    text: "DEMO"
                    font_family: "monospace"
                    font_size: 10
                    letter_spacing: 1
                    color: "#536174"
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Row {
        objectName: "feature_lines"
        y: hero.card_y + hero.card_height + 16
        height: 22.4
        spacing: hero.narrow ? 12 : 24

        Repeater {
            model: [{ icon: "voice", zh: "双向语音翻译", en: "Two-way voice translation" },
                    { icon: "caption", zh: "原文译文同步", en: "Original + translation" }]
            delegate: Row {
                required property var modelData
                height: 22.4
                spacing: 8

                Item {
                    width: 16
                    height: 22.4
                    LineIcon {
                        y: 3.2
                        width: 16
                        height: 16
                        name: modelData.icon
                        color: "#536174"
                    }
                }
                BrandText {
                    font_size: 14
                    color: "#536174"
                    text: Tr.pick(modelData.zh, modelData.en, hero.english)
                }
            }
        }
    }
}
