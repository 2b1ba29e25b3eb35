pragma Singleton
import QtQuick

// Texts that the detection, the driver setup and the controller word for a
// Windows machine (protected key storage, administrator prompts, Device
// Manager, restarting Windows), with the wording that is true here: the
// virtual devices are modules of the sound server. The window shows every
// listed text, in either language, in its form here.
QtObject {
    id: wording

    // `from`: the texts as written elsewhere, Chinese and English (null
    // where one form does not exist); `to`: Chinese and English here.
    // `within`: the text also appears inside longer texts (a reason after
    // a label) and is replaced there.
    readonly property var rows: [
        {
            from: ["在此保存的密钥由 Windows DPAPI 加密，不会写入 settings.toml。",
                   "Keys saved here are encrypted with Windows DPAPI, never written to settings.toml."],
            to: ["在此保存的密钥加密存入凭据文件，其密钥在系统钥匙串中（没有钥匙串时在私有密钥文件中），不会写入 settings.toml。",
                 "Keys saved here are encrypted in the credentials file; its key is in the system keyring (or a private key file where there is none), never in settings.toml."]
        },
        {
            from: ["在此保存的密钥由 Windows DPAPI 加密并绑定当前用户",
                   "Keys saved here are encrypted with Windows DPAPI and bound to this user"],
            to: ["在此保存的密钥加密存入凭据文件，其密钥在系统钥匙串中（没有钥匙串时在私有密钥文件中）",
                 "Keys saved here are encrypted in the credentials file; its key is in the system keyring (or a private key file where there is none)"]
        },
        {
            from: ["安装（需要管理员授权）", "Install (requires admin)"],
            to: ["安装虚拟声卡", "Install virtual devices"]
        },
        {
            from: ["Windows 安装包已包含 VB-CABLE；授权安装后自动配置。会议麦克风选择 CABLE Output，对方声音选择会议应用。",
                   "The Windows installer includes VB-CABLE and configures it after authorization. Select CABLE Output as the meeting microphone and select the meeting app as the incoming source."],
            to: ["Kelvra 已包含 VB-CABLE 虚拟声卡，安装后自动配置，无需管理员授权。会议麦克风选择 CABLE Output，对方声音选择会议应用。",
                 "Kelvra includes the VB-CABLE virtual devices and configures them after installing; no administrator rights needed. Select CABLE Output as the meeting microphone and select the meeting app as the incoming source."]
        },
        {
            from: ["Windows 将请求管理员授权，安装随 Kelvra 提供的 VB-CABLE。系统可能要求重启；不会自动重启电脑。",
                   "Windows will ask for administrator authorization to install the included VB-CABLE. A restart may be required; Kelvra will not restart your PC automatically."],
            to: ["Kelvra 将在声音服务器上创建随附的虚拟麦克风，无需管理员授权，也无需重启。只需安装一次：之后 Kelvra 每次启动或声音服务器重启时都会自动重新创建。",
                 "Kelvra creates the included virtual microphone on the sound server; no administrator rights or restart needed. Install it once: Kelvra creates it again whenever it starts or the sound server restarts."]
        },
        {
            from: ["安装 Windows 音频组件", "Install Windows audio component"],
            to: ["安装 Kelvra 虚拟声卡", "Install Kelvra virtual devices"]
        },
        {
            from: ["VB-CABLE 由 VB-Audio 提供，采用 donationware 许可。详情与捐赠：https://vb-audio.com/Cable。",
                   "VB-CABLE is donationware by VB-Audio. Information and donations: https://vb-audio.com/Cable."],
            to: ["只在声音服务器上加载 Kelvra 的虚拟声卡模块，不改动网络或其他音频设备。",
                 "Only Kelvra's virtual device modules are loaded on the sound server; network and other audio devices are untouched."]
        },
        {
            from: ["请在 Windows 管理员授权窗口中确认。安装完成后将自动连接音频设备。",
                   "Confirm the Windows administrator prompt. Audio devices will connect automatically after installation."],
            to: ["正在声音服务器上创建虚拟声卡，完成后将自动连接音频设备。",
                 "Creating the virtual devices on the sound server; audio devices then connect automatically."]
        },
        {
            from: ["驱动已安装；请保存工作并重启 Windows 后打开 Kelvra",
                   "Driver installed; save your work and restart Windows, then open Kelvra"],
            to: ["虚拟声卡已创建；请重新检测音频设备", "The virtual devices were created. Detect the audio devices again."],
            within: true
        },
        {
            from: ["驱动已安装，但端点尚未就绪；请重启 Windows 后打开 Kelvra",
                   "Driver installed, but the endpoints are not ready yet; restart Windows, then open Kelvra"],
            to: ["虚拟声卡已创建，但设备尚未出现；请重新检测或重启 Kelvra",
                 "The virtual devices were created but have not appeared yet. Detect again or restart Kelvra."],
            within: true
        },
        // A failed setup program shows the reason it gave after the exit
        // status; this is the failure that came without one.
        {
            from: ["，请查看系统提示", ". Check the Windows prompt."],
            to: ["，安装程序未说明原因", ". The setup program gave no reason."],
            within: true
        },
        {
            from: ["当前开发目录没有驱动安装组件，请使用完整 Kelvra 安装包",
                   "This development folder has no driver installer; use the full Kelvra installer"],
            to: ["找不到虚拟声卡安装程序 kelvra-driver-setup：它应在 Kelvra 旁边，安装后在 libexec/kelvra 中；请重新安装 Kelvra",
                 "The virtual device setup program kelvra-driver-setup is missing: it belongs beside Kelvra, or in libexec/kelvra once installed. Install Kelvra again."],
            within: true
        },
        {
            from: ["VB-CABLE 已注册但端点尚未就绪，请重新检测或重启 Windows；不会重复安装", null],
            to: ["虚拟声卡已创建，但设备尚未出现；请重新检测或重启 Kelvra",
                 "The virtual devices were created but have not appeared yet. Detect again or restart Kelvra."],
            within: true
        },
        {
            from: ["驱动已注册，端点尚未就绪。请重新检测或重启 Windows；仍可使用系统采集。",
                   "Registered, endpoints not ready. Detect again or restart Windows; system capture remains available."],
            to: ["虚拟声卡已加载，设备尚未就绪。请重新检测或重启 Kelvra；仍可使用系统采集。",
                 "Loaded, devices not ready. Detect again or restart Kelvra; system capture remains available."],
            within: true
        },
        // The driver's and the cable's detail for a restart; a detection's
        // outcome quotes the cable's.
        {
            from: ["已安装，Windows 提示需要重启后才能使用此驱动。请保存工作并重启电脑。",
                   "Installed. Windows requires a restart before this driver can be used."],
            to: ["已加载，声音服务器需要重启后才能使用此设备。请重新检测或重启声音服务器。",
                 "Loaded. The sound server must restart before this device can be used."],
            within: true
        },
        // The virtual devices section's note on the cables' terms: here the
        // cables are the sound server's, not the vendor's drivers.
        {
            from: ["VB-CABLE 与 Hi-Fi Cable 为 VB-Audio Donationware；专业及企业使用请根据官方许可要求购买相应许可证。",
                   "VB-CABLE and Hi-Fi Cable are VB-Audio donationware. Follow the official licensing terms for professional and enterprise use."],
            to: ["此处的 VB-CABLE 与 Hi-Fi Cable 是 Kelvra 在声音服务器上创建的虚拟设备，不是 VB-Audio 的驱动。",
                 "VB-CABLE and Hi-Fi Cable here are virtual devices Kelvra creates on the sound server, not VB-Audio's drivers."]
        },
        {
            from: [null, "Duplicate driver devices; check Device Manager"],
            to: ["虚拟声卡模块异常；请重新检测或重启声音服务器", "Cable module problem; detect again or restart the sound server"],
            within: true
        },
        {
            from: [null, "Driver is not started; check Device Manager and restart Windows"],
            to: ["虚拟声卡模块异常；请重新检测或重启声音服务器", "Cable module problem; detect again or restart the sound server"],
            within: true
        },
        {
            from: [null, "Ambiguous cable endpoints; check Device Manager"],
            to: ["虚拟声卡模块异常；请重新检测或重启声音服务器", "Cable module problem; detect again or restart the sound server"],
            within: true
        },
        {
            from: [null, "Existing VB-CABLE device is not healthy; check Device Manager or restart Windows. No driver was replaced."],
            to: ["虚拟声卡模块异常；请重新检测或重启声音服务器", "Cable module problem; detect again or restart the sound server"],
            within: true
        },
        // Cable, route and capture errors: English only where they are made,
        // shown after a label ("刷新音频来源失败，保留原选择：…").
        {
            from: [null, "Cannot list the sound server's audio devices"],
            to: ["无法列出声音服务器上的音频设备", "Cannot list the sound server's audio devices"],
            within: true
        },
        {
            from: [null, "; set both ends to stereo 48 kHz in mmsys.cpl"],
            to: ["；请在声音设置中把两端都设为立体声 48 kHz", "; set both ends to stereo 48 kHz in the sound settings"],
            within: true
        },
        {
            from: [null, "Windows Speak cable is not configured"],
            to: ["虚拟麦克风线路未配置", "The Speak cable is not configured"],
            within: true
        },
        {
            from: [null, "Windows Listen cable is not configured"],
            to: ["会议声音线路未配置", "The Listen cable is not configured"],
            within: true
        },
        {
            from: [null, "Windows process identity is missing; refresh the list"],
            to: ["缺少该程序的进程信息；请刷新列表", "The program's process information is missing; refresh the list"],
            within: true
        },
        {
            from: ["请在 Windows 隐私设置中允许桌面应用访问麦克风，以翻译你说的话。",
                   "Allow desktop apps to access the microphone in Windows privacy settings to translate your speech."],
            to: ["请在声音设置中确认 Kelvra 正在使用你的麦克风，以翻译你说的话。",
                 "Check in the sound settings that Kelvra uses your microphone, to translate your speech."]
        },
        {
            from: ["权限状态请在系统设置中确认；此页面不会自动检测授权结果。",
                   "Confirm permissions in System Settings; this page does not automatically detect authorization."],
            to: ["这里的桌面不需要单独授权麦克风；若看不到设备，请在声音设置中检查输入设备是否启用。",
                 "This desktop needs no separate microphone permission; if a device is missing, check that it is enabled in your sound settings."]
        },
        {
            from: ["Windows 系统或应用音频使用环回采集，不需要麦克风权限。",
                   "Windows system or per-app audio uses loopback capture and does not require microphone permission."],
            to: ["系统或应用音频从声音服务器的监听流采集，不需要麦克风权限。",
                 "System or per-app audio is captured from the sound server's monitor streams and does not require microphone permission."]
        },
        {
            from: ["请在 Windows 设置中允许桌面应用访问麦克风",
                   "Allow desktop apps to access the microphone in Windows Settings"],
            to: ["无法打开声音设置；请安装 pavucontrol", "Cannot open the sound settings; install pavucontrol"]
        },
        {
            from: ["检查 Windows 声音设置", "Check Windows audio settings"],
            to: ["检查声音设置", "Check sound settings"]
        },
        {
            from: ["打开 Windows 声音设置", "Windows Sound settings"],
            to: ["打开声音设置", "Sound settings"]
        },
        {
            from: ["音频准备失败，请在音频设备设置中重新检测 Hi-Fi Cable，或检查 Windows 声音设置后重试。",
                   "Audio preparation failed. Re-detect Hi-Fi Cable under Audio devices, or check Windows Sound settings, then retry."],
            to: ["音频准备失败，请在音频设备设置中重新检测 Hi-Fi Cable，或检查声音设置后重试。",
                 "Audio preparation failed. Re-detect Hi-Fi Cable under Audio devices, or check the sound settings, then retry."]
        },
        // The Hi-Fi Cable guide: the cable is created on the sound server,
        // nothing is downloaded, installed or restarted.
        {
            from: ["1 · 官网下载", "1 · Download"],
            to: ["1 · 创建", "1 · Create"]
        },
        {
            from: ["2 · 安装并重启", "2 · Install and restart"],
            to: ["2 · 检测", "2 · Detect"]
        },
        {
            from: ["从 VB-Audio 官网下载", "Download from VB-Audio"],
            to: ["在本机创建 Hi-Fi Cable", "Create Hi-Fi Cable on this computer"]
        },
        {
            from: ["从官网 Hi-Fi Cable & ASIO Bridge 区域下载 Windows ZIP 并解压。Kelvra 不会捆绑或自动安装这个可选驱动。",
                   "Download and extract the Windows ZIP from the Hi-Fi Cable & ASIO Bridge section. Kelvra does not bundle or install this optional driver."],
            to: ["Kelvra 会在声音服务器上添加两个虚拟设备：Hi-Fi Cable Input（输出）和 Hi-Fi Cable Output（输入）。无需管理员权限，也无需重启。",
                 "Kelvra adds two virtual devices to the sound server: Hi-Fi Cable Input (an output) and Hi-Fi Cable Output (an input). No administrator rights or restart are needed."]
        },
        {
            from: ["打开官方下载页面", "Open official download page"],
            to: ["创建 Hi-Fi Cable", "Create Hi-Fi Cable"]
        },
        {
            from: ["VB-Audio 官方下载页面", "VB-Audio official download page"],
            to: ["创建后声音设置中列出的两个设备", "The two devices as the sound settings list them"]
        },
        {
            from: ["安装完成后重启 Windows", "Install, then restart Windows"],
            to: ["检测设备，再设置会议软件", "Detect the devices, then set up your meeting app"]
        },
        {
            from: ["1. 打开解压后的文件夹。\n2. 以管理员身份运行 HiFiCableAsioBridgeSetup.exe。\n3. 首次安装选择 Install；如果显示 Remove，请关闭并复用已有驱动。\n4. 保存工作并重启 Windows，然后重新打开 Kelvra。",
                   "1. Open the extracted folder.\n2. Run HiFiCableAsioBridgeSetup.exe as administrator.\n3. Choose Install. If you see Remove, close it and reuse the installed driver.\n4. Save your work, restart Windows, then reopen Kelvra."],
            to: ["1. 点击“重新检测已安装设备”。\n2. 在会议软件中把扬声器设为 Hi-Fi Cable Input。\n3. 只需创建一次：Kelvra 每次启动或声音服务器重启时都会自动重新创建。",
                 "1. Click “Detect installed devices”.\n2. In your meeting app, set the speaker to Hi-Fi Cable Input.\n3. Create it once: Kelvra creates it again whenever it starts or the sound server restarts."]
        },
        {
            from: ["Remove 表示已经安装，请关闭安装程序，直接复用已有驱动。",
                   "Remove means the driver is already installed. Close the installer and reuse it."],
            to: ["检测通过后，状态显示为“已就绪”。", "After detection the status reads “Ready”."]
        },
        {
            from: ["Hi-Fi Cable 为 VB-Audio Donationware；专业及企业使用请遵守官方许可要求。",
                   "Hi-Fi Cable is VB-Audio donationware. Follow the official licensing terms for professional and enterprise use."],
            to: ["此 Hi-Fi Cable 是 Kelvra 在声音服务器上创建的虚拟设备，不是 VB-Audio 的驱动。",
                 "This Hi-Fi Cable is a virtual device Kelvra creates on the sound server, not VB-Audio's driver."]
        },
        {
            from: ["Hi-Fi Cable 官方安装示意图", "Official Hi-Fi Cable installation illustration"],
            to: ["Hi-Fi Cable 设备示意图", "Hi-Fi Cable devices illustration"]
        },
        {
            from: ["使用 Hi-Fi 线路时，Kelvra 会在每次开始翻译前检查并准备音频格式，无需单独点击“自动配置”。你的设备选择和 Windows 默认设备会保持不变。",
                   "When you use the Hi-Fi route, Kelvra checks and prepares its audio format before translation starts. No separate Auto configure step is needed. Your selected devices and Windows defaults are preserved."],
            to: ["使用 Hi-Fi 线路时，Kelvra 会在每次开始翻译前检查并准备音频格式，无需单独点击“自动配置”。你的设备选择和系统默认设备会保持不变。",
                 "When you use the Hi-Fi route, Kelvra checks and prepares its audio format before translation starts. No separate Auto configure step is needed. Your selected devices and the system defaults are preserved."]
        },
        {
            from: ["Windows 音频路由未配置", "Windows audio routes not configured"],
            to: ["虚拟声卡未安装", "Virtual devices missing"]
        },
        {
            from: ["Windows 音频路由已就绪", "Windows audio routes ready"],
            to: ["虚拟声卡已就绪", "Virtual devices ready"]
        },
        {
            from: ["双向 Windows 音频路由已就绪", "Two-way Windows audio routes ready"],
            to: ["双向虚拟声卡路由已就绪", "Two-way virtual device routes ready"]
        },
        // The meeting app example: the picture is a drawing of a generic
        // menu, and the cables are the sound server's.
        {
            from: ["Windows 会议软件音频菜单：麦克风已选 CABLE Output，扬声器已选 Hi-Fi Cable Input",
                   "Windows meeting audio menu: CABLE Output selected as microphone and Hi-Fi Cable Input as speaker"],
            to: ["会议软件音频菜单示意图：麦克风已选 CABLE Output，扬声器已选 Hi-Fi Cable Input",
                 "Drawing of a meeting audio menu: CABLE Output selected as microphone and Hi-Fi Cable Input as speaker"]
        },
        {
            from: ["图中为已安装 Hi-Fi Cable 的 Windows 示例。若使用系统或应用音频捕获，会议软件的扬声器应选择实际耳机。不同软件的菜单布局可能不同。",
                   "This Windows example uses Hi-Fi Cable. For system or app audio capture, select your headphones as the meeting speaker instead. Menu layouts may vary."],
            to: ["图中为已创建 Hi-Fi Cable 时的示例。若使用系统或应用音频捕获，会议软件的扬声器应选择实际耳机。不同软件的菜单布局可能不同。",
                 "This example uses Hi-Fi Cable. For system or app audio capture, select your headphones as the meeting speaker instead. Menu layouts may vary."]
        }
    ]

    // Listed text -> { row, english }: the row and the language it is in.
    readonly property var by_text: {
        const table = new Map()
        for (const row of rows) {
            for (let language = 0; language < 2; ++language) {
                if (row.from[language] !== null)
                    table.set(row.from[language], { row: row, english: language === 1 })
            }
        }
        return table
    }

    // `text` in its wording here, in English when `english` is true, in
    // Chinese when false, and in the language it is written in when
    // `english` is left out. Unlisted texts come back unchanged.
    function text(source, english) {
        if (typeof source !== "string" || source === "")
            return source
        const hit = by_text.get(source)
        if (hit !== undefined)
            return hit.row.to[wanted(english, hit.english) ? 1 : 0]
        let result = source
        for (const row of rows) {
            if (!row.within)
                continue
            for (let language = 0; language < 2; ++language) {
                const from = row.from[language]
                if (from !== null && result.includes(from))
                    result = result.split(from).join(row.to[wanted(english, language === 1) ? 1 : 0])
            }
        }
        return result
    }

    // A fixed text of a screen, picked by the translation language (Tr.t),
    // in its wording here.
    function t(zh, en) {
        return text(Tr.t(zh, en))
    }

    // A fixed text of a screen, picked by the interface language flag, in
    // its wording here.
    function pick(zh, en, english) {
        return text(Tr.pick(zh, en, english), english)
    }

    function wanted(english, written_in_english) {
        return english === undefined ? written_in_english : english
    }
}
