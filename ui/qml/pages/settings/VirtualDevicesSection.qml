import QtQuick
import Kelvra.Ui

// The audio devices page's virtual devices group under its heading: the
// device cards, the driver's state (or that the sound server is not
// running, when nothing can be installed), the install button, the
// vendor's terms and the Hi-Fi Cable card. Each entry exists only while its
// condition holds and takes no room otherwise.
Column {
    id: section

    required property MainRoot win

    readonly property bool windows: win.is_windows
    readonly property bool devices_missing: win.virtual_devices_missing
    readonly property bool server_down: win.sound_server_down
    // The driver's own state: not installed (`drivers_ready`), or a detail
    // for every state between installed and ready.
    readonly property bool cable_ready: !win.drivers_ready && win.driver_status_text === ""

    objectName: "VirtualDevicesSection"

    Loader {
        objectName: "vb_cable_slot"
        active: section.windows
        visible: active
        width: section.width
        sourceComponent: VirtualDeviceCard {
            objectName: "VbCableCard"
            device_name: "VB-CABLE · VB-Audio"
            description: Tr.t("随 Kelvra 提供，自动连接会议麦克风",
                              "Included with Kelvra; connects the meeting microphone automatically")
            status_text: section.server_down ? section.win.sound_server_trouble_status : RuntimeText.localize_text(section.win.cable_status_text)
            // Green only for a ready driver; a driver waiting for its
            // endpoints or a restart, or one that needs attention, is not.
            status_ok: section.cable_ready && !section.server_down
        }
    }
    Loader {
        objectName: "sound_server_slot"
        active: section.server_down
        visible: active
        width: section.width
        sourceComponent: SectionNote {
            objectName: "SoundServerNotice"
            text: section.win.sound_server_trouble_text
        }
    }
    Loader {
        objectName: "driver_status_slot"
        active: section.windows && !section.server_down && section.win.driver_status_text !== ""
        visible: active
        width: section.width
        sourceComponent: SectionNote {
            objectName: "DriverStatusNotice"
            text: RuntimeText.localize_text(section.win.driver_status_text)
        }
    }
    Loader {
        objectName: "virtual_mic_slot"
        active: !section.windows
        visible: active
        width: section.width
        sourceComponent: OwnDeviceCard {
            objectName: "VirtualMicCard"
            device_name: "KelvraVirtualMic"
            description: Tr.t("把你的译声送进会议软件的麦克风",
                              "Sends your translated voice into the meeting app's microphone")
        }
    }
    Loader {
        objectName: "meeting_bus_slot"
        active: !section.windows
        visible: active
        width: section.width
        sourceComponent: OwnDeviceCard {
            objectName: "MeetingBusCard"
            device_name: "KelvraMeetingBus"
            description: Tr.t("把会议里对方的声音交给 Kelvra 翻译", "Hands meeting audio to Kelvra for translation")
        }
    }
    Loader {
        objectName: "install_slot"
        active: section.devices_missing && !section.server_down && (!section.windows || section.win.drivers_ready)
        visible: active
        width: section.width
        sourceComponent: InstallVirtualDevicesButton {
            win: section.win
        }
        // The devices came while the button had the keys (it got them back
        // from the install): the panel keeps them.
        onActiveChanged: {
            if (!active && activeFocus)
                section.win.focus_settings_panel()
        }
    }
    Loader {
        objectName: "vendor_terms_slot"
        active: section.windows
        visible: active
        width: section.width
        sourceComponent: SectionNote {
            objectName: "VendorTermsNotice"
            text: LinuxWording.pick(
                "VB-CABLE 与 Hi-Fi Cable 为 VB-Audio Donationware；专业及企业使用请根据官方许可要求购买相应许可证。",
                "VB-CABLE and Hi-Fi Cable are VB-Audio donationware. Follow the official licensing terms for professional and enterprise use.",
                section.win.ui_english)
        }
    }
    Loader {
        objectName: "hifi_cable_slot"
        active: section.windows
        visible: active
        width: section.width
        sourceComponent: HiFiCableCard {
            win: section.win
        }
    }

    // The system's own two devices: installed or not, as one.
    component OwnDeviceCard: VirtualDeviceCard {
        status_text: section.devices_missing ? Tr.t("未安装", "Not installed") : Tr.t("已安装", "Installed")
        status_ok: !section.devices_missing
    }

}
