import QtQuick
import Kelvra.Ui

// The meeting app page: where each voice goes, as two rows of device boxes
// under their captions, then the two devices to pick in the meeting app.
Column {
    id: step

    required property MainRoot win

    objectName: "MeetingAppStep"

    component Caption: BodyText {
        width: step.width
        height: 18
        font.pixelSize: 12
        line_height: 18
        color: Theme.text_muted
    }
    component Gap: Item {
        width: step.width
    }

    Caption {
        objectName: "speak_caption"
        text: Tr.t("你说的话", "What you say")
    }
    Gap {
        height: 8
    }
    Gap {
        height: 18
    }
    Caption {
        objectName: "listen_caption"
        text: Tr.t("对方的话", "What they say")
    }
    Gap {
        height: 8
    }
    Gap {
        height: 24
    }
}
