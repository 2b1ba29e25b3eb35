import QtQuick
import Kelvra.Ui

// The wizard's scrolling column: the current step's title and explanation
// and the pieces of that step, each made afresh when its step shows. Pieces
// stand 32 in from both sides; the column is as tall as what it holds.
Item {
    id: content

    required property MainRoot win

    readonly property int step: win.onboarding_step
    readonly property bool windows: win.is_windows
    readonly property real piece_width: width - 64
    readonly property string title_text: {
        switch (step) {
        case 0:
            return Tr.t("欢迎使用 Kelvra", "Welcome to Kelvra")
        case 1:
            return Tr.t("允许 Kelvra 听到声音", "Let Kelvra hear audio")
        case 2:
            return windows ? LinuxWording.t("安装 Windows 音频组件", "Install Windows audio component")
                           : Tr.t("安装两个虚拟声卡", "Install two virtual audio devices")
        case 3:
            return Tr.t("在会议软件里选好设备", "Pick devices in your meeting app")
        default:
            return ""
        }
    }
    readonly property string explanation_text: {
        if (step === 0)
            return Tr.t("在会议里实时双向翻译：你说的话译成对方的语言送进会议，对方说的话变成你的语言字幕和译声。目前支持中文和英语，接下来完成几步设置。",
                        "Two-way live translation for meetings: what you say reaches the meeting in their language, and what they say comes back as captions and voice in yours. Chinese and English are currently supported. Complete the next few steps to get ready.")
        if (step === 1)
            return windows
                ? LinuxWording.t("请在 Windows 隐私设置中允许桌面应用访问麦克风，以翻译你说的话。",
                                 "Allow desktop apps to access the microphone in Windows privacy settings to translate your speech.")
                : Tr.t("macOS 需要你授权后，Kelvra 才能采集麦克风和会议里的声音。",
                       "macOS needs your permission before Kelvra can capture your microphone and meeting audio.")
        if (step === 2)
            return windows
                ? Tr.t("内置 VB-CABLE 将译声送进会议麦克风；内置进程采集接收对方声音，无需手动填写设备 ID。",
                       "Bundled VB-CABLE sends translated speech to the meeting microphone; built-in process capture receives the call. No manual device IDs.")
                : Tr.t("会议软件通过它们和 Kelvra 交换声音：一个当麦克风，把你的译声送进会议；一个当扬声器，把对方的声音交给 Kelvra。",
                       "Meeting apps exchange audio with Kelvra through them: one acts as a microphone that sends your translated voice into the meeting, the other as a speaker that hands their audio to Kelvra.")
        return windows
            ? Tr.t("会议麦克风选择 CABLE Output，扬声器选择耳机。在 Kelvra 中选择会议应用，即可开始双向翻译。",
                   "Use CABLE Output as the meeting microphone and your headphones as its speaker. Select the meeting app in Kelvra to start two-way translation.")
            : Tr.t("打开 Zoom、腾讯会议或飞书的音频设置，把麦克风和扬声器换成 Kelvra 的虚拟音频设备。",
                   "Open audio settings in Zoom, Tencent Meeting or Feishu and switch the microphone and speaker to Kelvra's virtual audio devices.")
    }

    objectName: "onboarding_content"
    implicitHeight: column.implicitHeight + 88 + 24

    // The devices step's install button takes the keys; false without one.
    function focus_install_button() {
        const band = install_button_slot.item as InstallVirtualDevicesAdminButton
        return band !== null && band.focus_button()
    }

    // A fixed gap that exists with its step.
    component Gap: Item {
        property bool shown
        property real size
        width: content.piece_width
        height: shown ? size : 0
    }
    // A piece that exists only while its condition holds. A Loader keeps
    // the height of the item it dropped, so the height is bound here.
    component Piece: Loader {
        x: 32
        width: content.piece_width
        height: item ? (item as Item).implicitHeight : 0
    }

    Column {
        id: column
        objectName: "onboarding_column"
        y: 88
        width: content.width

        Piece {
            objectName: "welcome_logo_slot"
            active: content.step === 0
            width: 72
            sourceComponent: BrandLogo {
                objectName: "OnboardingLogo"
                implicitWidth: 72
                implicitHeight: 72
            }
        }
        Gap {
            objectName: "welcome_top_spacer"
            shown: content.step === 0
            size: 30
        }
        BodyText {
            objectName: "step_title"
            x: 32
            width: content.piece_width
            text: content.title_text
            font.pixelSize: 32
            font.weight: Font.DemiBold
            color: Theme.text
            wrapMode: Text.WordWrap
        }
        Item {
            width: 1
            height: 12
        }
        BodyText {
            objectName: "step_explanation"
            x: 32
            width: content.piece_width
            text: content.explanation_text
            font.pixelSize: 16
            color: Theme.text_muted
            wrapMode: Text.WordWrap
        }
        Item {
            width: 1
            height: 28
        }

        Piece {
            objectName: "managed_service_note_slot"
            active: content.step === 0
            sourceComponent: AlertNote {
                objectName: "ManagedServiceNote"
                text: Tr.t("默认使用 Kelvra 托管服务，无需填写 API Key。个人 API 接入可在开始使用后于设置中配置。",
                           "Kelvra managed service is the default; no API key is required. Personal API access can be configured later in Settings.")
            }
        }
        Piece {
            objectName: "step_list_slot"
            active: content.step === 0
            sourceComponent: OnboardingStepList {
                win: content.win
            }
        }

        Piece {
            objectName: "permissions_slot"
            active: content.step === 1
            sourceComponent: PermissionsStep {
                win: content.win
            }
        }
        Gap {
            objectName: "permissions_gap"
            shown: content.step === 1
            size: 16
        }
        Piece {
            objectName: "permissions_note_slot"
            active: content.step === 1
            sourceComponent: AlertNote {
                objectName: "PermissionsNote"
                // The Windows form, worded for the system it runs on.
                text: content.win.is_windows
                    ? LinuxWording.t("权限状态请在系统设置中确认；此页面不会自动检测授权结果。",
                                     "Confirm permissions in System Settings; this page does not automatically detect authorization.")
                    : Tr.t("权限状态请在系统设置中确认；此页面不会自动检测授权结果。",
                           "Confirm permissions in System Settings; this page does not automatically detect authorization.")
            }
        }

        Piece {
            objectName: "virtual_devices_slot"
            active: content.step === 2
            sourceComponent: VirtualDevicesStep {
                win: content.win
            }
        }
        Piece {
            id: install_button_slot
            objectName: "install_button_slot"
            // Nothing can be installed without a sound server.
            active: content.step === 2 && content.win.virtual_devices_missing && !content.win.sound_server_down
            sourceComponent: InstallVirtualDevicesAdminButton {
                win: content.win
            }
        }
        // Without the install button the Hi-Fi Cable step keeps the room
        // the button's band leaves above its button.
        Gap {
            objectName: "hifi_cable_gap"
            shown: content.windows && content.step === 2 && !content.win.virtual_devices_missing
                   && !content.win.sound_server_down
            size: 16
        }
        Piece {
            objectName: "hifi_cable_slot"
            // Nothing to install without a sound server.
            active: content.windows && content.step === 2 && !content.win.sound_server_down
            sourceComponent: HiFiCableStep {
                win: content.win
            }
        }
        Gap {
            objectName: "install_note_gap"
            shown: content.step === 2
            size: 16
        }
        Piece {
            objectName: "install_note_slot"
            active: content.step === 2
            sourceComponent: AlertNote {
                objectName: "VirtualDevicesNote"
                text: content.windows
                    ? LinuxWording.t("Windows 安装包已包含 VB-CABLE；授权安装后自动配置。会议麦克风选择 CABLE Output，对方声音选择会议应用。",
                                     "The Windows installer includes VB-CABLE and configures it after authorization. Select CABLE Output as the meeting microphone and select the meeting app as the incoming source.")
                    : Tr.t("安装会短暂重启系统音频，正在进行的通话可能中断；不会改动网络或其他音频驱动。",
                           "Installing briefly restarts system audio and may interrupt a call. Network and other audio drivers are untouched.")
            }
        }

        Piece {
            objectName: "meeting_app_slot"
            active: content.step === 3
            sourceComponent: MeetingAppStep {
                win: content.win
            }
        }
    }
}
