import QtQuick
import Kelvra.Ui

// The home panel's follow-ups: its overflow flag, the scrolling the
// configuration coach asks for, the voice chip taking the keys back, and
// the window rectangles of its two cards, which the coach points at. Each
// reaction runs after the loop turns, once for any number of changes.
Item {
    id: reactions

    required property MainRoot win
    required property Flickable view
    required property DeviceSummaryCard setup_card
    required property Item meeting_app_card
    // Content taller than the view; set here rather than bound, since the
    // classic bar it brings narrows the content.
    property bool content_overflows: false

    function scroll_to(offset) {
        view.contentY = view.originY + offset
    }

    Component.onCompleted: content_overflows = view.contentHeight > view.height

    Reaction {
        value: reactions.view.contentHeight > reactions.view.height
        onFired: reactions.content_overflows = reactions.view.contentHeight > reactions.view.height
    }
    Reaction {
        value: reactions.win.coach_visible
        onFired: {
            if (reactions.win.coach_visible)
                reactions.scroll_to(0)
        }
    }
    Reaction {
        value: reactions.win.coach_step
        onFired: {
            if (!reactions.win.coach_visible)
                return
            const end = Math.max(0, reactions.view.contentHeight - reactions.view.height)
            reactions.scroll_to(reactions.win.coach_step === 1 ? end : 0)
        }
    }
    Reaction {
        value: reactions.win.picker_focus_request
        onFired: reactions.win.give_focus(reactions.setup_card.voice_chip)
    }

    // The coach's first step explains the microphone and speaker rows.
    ReportedRect {
        target: reactions.setup_card
        report_height: reactions.setup_card ? reactions.setup_card.device_rows_height : 0
        onReported: (x, y, width, height) => reactions.win.coach_target_devices = Qt.rect(x, y, width, height)
    }
    // Its height follows the incoming audio row at once, so the coach never
    // outlines a card of the old height.
    ReportedRect {
        target: reactions.meeting_app_card
        onReported: (x, y, width, height) => reactions.win.coach_target_meeting_app = Qt.rect(x, y, width, height)
    }
}
