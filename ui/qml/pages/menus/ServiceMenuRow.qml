import QtQuick
import "service_index.js" as ServiceIndex

// One service of the service menu: its short name, and the model with how
// it is reached, or "Coming soon" for a service that cannot be chosen yet.
OptionRow {
    id: service_row

    required property MainRoot win
    required property int service

    readonly property bool available: win.service_available[service] === true
    readonly property var short_names: ServiceIndex.names
    readonly property var model_names: ServiceIndex.model_names

    function named(table) {
        const entry = table[service]
        return entry ? Tr.t(entry[0], entry[1]) : ""
    }

    function access_text() {
        if (win.managed_access)
            return Tr.t("Kelvra 服务", "Kelvra service")
        return win.api_key_rows[service] === true ? Tr.t("密钥已配置", "Key configured")
                                                   : Tr.t("未配置密钥", "No key")
    }

    objectName: "service_row_" + service
    title: named(short_names)
    subtitle: available ? named(model_names) + " · " + access_text() : Tr.t("即将上架", "Coming soon")
    enabled: available
    selected: available && service === (win.service_menu_on_venue ? win.venue_provider_index : win.service_index)
    highlighted: available && service === win.service_menu_highlight
    onClicked: win.select_service(service)
}
