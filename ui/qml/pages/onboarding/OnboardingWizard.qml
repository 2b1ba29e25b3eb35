import QtQuick
import QtQuick.Controls as Controls
import Kelvra.Ui

// The first-run wizard over the whole window: the step list on the left,
// the current step's title, explanation and pieces in a scrolling column of
// at most 600, and the bottom bar. The step lives in the window, so a
// reopened wizard shows the stored step.
Rectangle {
    id: wizard

    required property MainRoot win

    readonly property int step: win.onboarding_step
    readonly property real main_width: width - 252
    readonly property real content_area_width: Math.max(main_width, 50)
    readonly property real content_area_height: Math.max(height - 72, 50)
    // The column's own height; the view is as tall as the window allows.
    readonly property real content_height: content.implicitHeight
    readonly property real visible_height: viewport.height
    // Both overflow flags hold from the first layout on, so the classic bar
    // never starts out over content that has kept its full width.
    readonly property bool scroll_bar_shown: content_height > visible_height
    readonly property bool scroll_bar_space: content_height > content_area_height
    readonly property real viewport_width: content_area_width
        - (win.is_windows && scroll_bar_space ? 15 : 0)

    objectName: "OnboardingWizard"
    color: Theme.background

    onStepChanged: viewport.contentY = 0

    // Where the keys go when a step or an install leaves them on no
    // control (a button turned off or gone): Continue while it is on, else
    // the install button, else "Install later". Not while the install
    // prompt or notice holds them.
    function settle_focus() {
        if (win.driver_setup_open || win.driver_installing)
            return
        const item = Window.activeFocusItem
        if (item && item.visible && item.enabled && item.activeFocusOnTab)
            return
        place_focus()
    }
    // The same choice when the window's LayerStack gives the wizard the keys.
    function place_focus() {
        return footer.focus_primary() || content.focus_install_button() || footer.focus_later()
    }
    Reaction {
        value: `${wizard.step} ${wizard.win.virtual_devices_missing} ${wizard.win.driver_installing}`
               + ` ${wizard.win.driver_setup_open}`
        onFired: wizard.settle_focus()
    }

    // Nothing under the wizard takes a click meant for it.
    MouseArea {
        anchors.fill: parent
        onWheel: wheel => wheel.accepted = true
    }

    OnboardingSidebar {
        win: wizard.win
        width: 252
        height: wizard.height
    }

    Item {
        objectName: "main_area"
        x: 252
        width: wizard.main_width
        height: wizard.height

        KeepFocusInView {
            flickable: viewport
        }

        Flickable {
            id: viewport
            objectName: "onboarding_view"
            width: wizard.content_area_width
            height: wizard.content_area_height
            contentWidth: wizard.viewport_width
            contentHeight: wizard.content_height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            Controls.ScrollBar.vertical: Controls.ScrollBar {
                policy: Platform.is_windows ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
            }

            OnboardingContent {
                id: content
                win: wizard.win
                x: (wizard.viewport_width - width) / 2
                width: Math.min(wizard.viewport_width, 600)
            }
        }

        PageScrollBar {
            objectName: "onboarding_scroll_bar"
            viewport: viewport
            shown: Platform.is_windows && wizard.scroll_bar_shown
            x: wizard.content_area_width - 15
            y: (wizard.content_area_height - viewport.height) / 2
            height: wizard.visible_height
            content_height: wizard.content_height
        }

        Rectangle {
            objectName: "footer_divider"
            y: wizard.content_area_height
            width: wizard.main_width
            height: 1
            color: Theme.border
        }
        OnboardingFooter {
            id: footer
            objectName: "onboarding_footer"
            win: wizard.win
            y: wizard.content_area_height + 1
            width: wizard.main_width
            height: 71
        }
    }
}
