import QtQuick
import QtQuick.Layouts
import "main_page.js" as MainPage

// The session page of meeting translation (page 0) and venue interpretation
// (page 2), top to bottom: status header, the headphones strip while a
// meeting translation runs, the body (the rest of the height, never below
// 0) and the session card at the bottom edge. The main view builds a new one
// on every change of page.
Item {
    id: page

    required property MainRoot win
    // The page this instance serves, 0 or 2.
    property int page: win.active_page

    readonly property bool strip_shown: win.active_page !== MainPage.venue && win.translation_running
    // What the page needs at least: the fixed slots; the body may be 0. The
    // card's height follows the form it takes for the page's width.
    readonly property real fixed_height: header.implicitHeight + (strip_shown ? 26 : 0) + card.implicitHeight
    readonly property real minimum_width: header.minimum_width

    implicitHeight: fixed_height

    function focus_start_button() {
        return card.focus_start_button()
    }

    ColumnLayout {
        objectName: "page_slots"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        // The card may reach below the page rather than shrink.
        height: Math.max(page.height, page.fixed_height)
        spacing: 0

        SessionStatusHeader {
            id: header
            objectName: "session_status_header"
            win: page.win
            Layout.fillWidth: true
            Layout.minimumHeight: implicitHeight
            Layout.maximumHeight: implicitHeight
        }
        Loader {
            objectName: "headphones_strip_slot"
            active: page.strip_shown
            visible: active
            Layout.fillWidth: true
            Layout.preferredHeight: 26
            sourceComponent: Rectangle {
                objectName: "MeetingTranslationPagePart"
                color: Theme.background

                Text {
                    objectName: "headphones_strip_text"
                    x: 32
                    width: Math.max(0, parent.width - 64)
                    height: 26
                    text: Tr.t("建议使用耳机", "Use headphones")
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.Bold
                    color: Theme.accent
                    verticalAlignment: Text.AlignVCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        MeetingBody {
            objectName: "MeetingTranslationPagePart2"
            win: page.win
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            Layout.preferredHeight: 0
        }
        SessionCard {
            id: card
            objectName: "session_card"
            win: page.win
            page_width: page.width
            Layout.fillWidth: true
            Layout.minimumHeight: implicitHeight
            Layout.maximumHeight: implicitHeight
        }
    }
}
