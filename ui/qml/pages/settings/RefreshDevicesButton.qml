import QtQuick

// The audio devices page's header button, in a holder as tall as the page
// title: asks the program to list the devices again, every time it is
// pressed, even while a listing is still running.
Item {
    id: holder

    required property MainRoot win

    objectName: "RefreshDevicesButton"
    // Wider only where the font needs it, so the label is never cut.
    implicitWidth: Math.max(win.ui_english ? 144 : 100, Math.ceil(label_measure.text_width + 50))

    LabelMeasure {
        id: label_measure
        text: button.text
    }
    AppButton {
        id: button
        objectName: "refresh_devices_button"
        y: (holder.height - height) / 2
        width: holder.implicitWidth
        height: 30
        icon: "refresh"
        text: Tr.t("刷新设备", "Refresh devices")
        onClicked: holder.win.refresh_audio_devices()
    }
}
