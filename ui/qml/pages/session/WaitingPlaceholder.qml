import QtQuick
import QtQuick.Shapes
import Kelvra.Ui
import "main_page.js" as MainPage

// What the body shows while a session runs and no caption has come yet: a
// spinner while it connects, else a still level glyph, one line saying what
// the session does and a short explanation, in a column at most 696 wide
// hanging 116 below the top of the body.
Item {
    id: placeholder

    required property MainRoot win
    // The width of the page area the column centres in.
    property real page_width: parent ? parent.width : 0

    readonly property bool connecting: win ? win.session_connecting : false
    readonly property real column_width: Math.max(0, Math.min(page_width - 64, 696))
    readonly property real inner_width: Math.max(0, column_width - 64)
    readonly property real detail_width: Math.min(inner_width, 360)
    readonly property real icon_row_height: connecting ? 18 : 32
    readonly property string status_text: {
        if (win && win.meeting_start_hint !== "")
            return RuntimeText.localize_text(win.meeting_start_hint)
        if (connecting)
            return (win.ui_english ? "Connecting to " : "正在连接 ") + win.current_service_name
        return Tr.t("正在聆听", "Listening")
    }
    // The program's hint while a start waits for the sound server.
    readonly property bool waits_for_server: win ? win.meeting_start_hint === "正在等待声音服务器…" : false
    readonly property string detail_text: {
        if (waits_for_server)
            return Tr.t("声音服务器恢复响应后会自动继续，长时间无响应则取消本次开始。",
                        "Carries on once the sound server answers again; cancelled if it stays silent too long.")
        if (connecting)
            return Tr.t("通常一两秒就好，连上后就开始聆听。",
                        "Usually takes a second or two; listening starts once connected.")
        if (win && win.active_page === MainPage.venue)
            return Tr.t("现场有人开口后，原文和译文会按发言顺序出现在这里。",
                        "When someone speaks, source captions and translations appear in speaking order.")
        return Tr.t("有人开口后，字幕会按发言顺序出现在这里。", "Captions appear here in speaking order once someone talks.")
    }

    objectName: "MeetingTranslationPagePart2Part"
    x: (page_width - column_width) / 2
    width: column_width

    Item {
        objectName: "icon_row"
        x: 32
        y: 116
        width: placeholder.inner_width
        height: placeholder.icon_row_height

        Loader {
            objectName: "spinner_slot"
            active: placeholder.connecting
            x: (parent.width - 18) / 2
            sourceComponent: Spinner {}
        }
        Loader {
            objectName: "glyph_slot"
            active: !placeholder.connecting
            x: (parent.width - 28) / 2
            y: 2
            width: 28
            height: 28
            // Five level strokes.
            sourceComponent: IconPath {
                stroke_color: Theme.text_muted
                cap_style: ShapePath.RoundCap
                path: "M 4 10 L 4 14 M 8 7 L 8 17 M 12 4 L 12 20 M 16 8 L 16 16 M 20 10 L 20 14"
            }
        }
    }
    BodyText {
        id: status_line
        objectName: "status_text"
        x: 32
        y: 116 + placeholder.icon_row_height + 8
        width: placeholder.inner_width
        text: placeholder.status_text
        font.pixelSize: 16
        font.weight: Font.DemiBold
        line_height: 19.2
        color: Theme.text
        horizontalAlignment: Text.AlignHCenter
    }
    Item {
        objectName: "detail_row"
        x: 32
        y: status_line.y + status_line.height + 8
        width: placeholder.inner_width
        height: detail.implicitHeight

        BodyText {
            id: detail
            objectName: "detail_text"
            x: (parent.width - width) / 2
            width: placeholder.detail_width
            text: placeholder.detail_text
            font.pixelSize: 14
            line_height: 21
            wrapMode: Text.Wrap
            color: Theme.text_muted
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
