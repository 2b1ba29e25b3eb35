import QtQuick

// Every building block of the window on one sheet, in the states that tell
// them apart, in the current scheme and language; its test draws it in
// every scheme and language.
Rectangle {
    id: sheet

    required property MainRoot win

    color: Theme.background

    component Heading: BodyText {
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.text_muted
    }

    Column {
        x: 32
        y: 24
        width: 560
        spacing: 14

        BodyText {
            text: Tr.t("界面组件", "Building blocks")
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: Theme.text
        }

        Heading { text: Tr.t("图标", "Icons") }
        Row {
            spacing: 10
            Repeater {
                model: ["search", "download", "wave", "trash", "close", "copy", "refresh", "play", "stop", "Search"]
                ActionIcon { name: modelData }
            }
            ChevronDown { y: 6 }
            TwoStateIndicator { ok: true }
            TwoStateIndicator { ok: false }
        }
        Row {
            spacing: 10
            Repeater {
                model: ["wallet", "return", "mic", "speaker", "key", "card", "monitor", "user", "shield", "alert"]
                InfoIcon { name: modelData }
            }
            Repeater {
                model: ["arrow", "globe", "shield", "voice", "caption", "pause", "play"]
                LineIcon { name: modelData; color: Theme.text_muted }
            }
        }

        Heading { text: Tr.t("按钮", "Buttons") }
        Flow {
            width: parent.width
            spacing: 8
            AppButton { text: Tr.t("开始翻译", "Start"); variant: "primary"; width: 96; height: 36 }
            AppButton { text: Tr.t("深色", "Dark"); variant: "dark"; width: 72; height: 36 }
            AppButton { text: Tr.t("删除", "Delete"); variant: "danger"; width: 72; height: 36 }
            AppButton { text: Tr.t("取消", "Cancel"); variant: "secondary"; width: 72; height: 36 }
            AppButton { text: Tr.t("链接", "Link"); variant: "link"; width: 72; height: 36 }
            AppButton { text: Tr.t("移除", "Remove"); variant: "danger-ghost"; width: 72; height: 36 }
            AppButton { text: Tr.t("普通", "Ghost"); variant: "ghost"; width: 72; height: 36 }
            AppButton { text: Tr.t("不可用", "Disabled"); variant: "primary"; disabled: true; width: 96; height: 36 }
            AppButton { text: Tr.t("导出", "Export"); variant: "secondary"; icon: "download"; width: implicitWidth; height: 36 }
            AppButton { accessible_label: Tr.t("清除搜索", "Clear search"); icon: "close"; width: 36; height: 36 }
        }

        Heading { text: Tr.t("导航与选择", "Navigation and selects") }
        Row {
            spacing: 24
            Column {
                width: 232
                NavItem { width: 232; icon: "wave"; text: Tr.t("会议翻译", "Meeting translation"); selected: true }
                NavItem { width: 232; icon: "headphones"; text: Tr.t("会场口译", "Venue interpretation") }
                NavItem { width: 232; icon: "unknown"; text: Tr.t("未知图标", "Unknown icon") }
                NavItem { width: 232; height: 34; text: Tr.t("一个很长很长的最近会话标题，放不下时省略", "A very long recent session title that is cut with an ellipsis") }
            }
            Column {
                spacing: 8
                LanguageSelect { label: Tr.t("我说", "I speak"); value: Tr.t("中文", "Chinese"); open: true; width: preferred_width }
                LanguageSelect { label: Tr.t("对方说", "They speak"); value: "English"; focus_ring_visible: true; width: preferred_width }
                LanguageSelect { label: Tr.t("我听", "I hear"); value: ""; expandable: false; width: preferred_width }
            }
        }
        Row {
            spacing: 6
            Repeater {
                model: [0, 1, 2, 3]
                DirectionLabel {
                    index: modelData
                    open_label_index: 2
                    label_language_indices: [0, 1, 1, 0]
                    source_language_names: [Tr.t("中文", "Chinese"), "English"]
                    target_language_names: [Tr.t("中文", "Chinese"), "English"]
                }
            }
        }

        Heading { text: Tr.t("状态", "Status") }
        Row {
            spacing: 8
            StatusPill { tone: "idle"; text: Tr.t("准备就绪", "Ready"); height: 30 }
            StatusPill { tone: "connecting"; text: Tr.t("连接中", "Connecting"); height: 30 }
            StatusPill { tone: "live"; text: Tr.t("翻译中", "Live"); height: 30; secondary_text: "00:12"; show_secondary_text: true }
            StatusPill { tone: "danger"; text: Tr.t("已中断", "Interrupted"); height: 30 }
            StatusPill { tone: "success"; text: Tr.t("已完成", "Done"); height: 30 }
            StatusPill { tone: "Live"; text: "Live"; height: 30 }
            Spinner { y: 6 }
            Spinner { y: 9; small: true }
        }
    }

    Column {
        x: 640
        y: 24
        width: 560
        spacing: 14

        Heading { text: Tr.t("文本", "Text") }
        BodyText {
            width: parent.width
            text: Tr.t("正文行高为字号的 1.5 倍，字幕仍在到达时显示光标。", "Body lines are 1.5 times the font size apart; a caret marks text still arriving.")
            font.pixelSize: 14
            color: Theme.text
            wrapMode: Text.WordWrap
            show_caret: true
        }
        BodyText {
            text: "<b>x</b>"
            font.pixelSize: 14
            color: Theme.text_secondary
        }

        Heading { text: Tr.t("标签与选项", "Labels and chips") }
        Row {
            spacing: 8
            InfoChip {
                width: preferred_width
                text: Tr.t("麦克风", "Microphone")
                detail: Tr.t("内置麦克风", "Built-in microphone")
                expanded: true
            }
            InfoChip { width: preferred_width; text: Tr.t("扬声器", "Speakers") }
            InfoChip { width: preferred_width; text: Tr.t("不可用", "Unavailable"); detail: "VB-CABLE"; enabled: false }
        }
        Row {
            spacing: 8
            IconLabel { icon: "refresh"; text: Tr.t("刷新设备", "Refresh devices") }
            IconLabel { icon: "copy" }
            IconLabel { text: Tr.t("仅文字", "Text only") }
        }

        Heading { text: Tr.t("提示与滚动", "Notice and scrolling") }
        Row {
            spacing: 16
            RetryNotice {
                width: 440
                name: Tr.t("豆包同声传译", "Doubao interpretation")
            }
            Rectangle {
                width: 60
                height: 160
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
                ScrollBar {
                    maximum: 400
                    visible_size: 160
                    value: -120
                }
            }
        }

        Heading { text: Tr.t("输入与选项行", "Fields and option rows") }
        Row {
            spacing: 16
            Column {
                spacing: 8
                TextField {
                    width: 260
                    search_icon: true
                    clearable: true
                    accessible_label: Tr.t("搜索历史记录", "Search history")
                    placeholder: Tr.t("搜索标题或字幕内容", "Search titles or captions")
                    text: Tr.t("会议纪要", "Meeting notes")
                }
                TextField {
                    width: 260
                    accessible_label: Tr.t("空间 ID", "Workspace ID")
                    placeholder: Tr.t("空间 ID 或 API URL", "Workspace ID or API URL")
                    error_text: Tr.t("空间 ID 无效", "Invalid workspace ID")
                }
            }
            Column {
                OptionRow {
                    width: 260
                    title: "Gemini Live"
                    subtitle: Tr.t("密钥已配置", "Key configured")
                    selected: true
                    show_key_icon: true
                }
                SelectableList {
                    width: 260
                    height: 120
                    model: [Tr.t("关闭", "Close"), Tr.t("内置麦克风", "Built-in microphone"), Tr.t("USB 耳机", "USB headset")]
                    first_row_dimmed: true
                    selected_row: 1
                    current_row: 2
                }
            }
        }
    }
}
