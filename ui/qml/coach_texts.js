.pragma library

// The body of the configuration coach's step. Step 1 names the cables the
// meeting app uses: on Windows the outside virtual cables (two wordings, by
// whether the meeting audio comes back through the meeting bus), elsewhere
// the program's own virtual devices. Steps other than 0 and 1 are the last.
function text(step, english, is_windows, listen_via_meeting_bus) {
    if (step === 0)
        return english
            ? "Choose the microphone you speak into and use headphones for Kelvra's speakers. Headphones keep playback from being captured again, helping avoid echo and repeated translation."
            : "麦克风选择你实际讲话使用的设备，Kelvra 的扬声器建议选择耳机。耳机能避免播放的声音被麦克风再次收录，减少回声和重复翻译。"
    if (step === 1 && is_windows && listen_via_meeting_bus)
        return english
            ? "In the meeting app, use CABLE Output as the microphone to send your translated voice. Use Hi-Fi Cable Input as its speaker to send the original meeting audio into Kelvra; you hear the translation through your selected headphones."
            : "会议软件的麦克风选择 CABLE Output，把你的译声发送给对方；扬声器选择 Hi-Fi Cable Input，把会议原声送进 Kelvra，再由你选择的耳机播放译声。"
    if (step === 1 && is_windows)
        return english
            ? "In the meeting app, use CABLE Output as the microphone so others hear your translated voice. Use your headphones as its speaker. Kelvra captures the original audio from your selected meeting app or system source."
            : "会议软件的麦克风选择 CABLE Output，让对方听到你的译声；扬声器选择耳机。Kelvra 会从你选定的会议应用或系统声音中获取对方原声。"
    if (step === 1)
        return english
            ? "In the meeting app, use KelvraVirtualMic as the microphone to send your translated voice, and KelvraMeetingBus as the speaker to feed the original audio into Kelvra. Kelvra plays the translation through your selected headphones."
            : "会议软件的麦克风选择 KelvraVirtualMic，把你的译声送给对方；扬声器选择 KelvraMeetingBus，把对方原声送进 Kelvra，再从你选择的耳机播放译声。"
    return english
        ? "Monitoring lets you hear the translated voice being sent to the meeting. Enable it when you want to check the result and adjust its volume here. Turning it off only mutes your local preview; the meeting still receives the translation. Use headphones."
        : "耳返让你在耳机中预听正在发给会议的译声。需要确认效果时开启，并在这里调整音量；关闭耳返只关闭本机预听，不影响对方收到翻译。建议始终使用耳机。"
}
