import QtQuick

// Without the provider's API key the voice manager lists only what this
// computer has saved; this line says so. The host gives the width, the
// text wraps to it and never elides.
BodyText {
    objectName: "LocalVoicesNotice"
    height: implicitHeight
    text: Tr.t("当前仅显示本机音色；使用服务时请在翻译设置中配置 API key。",
               "Only locally saved voices are shown. Configure the service API key before using translation.")
    color: Theme.warning_text
    wrapMode: Text.WordWrap
}
