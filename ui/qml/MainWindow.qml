import QtQuick
import QtQuick.Controls
import Kelvra.Ui
import "main_page.js" as MainPage

// The main window: its size, background, font and title; everything it
// shows hangs below `root`.
ApplicationWindow {
    id: window

    required property QtObject bridge
    readonly property alias root: root
    // This window's globals, for the C++ side.
    readonly property QtObject theme_global: Theme
    readonly property QtObject runtime_text_global: RuntimeText

    // What the screen leaves the window (WindowScreenRoom keeps it, and
    // keeps the window within it); unbounded without a real screen.
    property real room_width: Infinity
    property real room_height: Infinity
    // The preferred size, and never smaller than 980 x 760 whatever the
    // root measures, unless the screen is: then the page scrolls.
    width: root.window_preferred_width
    height: root.window_preferred_height
    minimumWidth: Math.min(root.window_preferred_width, 980, room_width)
    minimumHeight: Math.min(root.window_preferred_height, 760, room_height)
    color: Theme.background
    font.family: InterfaceFont.family(root.ui_font, english)
    readonly property bool english: Lang.index === 1
    onEnglishChanged: InterfaceFont.follow_language(english)
    Component.onCompleted: InterfaceFont.follow_language(english)
    title: root.sign_in_required ? Tr.t("Kelvra · 登录", "Kelvra · Sign in")
         : root.active_page === MainPage.venue ? Tr.t("Kelvra · 会场口译", "Kelvra · Venue interpretation")
         : Tr.t("Kelvra · 会议翻译", "Kelvra · Meeting translation")

    MainRoot {
        id: root
        anchors.fill: parent
        bridge: window.bridge
    }
}
