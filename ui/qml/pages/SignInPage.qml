import QtQuick

// The full-window sign-in screen: the brand row and language switch on top,
// the looping demonstration of an interpreted conversation on the left, and
// the sign-in form on the right (Google in the system browser, or a phone
// number and an SMS code). It keeps no sign-in state: it shows window
// members, edits the three fields' members and starts every action through
// one window callback. Brand colours hold in both colour schemes.
Item {
    id: page

    required property MainRoot win

    // Mirrors of the window.
    readonly property bool english: win.ui_english
    readonly property bool google_available: win.google_sign_in_available
    readonly property bool sms_available: win.sms_sign_in_available
    readonly property bool browser_pending: win.browser_sign_in_pending
    readonly property bool sms_pending: win.sms_pending
    readonly property bool account_check_pending: win.account_check_pending
    readonly property int resend_seconds: win.sms_resend_seconds
    readonly property string account_text: win.account_message_localized
    readonly property string sms_text: win.sms_message_localized

    // The form's state.
    readonly property bool busy: browser_pending || sms_pending || account_check_pending
    readonly property bool google_enabled: google_available && !busy
    readonly property bool sms_enabled: sms_available && !busy
    readonly property bool send_enabled: sms_available && !busy && resend_seconds < 1
    readonly property string google_label: pick("使用 Google 账号继续", "Continue with Google")
    readonly property string send_label: resend_seconds < 1 ? pick("获取验证码", "Send code")
                                                            : resend_seconds + pick("秒后重发", "s to resend")
    readonly property real send_width: resend_seconds > 0 ? 120 : english ? 94 : 96
    readonly property string sign_in_label: sms_pending ? pick("正在验证…", "Verifying…") : pick("登录", "Sign in")
    readonly property string form_status_text: sms_text !== "" ? sms_text : account_text
    readonly property real cancel_row_height: browser_pending || sms_pending ? 44 : 0

    // Page geometry.
    readonly property real window_width: width
    readonly property real window_height: height
    readonly property bool narrow: window_width < 1024
    readonly property real side_margin: narrow ? 32 : window_width >= 1440 ? 64 : 48
    readonly property real column_gap: narrow ? 32 : 64
    readonly property real content_width: Math.min(window_width, 1440) - 2 * side_margin - column_gap
    readonly property real left_width: narrow ? content_width * 0.5 : content_width * 1.35 / 2.35
    readonly property real right_width: content_width - left_width
    readonly property real content_left: (window_width - Math.min(window_width, 1440)) / 2
    readonly property real top_height: window_height < 900 ? 76 : narrow ? 92 : 108
    readonly property real available_height: window_height - top_height - 32
    readonly property real form_width: Math.min(right_width - side_margin - 1, 400)
    readonly property real form_height: form.natural_height
    readonly property real form_scale: Math.min(available_height / form_height, 1)
    readonly property real hero_width: window_width >= 1440 ? left_width - 32 : left_width
    readonly property real hero_scale: Math.min(available_height / hero.natural_height, 1)
    readonly property real headline_size: narrow ? 32 : Math.min(window_width * 0.037, window_height < 900 ? 38 : 48)

    // The demonstration. The pause lives in the window, so it outlives the page.
    readonly property bool demo_playing: win.sign_in_demo_playing
    property bool demo_venue: false
    property int demo_step: 0
    readonly property int demo_phase: demo_step % 3
    readonly property string you_label: pick("你 · 中文", "You · 中文")
    readonly property string partner_label: pick("对方 · English", "Partner · English")
    readonly property string status_ready_text: pick("译文已就绪", "Translation ready")

    function pick(zh, en) {
        return english ? en : zh
    }

    // Page callbacks.
    function toggle_interface_language() {
        win.ui_english = !win.ui_english
        win.change_interface_language(win.ui_english)
    }
    function start_google_sign_in() {
        win.sms_message = ""
        win.sign_in_with_browser()
    }
    function request_sign_in_code() {
        win.account_message = ""
        win.send_sign_in_code()
    }
    function submit_sign_in_code() {
        win.account_message = ""
        win.verify_sign_in_code()
    }
    function request_cancel() {
        win.cancel_sign_in()
    }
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
        return demo_phase === 0 ? pick("正在接收语音…", "Receiving speech…")
             : demo_phase === 1 ? pick("正在翻译…", "Translating…")
             : pick("已传达", "Delivered")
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
        running: page.demo_playing
        onTriggered: page.demo_step = (page.demo_step + 1) % 6
    }
    // qmllint enable

    Rectangle {
        objectName: "page_background"
        anchors.fill: parent
        color: "#f8fafc"
    }

    // Top bar: brand row and language switch.
    Item {
        id: top_bar
        objectName: "top_bar"
        x: (page.window_width - width) / 2
        width: Math.min(page.window_width, 1600)
        height: page.top_height

        BrandLogo {
            objectName: "logo"
            x: page.narrow ? 32 : 48
            y: (page.top_height - 36) / 2
            width: 36
            height: 36
        }
        BrandText {
            objectName: "product_name"
            x: page.narrow ? 80 : 96
            width: top_bar.width - x
            height: page.top_height
            text: "Kelvra"
            font_size: 24
            letter_spacing: -0.8
            strong: true
            verticalAlignment: Text.AlignVCenter
        }
        Rectangle {
            objectName: "separator"
            x: page.narrow ? 169 : 185
            y: (page.top_height - 19.2) / 2
            width: 1
            height: 19.2
            color: "#dce3ec"
        }
        BrandText {
            objectName: "tagline"
            x: page.narrow ? 186 : 202
            width: top_bar.width - x
            height: page.top_height
            text: "LIVE TRANSLATION"
            font_size: 12
            letter_spacing: 1.5
            color: "#536174"
            verticalAlignment: Text.AlignVCenter
        }
        SignInPageButton {
            objectName: "language_button"
            width: page.english ? 108 : 103
            height: 44
            x: top_bar.width - (page.narrow ? 32 : 48) - width
            y: (page.top_height - 44) / 2
            icon: "globe"
            // Named in the language it switches to.
            text: page.english ? "简体中文" : "English"
            onClicked: page.toggle_interface_language()
        }
    }

    // Left column: headline and the demonstration card, scaled to fit.
    Item {
        id: hero
        objectName: "hero"

        readonly property real card_y: body.y + body.height + 20
        readonly property real cards_height: card_one.height + 16 + card_two.height
        readonly property real card_height: cards_height + 246.6
        readonly property real natural_height: card_y + card_height + 16 + 22.4 + 12
        readonly property real tile: page.narrow ? 48 : 64
        readonly property real lane_gap: page.narrow ? 8 : 16
        readonly property real lane_row_width: width - 34

        x: page.side_margin + page.content_left
        y: (page.available_height - page.hero_scale * natural_height) / 2 + page.top_height + 8
        width: page.hero_width
        height: natural_height
        transform: Scale {
            xScale: page.hero_scale
            yScale: page.hero_scale
        }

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
            text: page.pick("语言不同，", "Different languages.")
            font_size: page.headline_size
            letter_spacing: -1.5
            strong: true
            line_height: page.headline_size * 1.3
        }
        BrandText {
            id: headline_two
            objectName: "headline_two"
            y: 44 + headline_one.height
            width: hero.width
            text: page.pick("对话依然自然。", "One conversation.")
            font_size: page.headline_size
            letter_spacing: -1.5
            strong: true
            line_height: page.headline_size * 1.3
            color: "#2f6feb"
        }
        BrandText {
            id: body
            objectName: "hero_body"
            y: headline_two.y + headline_two.height + 12
            width: Math.min(hero.width, 410.6)
            wrapMode: Text.Wrap
            text: page.pick("让每一句话，都被彼此听懂。\n从线上会议到面对面交流，双向翻译随你开口。",
                            "Make every word understood.\nTwo-way translation, from meetings to in-person conversations.")
            font_size: page.window_height < 900 ? 14 : 16
            line_height: page.window_height < 900 ? 23 : 28.8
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
                    x: page.narrow ? 8 : 16
                    y: 6
                    width: page.english ? (page.narrow ? 65 : 83) : (page.narrow ? 64 : 80)
                    height: 44
                    text: page.pick("会议翻译", "Meetings")
                    fill: !page.demo_venue ? "#edf3ff" : "transparent"
                    label_size: page.narrow ? 12 : 14
                    label_color: !page.demo_venue ? "#234e9e" : "#161b22"
                    label_strong: !page.demo_venue
                    onClicked: page.show_meeting_demo()
                }
                SignInPageButton {
                    objectName: "venue_tab"
                    x: meeting_tab.x + meeting_tab.width + 8
                    y: 6
                    width: meeting_tab.width
                    height: 44
                    text: page.pick("会场口译", "In person")
                    fill: page.demo_venue ? "#edf3ff" : "transparent"
                    label_size: page.narrow ? 12 : 14
                    label_color: page.demo_venue ? "#234e9e" : "#161b22"
                    label_strong: page.demo_venue
                    onClicked: page.show_venue_demo()
                }
                SignInPageButton {
                    objectName: "pause_button"
                    x: parent.width - 36 - (page.narrow ? 8 : 16)
                    y: 6
                    width: 36
                    height: 44
                    icon: page.demo_playing ? "pause" : "play"
                    accessible_label: page.demo_playing ? page.pick("暂停演示", "Pause demo")
                                                        : page.pick("继续演示", "Resume demo")
                    onClicked: page.toggle_demo_pause()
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
                        label: page.you_label
                        active: !page.demo_playing || page.demo_step < 3
                        step: page.demo_step
                        partner: false
                    }
                    Item {
                        objectName: "centre_mark"
                        x: (hero.lane_row_width - hero.tile) / 2
                        y: page.narrow ? 15.2 : 7.2
                        width: hero.tile
                        height: page.narrow ? 69 : 85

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
                                x: page.narrow ? 6 : 14
                                y: x
                                width: 36
                                height: 36
                            }
                        }
                        BrandText {
                            objectName: "tile_word"
                            y: page.narrow ? 56 : 72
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
                        label: page.partner_label
                        active: !page.demo_playing || page.demo_step > 2
                        step: page.demo_step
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
                        speaker: page.you_label
                        status: page.turn_status(true)
                        source_text: page.demo_venue ? "很高兴见到你，欢迎来到上海。" : "我们来讨论一下新项目。"
                        translation: page.turn_translation(true, page.demo_venue ? "Nice to meet you. Welcome to Shanghai."
                                                                                 : "Let’s talk about the new project.")
                        pending: page.turn_pending(true)
                        partner: false
                    }
                    DemoMessageCard {
                        id: card_two
                        objectName: "partner_card"
                        y: card_one.height + 16
                        width: parent.width
                        speaker: page.partner_label
                        status: page.turn_status(false)
                        source_text: page.demo_venue ? "Thank you. It’s wonderful to be here." : "Sounds good. Where should we start?"
                        translation: page.turn_translation(false, page.demo_venue ? "谢谢，很高兴来到这里。"
                                                                                  : "好的，我们从哪里开始？")
                        pending: page.turn_pending(false)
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
                x: page.narrow ? 13 : 25
                y: hero.cards_height + 202.4
                width: demo_card.width - (page.narrow ? 26 : 50)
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
                            readonly property bool current: page.demo_playing && page.demo_phase === index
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
                                    text: [page.pick("接收语音", "Receive"), page.pick("实时翻译", "Translate"),
                                           page.pick("传达回应", "Respond")][marker.index]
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
                    active: !page.narrow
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
            spacing: page.narrow ? 12 : 24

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
                        text: page.pick(modelData.zh, modelData.en)
                    }
                }
            }
        }
    }

    // Right column: the form, or the restoring line while the account check runs.
    Item {
        id: right_column
        objectName: "right_column"
        x: page.left_width + page.side_margin + page.content_left + page.column_gap
        y: page.top_height + 8
        width: page.right_width
        height: page.available_height

        Rectangle {
            objectName: "column_rule"
            width: 1
            height: page.available_height
            color: "#dce3ec"
        }
        Loader {
            objectName: "restoring_slot"
            active: page.account_check_pending
            visible: active
            x: page.side_margin + 1
            y: (page.available_height - height) / 2
            width: page.right_width - page.side_margin - 1
            sourceComponent: BrandText {
                objectName: "restoring_notice"
                width: page.right_width - page.side_margin - 1
                text: page.pick("正在恢复登录状态…", "Restoring your session…")
                color: "#536174"
                horizontalAlignment: Text.AlignHCenter
            }
        }

        Item {
            id: form
            objectName: "form"

            readonly property real w: page.form_width
            readonly property real note_height: browser_note.height
            readonly property real status_height: page.form_status_text === "" ? 0 : status_line.preferred_height
            readonly property real footer_y: note_height + 498.4 + carrier_note.height + 24
                                            + (page.form_status_text === "" ? 0 : status_height + 12)
                                            + (page.cancel_row_height > 0 ? page.cancel_row_height + 8 : 0)
            readonly property real natural_height: footer_y + footer_text.height + 17

            // Hidden while the account check runs: neither drawn nor reachable.
            visible: !page.account_check_pending
            enabled: visible
            x: (page.right_width - page.side_margin - 1 - page.form_width) / 2 + page.side_margin + 1
            y: (page.available_height - page.form_scale * natural_height) / 2
            width: page.form_width
            height: natural_height
            transform: Scale {
                xScale: page.form_scale
                yScale: page.form_scale
            }

            BrandText {
                objectName: "form_kicker"
                width: form.w
                text: "YOUR NEXT CONVERSATION"
                font_family: "monospace"
                font_size: 12
                letter_spacing: 2
                line_height: 18
                color: "#536174"
            }
            BrandText {
                objectName: "form_title"
                y: 30
                width: form.w
                text: page.pick("欢迎使用 Kelvra", "Welcome to Kelvra")
                font_size: 32
                strong: true
                letter_spacing: -0.8
                line_height: 44.8
            }
            BrandText {
                objectName: "form_subtitle"
                y: 82.8
                width: form.w
                text: page.pick("登录，开启跨语言对话。", "Sign in. Start a conversation.")
                color: "#536174"
            }
            SignInPageButton {
                objectName: "google_button"
                y: 128.4
                width: form.w
                height: 56
                google_marks: true
                spacing: 12
                text: page.google_label
                disabled: !page.google_enabled
                fill: "#ffffff"
                hover_fill: "#f8fafc"
                border_width: 1
                label_size: 16
                label_strong: true
                onClicked: page.start_google_sign_in()
            }
            LineIcon {
                y: 198.4
                width: 16
                height: 16
                name: "shield"
                color: "#536174"
            }
            BrandText {
                id: browser_note
                objectName: "browser_note"
                x: 24
                y: 196.4
                width: form.w - 24
                wrapMode: Text.Wrap
                font_size: 12
                color: "#536174"
                text: page.pick("将在系统浏览器中安全登录，Kelvra 不获取你的 Google 密码。",
                                "Sign in securely in your system browser. Kelvra never receives your Google password.")
            }
            Item {
                objectName: "divider"
                y: form.note_height + 212.4
                width: form.w
                height: 19.2

                readonly property real rule_width: Math.max(0, (width - 32 - divider_text.width) / 2)

                Rectangle {
                    y: 9
                    width: parent.rule_width
                    height: 1
                    color: "#dce3ec"
                }
                BrandText {
                    id: divider_text
                    objectName: "divider_text"
                    x: parent.rule_width + 16
                    height: 19.2
                    font_size: 12
                    color: "#536174"
                    text: page.pick("或使用手机号", "or use your phone")
                }
                Rectangle {
                    x: parent.width - parent.rule_width
                    y: 9
                    width: parent.rule_width
                    height: 1
                    color: "#dce3ec"
                }
            }
            Item {
                objectName: "phone_row"
                y: form.note_height + 247.6
                width: form.w
                height: 78.4

                BrandText {
                    font_size: 14
                    text: page.pick("手机号", "Phone number")
                }
                SignInInput {
                    objectName: "country_code_field"
                    y: 30.4
                    width: 80
                    text: page.win.phone_country_code
                    label: page.pick("国家或地区区号", "Country calling code")
                    editable: page.sms_enabled
                    onEdited: value => page.win.phone_country_code = value
                }
                SignInInput {
                    objectName: "phone_number_field"
                    x: 88
                    y: 30.4
                    width: form.w - 88
                    text: page.win.phone_number
                    placeholder: page.pick("请输入手机号", "Enter phone number")
                    label: page.pick("手机号", "Phone number")
                    editable: page.sms_enabled
                    onEdited: value => page.win.phone_number = value
                }
            }
            Item {
                objectName: "code_row"
                y: form.note_height + 342
                width: form.w
                height: 78.4

                BrandText {
                    font_size: 14
                    text: page.pick("验证码", "Verification code")
                }
                SignInInput {
                    objectName: "code_field"
                    y: 30.4
                    width: form.w - page.send_width - 8
                    text: page.win.sms_code
                    placeholder: page.pick("6 位验证码", "6-digit code")
                    label: page.pick("验证码", "Verification code")
                    editable: page.sms_enabled
                    onEdited: value => page.win.sms_code = value
                    onAccepted: page.submit_sign_in_code()
                }
                SignInPageButton {
                    objectName: "send_code_button"
                    x: form.w - page.send_width
                    y: 30.4
                    width: page.send_width
                    height: 48
                    text: page.send_label
                    disabled: !page.send_enabled
                    fill: "#f8fafc"
                    hover_fill: "#edf3ff"
                    border_width: 1
                    border_color: "#dce3ec"
                    label_color: "#234e9e"
                    label_strong: true
                    onClicked: page.request_sign_in_code()
                }
            }
            SignInPageButton {
                objectName: "sign_in_button"
                y: form.note_height + 436.4
                width: form.w
                height: 50
                text: page.sign_in_label
                disabled: !page.sms_enabled
                fill: "#2f6feb"
                hover_fill: "#245bc4"
                label_size: 16
                label_color: "#ffffff"
                label_strong: true
                onClicked: page.submit_sign_in_code()
            }
            BrandText {
                id: carrier_note
                objectName: "carrier_note"
                y: form.note_height + 498.4
                width: form.w
                wrapMode: Text.Wrap
                font_size: 12
                color: "#536174"
                text: page.pick("验证码短信可能产生运营商费用", "Your carrier may charge for verification messages.")
            }
            BrandText {
                id: status_line
                objectName: "status_line"
                y: form.note_height + carrier_note.height + 510.4
                width: form.w
                height: form.status_height
                wrapMode: Text.Wrap
                text: page.form_status_text
            }
            Item {
                objectName: "cancel_row"
                y: status_line.y + form.status_height + 8
                width: form.w
                height: page.cancel_row_height
                clip: true

                SignInPageButton {
                    objectName: "cancel_button"
                    visible: page.cancel_row_height > 0
                    width: form.w
                    height: page.cancel_row_height
                    text: page.pick("取消登录", "Cancel sign-in")
                    onClicked: page.request_cancel()
                }
            }
            Item {
                objectName: "footer"
                y: form.footer_y
                width: form.w
                height: footer_text.height + 17

                Rectangle {
                    width: form.w
                    height: 1
                    color: "#dce3ec"
                }
                LineIcon {
                    y: 17
                    width: 16
                    height: 16
                    name: "shield"
                    color: "#536174"
                }
                BrandText {
                    id: footer_text
                    objectName: "footer_text"
                    x: 24
                    y: 17
                    width: form.w - 24
                    wrapMode: Text.Wrap
                    font_size: 12
                    color: "#536174"
                    text: page.pick("安全登录 · Google 或手机验证码", "Secure sign-in · Google or phone verification")
                }
            }
        }
    }
}
