import QtQuick
import QtTest
import Kelvra.Ui

// Texts worded for Windows reach the screen in their wording here, through
// the run-time translation and from the singleton.
TestCase {
    name: "LinuxWording"

    // Gives each text back as written, in whichever language was asked.
    QtObject {
        id: identity_translator
        function translate(text, english) {
            return text
        }
    }

    function cleanup() {
        Lang.select_language("")
        RuntimeText.enabled = false
        RuntimeText.english = false
        RuntimeText.backend = null
    }

    // [Windows zh, Windows en, here zh, here en]; null where a form does
    // not exist.
    readonly property var cases: [
        ["在此保存的密钥由 Windows DPAPI 加密，不会写入 settings.toml。",
         "Keys saved here are encrypted with Windows DPAPI, never written to settings.toml.",
         "在此保存的密钥加密存入凭据文件，其密钥在系统钥匙串中（没有钥匙串时在私有密钥文件中），不会写入 settings.toml。",
         "Keys saved here are encrypted in the credentials file; its key is in the system keyring (or a private key file where there is none), never in settings.toml."],
        ["在此保存的密钥由 Windows DPAPI 加密并绑定当前用户",
         "Keys saved here are encrypted with Windows DPAPI and bound to this user",
         "在此保存的密钥加密存入凭据文件，其密钥在系统钥匙串中（没有钥匙串时在私有密钥文件中）",
         "Keys saved here are encrypted in the credentials file; its key is in the system keyring (or a private key file where there is none)"],
        ["安装（需要管理员授权）", "Install (requires admin)", "安装虚拟声卡", "Install virtual devices"],
        ["Windows 安装包已包含 VB-CABLE；授权安装后自动配置。会议麦克风选择 CABLE Output，对方声音选择会议应用。",
         "The Windows installer includes VB-CABLE and configures it after authorization. Select CABLE Output as the meeting microphone and select the meeting app as the incoming source.",
         "Kelvra 已包含 VB-CABLE 虚拟声卡，安装后自动配置，无需管理员授权。会议麦克风选择 CABLE Output，对方声音选择会议应用。",
         "Kelvra includes the VB-CABLE virtual devices and configures them after installing; no administrator rights needed. Select CABLE Output as the meeting microphone and select the meeting app as the incoming source."],
        ["Windows 将请求管理员授权，安装随 Kelvra 提供的 VB-CABLE。系统可能要求重启；不会自动重启电脑。",
         "Windows will ask for administrator authorization to install the included VB-CABLE. A restart may be required; Kelvra will not restart your PC automatically.",
         "Kelvra 将在声音服务器上创建随附的虚拟麦克风，无需管理员授权，也无需重启。只需安装一次：之后 Kelvra 每次启动或声音服务器重启时都会自动重新创建。",
         "Kelvra creates the included virtual microphone on the sound server; no administrator rights or restart needed. Install it once: Kelvra creates it again whenever it starts or the sound server restarts."],
        ["安装 Windows 音频组件", "Install Windows audio component", "安装 Kelvra 虚拟声卡", "Install Kelvra virtual devices"],
        ["VB-CABLE 由 VB-Audio 提供，采用 donationware 许可。详情与捐赠：https://vb-audio.com/Cable。",
         "VB-CABLE is donationware by VB-Audio. Information and donations: https://vb-audio.com/Cable.",
         "只在声音服务器上加载 Kelvra 的虚拟声卡模块，不改动网络或其他音频设备。",
         "Only Kelvra's virtual device modules are loaded on the sound server; network and other audio devices are untouched."],
        ["请在 Windows 管理员授权窗口中确认。安装完成后将自动连接音频设备。",
         "Confirm the Windows administrator prompt. Audio devices will connect automatically after installation.",
         "正在声音服务器上创建虚拟声卡，完成后将自动连接音频设备。",
         "Creating the virtual devices on the sound server; audio devices then connect automatically."],
        ["驱动已安装；请保存工作并重启 Windows 后打开 Kelvra",
         "Driver installed; save your work and restart Windows, then open Kelvra",
         "虚拟声卡已创建；请重新检测音频设备", "The virtual devices were created. Detect the audio devices again."],
        ["驱动已安装，但端点尚未就绪；请重启 Windows 后打开 Kelvra",
         "Driver installed, but the endpoints are not ready yet; restart Windows, then open Kelvra",
         "虚拟声卡已创建，但设备尚未出现；请重新检测或重启 Kelvra",
         "The virtual devices were created but have not appeared yet. Detect again or restart Kelvra."],
        ["，请查看系统提示", ". Check the Windows prompt.",
         "，安装程序未说明原因", ". The setup program gave no reason."],
        ["当前开发目录没有驱动安装组件，请使用完整 Kelvra 安装包",
         "This development folder has no driver installer; use the full Kelvra installer",
         "找不到虚拟声卡安装程序 kelvra-driver-setup：它应在 Kelvra 旁边，安装后在 libexec/kelvra 中；请重新安装 Kelvra",
         "The virtual device setup program kelvra-driver-setup is missing: it belongs beside Kelvra, or in libexec/kelvra once installed. Install Kelvra again."],
        ["VB-CABLE 已注册但端点尚未就绪，请重新检测或重启 Windows；不会重复安装", null,
         "虚拟声卡已创建，但设备尚未出现；请重新检测或重启 Kelvra",
         "The virtual devices were created but have not appeared yet. Detect again or restart Kelvra."],
        ["驱动已注册，端点尚未就绪。请重新检测或重启 Windows；仍可使用系统采集。",
         "Registered, endpoints not ready. Detect again or restart Windows; system capture remains available.",
         "虚拟声卡已加载，设备尚未就绪。请重新检测或重启 Kelvra；仍可使用系统采集。",
         "Loaded, devices not ready. Detect again or restart Kelvra; system capture remains available."],
        ["已安装，Windows 提示需要重启后才能使用此驱动。请保存工作并重启电脑。",
         "Installed. Windows requires a restart before this driver can be used.",
         "已加载，声音服务器需要重启后才能使用此设备。请重新检测或重启声音服务器。",
         "Loaded. The sound server must restart before this device can be used."],
        ["VB-CABLE 与 Hi-Fi Cable 为 VB-Audio Donationware；专业及企业使用请根据官方许可要求购买相应许可证。",
         "VB-CABLE and Hi-Fi Cable are VB-Audio donationware. Follow the official licensing terms for professional and enterprise use.",
         "此处的 VB-CABLE 与 Hi-Fi Cable 是 Kelvra 在声音服务器上创建的虚拟设备，不是 VB-Audio 的驱动。",
         "VB-CABLE and Hi-Fi Cable here are virtual devices Kelvra creates on the sound server, not VB-Audio's drivers."],
        [null, "Duplicate driver devices; check Device Manager",
         "虚拟声卡模块异常；请重新检测或重启声音服务器", "Cable module problem; detect again or restart the sound server"],
        [null, "Driver is not started; check Device Manager and restart Windows",
         "虚拟声卡模块异常；请重新检测或重启声音服务器", "Cable module problem; detect again or restart the sound server"],
        [null, "Ambiguous cable endpoints; check Device Manager",
         "虚拟声卡模块异常；请重新检测或重启声音服务器", "Cable module problem; detect again or restart the sound server"],
        [null, "Existing VB-CABLE device is not healthy; check Device Manager or restart Windows. No driver was replaced.",
         "虚拟声卡模块异常；请重新检测或重启声音服务器", "Cable module problem; detect again or restart the sound server"],
        [null, "Cannot list the sound server's audio devices",
         "无法列出声音服务器上的音频设备", "Cannot list the sound server's audio devices"],
        [null, "; set both ends to stereo 48 kHz in mmsys.cpl",
         "；请在声音设置中把两端都设为立体声 48 kHz", "; set both ends to stereo 48 kHz in the sound settings"],
        [null, "Windows Speak cable is not configured", "虚拟麦克风线路未配置", "The Speak cable is not configured"],
        [null, "Windows Listen cable is not configured", "会议声音线路未配置", "The Listen cable is not configured"],
        [null, "Windows process identity is missing; refresh the list",
         "缺少该程序的进程信息；请刷新列表", "The program's process information is missing; refresh the list"],
        ["请在 Windows 隐私设置中允许桌面应用访问麦克风，以翻译你说的话。",
         "Allow desktop apps to access the microphone in Windows privacy settings to translate your speech.",
         "请在声音设置中确认 Kelvra 正在使用你的麦克风，以翻译你说的话。",
         "Check in the sound settings that Kelvra uses your microphone, to translate your speech."],
        ["权限状态请在系统设置中确认；此页面不会自动检测授权结果。",
         "Confirm permissions in System Settings; this page does not automatically detect authorization.",
         "这里的桌面不需要单独授权麦克风；若看不到设备，请在声音设置中检查输入设备是否启用。",
         "This desktop needs no separate microphone permission; if a device is missing, check that it is enabled in your sound settings."],
        ["Windows 系统或应用音频使用环回采集，不需要麦克风权限。",
         "Windows system or per-app audio uses loopback capture and does not require microphone permission.",
         "系统或应用音频从声音服务器的监听流采集，不需要麦克风权限。",
         "System or per-app audio is captured from the sound server's monitor streams and does not require microphone permission."],
        ["请在 Windows 设置中允许桌面应用访问麦克风", "Allow desktop apps to access the microphone in Windows Settings",
         "无法打开声音设置；请安装 pavucontrol", "Cannot open the sound settings; install pavucontrol"],
        ["检查 Windows 声音设置", "Check Windows audio settings", "检查声音设置", "Check sound settings"],
        ["打开 Windows 声音设置", "Windows Sound settings", "打开声音设置", "Sound settings"],
        ["音频准备失败，请在音频设备设置中重新检测 Hi-Fi Cable，或检查 Windows 声音设置后重试。",
         "Audio preparation failed. Re-detect Hi-Fi Cable under Audio devices, or check Windows Sound settings, then retry.",
         "音频准备失败，请在音频设备设置中重新检测 Hi-Fi Cable，或检查声音设置后重试。",
         "Audio preparation failed. Re-detect Hi-Fi Cable under Audio devices, or check the sound settings, then retry."],
        ["1 · 官网下载", "1 · Download", "1 · 创建", "1 · Create"],
        ["2 · 安装并重启", "2 · Install and restart", "2 · 检测", "2 · Detect"],
        ["从 VB-Audio 官网下载", "Download from VB-Audio", "在本机创建 Hi-Fi Cable", "Create Hi-Fi Cable on this computer"],
        ["从官网 Hi-Fi Cable & ASIO Bridge 区域下载 Windows ZIP 并解压。Kelvra 不会捆绑或自动安装这个可选驱动。",
         "Download and extract the Windows ZIP from the Hi-Fi Cable & ASIO Bridge section. Kelvra does not bundle or install this optional driver.",
         "Kelvra 会在声音服务器上添加两个虚拟设备：Hi-Fi Cable Input（输出）和 Hi-Fi Cable Output（输入）。无需管理员权限，也无需重启。",
         "Kelvra adds two virtual devices to the sound server: Hi-Fi Cable Input (an output) and Hi-Fi Cable Output (an input). No administrator rights or restart are needed."],
        ["打开官方下载页面", "Open official download page", "创建 Hi-Fi Cable", "Create Hi-Fi Cable"],
        ["VB-Audio 官方下载页面", "VB-Audio official download page", "创建后声音设置中列出的两个设备",
         "The two devices as the sound settings list them"],
        ["安装完成后重启 Windows", "Install, then restart Windows", "检测设备，再设置会议软件",
         "Detect the devices, then set up your meeting app"],
        ["1. 打开解压后的文件夹。\n2. 以管理员身份运行 HiFiCableAsioBridgeSetup.exe。\n3. 首次安装选择 Install；如果显示 Remove，请关闭并复用已有驱动。\n4. 保存工作并重启 Windows，然后重新打开 Kelvra。",
         "1. Open the extracted folder.\n2. Run HiFiCableAsioBridgeSetup.exe as administrator.\n3. Choose Install. If you see Remove, close it and reuse the installed driver.\n4. Save your work, restart Windows, then reopen Kelvra.",
         "1. 点击“重新检测已安装设备”。\n2. 在会议软件中把扬声器设为 Hi-Fi Cable Input。\n3. 只需创建一次：Kelvra 每次启动或声音服务器重启时都会自动重新创建。",
         "1. Click “Detect installed devices”.\n2. In your meeting app, set the speaker to Hi-Fi Cable Input.\n3. Create it once: Kelvra creates it again whenever it starts or the sound server restarts."],
        ["Remove 表示已经安装，请关闭安装程序，直接复用已有驱动。",
         "Remove means the driver is already installed. Close the installer and reuse it.",
         "检测通过后，状态显示为“已就绪”。", "After detection the status reads “Ready”."],
        ["Hi-Fi Cable 为 VB-Audio Donationware；专业及企业使用请遵守官方许可要求。",
         "Hi-Fi Cable is VB-Audio donationware. Follow the official licensing terms for professional and enterprise use.",
         "此 Hi-Fi Cable 是 Kelvra 在声音服务器上创建的虚拟设备，不是 VB-Audio 的驱动。",
         "This Hi-Fi Cable is a virtual device Kelvra creates on the sound server, not VB-Audio's driver."],
        ["Hi-Fi Cable 官方安装示意图", "Official Hi-Fi Cable installation illustration", "Hi-Fi Cable 设备示意图",
         "Hi-Fi Cable devices illustration"],
        ["使用 Hi-Fi 线路时，Kelvra 会在每次开始翻译前检查并准备音频格式，无需单独点击“自动配置”。你的设备选择和 Windows 默认设备会保持不变。",
         "When you use the Hi-Fi route, Kelvra checks and prepares its audio format before translation starts. No separate Auto configure step is needed. Your selected devices and Windows defaults are preserved.",
         "使用 Hi-Fi 线路时，Kelvra 会在每次开始翻译前检查并准备音频格式，无需单独点击“自动配置”。你的设备选择和系统默认设备会保持不变。",
         "When you use the Hi-Fi route, Kelvra checks and prepares its audio format before translation starts. No separate Auto configure step is needed. Your selected devices and the system defaults are preserved."],
        ["Windows 音频路由未配置", "Windows audio routes not configured", "虚拟声卡未安装", "Virtual devices missing"],
        ["Windows 音频路由已就绪", "Windows audio routes ready", "虚拟声卡已就绪", "Virtual devices ready"],
        ["双向 Windows 音频路由已就绪", "Two-way Windows audio routes ready", "双向虚拟声卡路由已就绪",
         "Two-way virtual device routes ready"],
        ["Windows 会议软件音频菜单：麦克风已选 CABLE Output，扬声器已选 Hi-Fi Cable Input",
         "Windows meeting audio menu: CABLE Output selected as microphone and Hi-Fi Cable Input as speaker",
         "会议软件音频菜单示意图：麦克风已选 CABLE Output，扬声器已选 Hi-Fi Cable Input",
         "Drawing of a meeting audio menu: CABLE Output selected as microphone and Hi-Fi Cable Input as speaker"],
        ["图中为已安装 Hi-Fi Cable 的 Windows 示例。若使用系统或应用音频捕获，会议软件的扬声器应选择实际耳机。不同软件的菜单布局可能不同。",
         "This Windows example uses Hi-Fi Cable. For system or app audio capture, select your headphones as the meeting speaker instead. Menu layouts may vary.",
         "图中为已创建 Hi-Fi Cable 时的示例。若使用系统或应用音频捕获，会议软件的扬声器应选择实际耳机。不同软件的菜单布局可能不同。",
         "This example uses Hi-Fi Cable. For system or app audio capture, select your headphones as the meeting speaker instead. Menu layouts may vary."],
    ]

    function test_every_row_from_the_singleton() {
        compare(LinuxWording.rows.length, cases.length)
        for (const row of cases) {
            for (let language = 0; language < 2; ++language) {
                const source = row[language]
                if (source === null)
                    continue
                compare(LinuxWording.text(source, false), row[2], source)
                compare(LinuxWording.text(source, true), row[3], source)
                // Left to itself, a text keeps its own language.
                compare(LinuxWording.text(source), row[2 + language], source)
            }
        }
    }

    function test_every_row_through_localize_text() {
        // Translation off: the text comes back in its own language.
        for (const row of cases) {
            for (let language = 0; language < 2; ++language) {
                if (row[language] !== null)
                    compare(RuntimeText.localize_text(row[language]), row[2 + language], row[language])
            }
        }
        // Translation on: in the language asked for, whatever the
        // translator left.
        RuntimeText.backend = identity_translator
        RuntimeText.enabled = true
        for (const english of [false, true]) {
            RuntimeText.english = english
            for (const row of cases) {
                for (let language = 0; language < 2; ++language) {
                    if (row[language] !== null)
                        compare(RuntimeText.localize_text(row[language]), row[english ? 3 : 2], row[language])
                }
            }
        }
    }

    function test_screens_take_static_texts_from_the_singleton() {
        compare(LinuxWording.t("检查 Windows 声音设置", "Check Windows audio settings"), "检查声音设置")
        compare(LinuxWording.pick("打开 Windows 声音设置", "Windows Sound settings", true), "Sound settings")
        Lang.select_language("en")
        compare(LinuxWording.t("安装（需要管理员授权）", "Install (requires admin)"), "Install virtual devices")
        compare(LinuxWording.t("取消", "Cancel"), "Cancel")
    }

    function test_unlisted_texts_stay() {
        for (const text of ["需配置两条独立的 Windows 虚拟线缆", "", "检查 Windows 声音设置 ", "Check windows audio settings"])
            compare(LinuxWording.text(text, true), text)
        compare(RuntimeText.localize_text("需配置两条独立的 Windows 虚拟线缆"), "需配置两条独立的 Windows 虚拟线缆")
    }

    function test_reasons_inside_longer_texts() {
        compare(RuntimeText.localize_text("需要检查: Duplicate driver devices; check Device Manager"),
                "需要检查: Cable module problem; detect again or restart the sound server")
        compare(LinuxWording.text("VB-CABLE 异常：Ambiguous cable endpoints; check Device Manager；请在设备管理器检查，不会覆盖现有驱动", false),
                "VB-CABLE 异常：虚拟声卡模块异常；请重新检测或重启声音服务器；请在设备管理器检查，不会覆盖现有驱动")
    }

    // Errors reach the window after a label, through the run-time table.
    function test_errors_after_a_label() {
        RuntimeText.backend = identity_translator
        RuntimeText.enabled = true
        RuntimeText.english = false
        compare(RuntimeText.localize_text("刷新音频来源失败，保留原选择：Cannot list the sound server's audio devices"),
                "刷新音频来源失败，保留原选择：无法列出声音服务器上的音频设备")
        compare(RuntimeText.localize_text("虚拟声卡安装失败：驱动已安装；请保存工作并重启 Windows 后打开 Kelvra"),
                "虚拟声卡安装失败：虚拟声卡已创建；请重新检测音频设备")
        compare(RuntimeText.localize_text("虚拟声卡安装失败：驱动安装失败（7），请查看系统提示"),
                "虚拟声卡安装失败：驱动安装失败（7），安装程序未说明原因")
        // The setup program's own reason, with its wording here.
        compare(RuntimeText.localize_text("虚拟声卡安装失败：驱动安装失败（3）：Duplicate driver devices; check Device Manager"),
                "虚拟声卡安装失败：驱动安装失败（3）：虚拟声卡模块异常；请重新检测或重启声音服务器")
        RuntimeText.english = true
        compare(LinuxWording.text("Virtual audio installation failed: Audio driver installation failed (signal: 9). Check the Windows prompt.", true),
                "Virtual audio installation failed: Audio driver installation failed (signal: 9). The setup program gave no reason.")
        compare(LinuxWording.text("Hi-Fi Cable sample rates differ (44100 / 48000 Hz); set both ends to stereo 48 kHz in mmsys.cpl", true),
                "Hi-Fi Cable sample rates differ (44100 / 48000 Hz); set both ends to stereo 48 kHz in the sound settings")
        compare(LinuxWording.text("Virtual audio installation failed: Driver installed, but the endpoints are not ready yet; restart Windows, then open Kelvra", true),
                "Virtual audio installation failed: The virtual devices were created but have not appeared yet. Detect again or restart Kelvra.")
    }

    function test_cable_details_inside_a_detection_outcome() {
        compare(LinuxWording.text("检测完成 · 驱动已注册，端点尚未就绪。请重新检测或重启 Windows；仍可使用系统采集。"),
                "检测完成 · 虚拟声卡已加载，设备尚未就绪。请重新检测或重启 Kelvra；仍可使用系统采集。")
        compare(LinuxWording.text("Detection complete · Installed. Windows requires a restart before this driver can be used."),
                "Detection complete · Loaded. The sound server must restart before this device can be used.")
    }

    function test_no_text_here_names_windows_only_things() {
        for (const row of LinuxWording.rows) {
            for (const text of row.to) {
                verify(!text.includes("DPAPI"), text)
                verify(!/restart Windows|重启 Windows/i.test(text), text)
                // Only to say that no administrator is needed.
                verify(!text.replace(/无需管理员(授权|权限)/, "").includes("管理员"), text)
                verify(!text.replace(/no administrator rights/i, "").includes("administrator"), text)
            }
        }
    }
}
