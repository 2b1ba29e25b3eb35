import QtQuick
import QtQuick.Controls as Controls

// The settings window's account page: the account view (page 3) or the
// usage view (page 4) as one scrolling column of rows, each present only
// while its condition holds. Every value comes from the window and every
// action goes back to it; the rows read both through this account_page.
Item {
    id: account_page

    required property MainRoot win

    readonly property bool usage_view: win.settings_page === 4
    readonly property bool signed_in: win.signed_in
    readonly property bool account_action_pending: win.browser_sign_in_pending || win.google_link_pending
        || win.sms_pending
    readonly property bool translation_active: win.translation_running || win.venue_running
    readonly property bool google_linked: win.google_linked
    readonly property bool phone_linked: win.phone_linked
    readonly property bool managed_access: win.managed_access
    readonly property bool balance_insufficient: win.balance_insufficient
    readonly property bool is_windows: win.is_windows
    readonly property string account_name: win.account_name
    readonly property string user_id: win.account_user_id
    readonly property string sign_in_methods: win.sign_in_methods_text
    readonly property string recharge_link: win.recharge_url
    readonly property string message_text: win.account_message_localized
    readonly property string balance_detail: win.balance_detail_localized
    readonly property string available_balance: win.available_balance_localized
    readonly property var records: win.latest_records
    readonly property bool has_records: records !== null && records !== undefined && records.count > 0

    readonly property bool signed_in_account_view: signed_in && !usage_view
    // The rows' own heights plus the bottom padding.
    readonly property real column_height: column.implicitHeight + 24
    readonly property real content_height: Math.max(height, column_height)
    readonly property bool overflow: content_height > height
    // Narrowed from the start too, so no row runs under the overlay bar.
    readonly property real scroll_allowance: is_windows && overflow ? 15 : 0
    readonly property real content_width: width - scroll_allowance
    // The column's preferred height, for whoever sizes by the account page.
    readonly property real reported_height: column_height

    objectName: "AccountSettingsPage"

    function request_sign_in() {
        win.sign_in_dialog_mode = 0
        win.sign_in_dialog_open = true
        win.prepare_sign_in()
    }
    function link_google() {
        win.link_google_account()
    }
    function link_phone() {
        win.open_phone_link()
    }
    function top_up() {
        win.open_recharge()
        win.sync_account()
    }
    function view_usage() {
        win.settings_page = 4
        win.settings_open = true
        if (win.signed_in)
            win.sync_account()
    }
    function sign_out_account() {
        win.request_sign_out()
    }
    function change_service_mode(managed) {
        win.change_billing_mode(managed)
    }
    function configure_services() {
        win.settings_page = 0
    }
    function copy_text(text) {
        win.copy_to_clipboard(text)
    }
    function reopen_recharge_link() {
        win.reopen_recharge_page()
    }
    function open_usage_page() {
        win.open_usage_page()
    }

    Flickable {
        id: viewport
        objectName: "account_page_viewport"
        anchors.fill: parent
        contentWidth: account_page.content_width
        contentHeight: account_page.content_height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar {
            policy: account_page.is_windows ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
        }

        Column {
            id: column
            objectName: "account_page_column"
            width: account_page.content_width

            PageRow { name: "account_header"; shown: !account_page.usage_view
                component_: AccountHeader { page: account_page } }
            PageRow { name: "sign_in_state_card"; shown: !account_page.signed_in
                component_: SignInStateCard { page: account_page } }
            PageRow { name: "sign_in_methods_heading"; shown: account_page.signed_in_account_view
                component_: SectionLabel { text: Tr.t("登录方式", "Sign-in methods") } }
            PageRow { name: "google_sign_in_method_card"; shown: account_page.signed_in_account_view
                component_: GoogleSignInMethodCard { page: account_page } }
            PageRow { name: "phone_sign_in_method_card"; shown: account_page.signed_in_account_view
                component_: PhoneSignInMethodCard { page: account_page } }
            PageRow { name: "balance_heading"; shown: account_page.signed_in_account_view
                component_: SectionLabel { text: Tr.t("账户余额", "Balance") } }
            PageRow { name: "balance_card"; shown: account_page.signed_in_account_view
                component_: BalanceCard { page: account_page } }
            PageRow { name: "service_mode_heading"; shown: account_page.signed_in_account_view
                component_: SectionLabel { text: Tr.t("服务方式", "Service mode") } }
            PageRow { name: "service_mode_card"; shown: account_page.signed_in_account_view
                component_: ServiceModeCard { page: account_page } }
            PageRow { name: "api_usage_card"; shown: account_page.signed_in_account_view
                component_: ApiUsageCard { page: account_page } }
            PageRow { name: "services_and_keys_card"; shown: account_page.signed_in_account_view && !account_page.managed_access
                component_: ServicesAndKeysCard { page: account_page } }
            PageRow { name: "account_info_heading"; shown: account_page.signed_in_account_view
                component_: SectionLabel { text: Tr.t("账号信息", "Account information") } }
            PageRow { name: "account_info_card"; shown: account_page.signed_in_account_view
                component_: AccountInfoCard { page: account_page } }
            PageRow { name: "sign_out_card"; shown: account_page.signed_in_account_view
                component_: SignOutCard { page: account_page } }
            PageRow { name: "personal_usage_heading"; shown: account_page.usage_view
                component_: SectionLabel { first: true; text: Tr.t("自带 API · Token 用量", "Personal API · Token usage") } }
            PageRow { name: "usage_note"; shown: account_page.usage_view
                component_: NoteText { text: Tr.t("仅保存这台电脑的 API 调用记录，费用由模型服务商收取。每次会话按模型及我说／我听分别汇总，重连不重复显示。",
                                                  "API usage from this computer only, billed by your provider. Each session is grouped by model and Speak / Listen, with reconnects combined.") } }
            PageRow { name: "usage_spacer"; shown: account_page.usage_view
                component_: Item { height: 16 } }
            PageRow { name: "api_usage_empty_state"; shown: account_page.usage_view && !account_page.has_records
                component_: ApiUsageEmptyState {} }
            PageRow { name: "api_usage_record_list"; shown: account_page.usage_view
                component_: ApiUsageRecordList { records: account_page.records } }
            PageRow { name: "usage_footnote"; shown: account_page.usage_view
                component_: NoteText { text: Tr.t("最多显示最近 100 条记录。展开查看输入、输出及音频／文本 Token；不将分类明细与总量重复相加。",
                                                  "Up to 100 recent records. Expand for input, output and audio / text Tokens; breakdowns are not added to totals again.") } }
            PageRow { name: "managed_usage_heading"; shown: account_page.usage_view
                component_: SectionLabel { text: Tr.t("托管服务用量", "Managed service usage") } }
            PageRow { name: "managed_usage_card"; shown: account_page.usage_view
                component_: ManagedUsageCard { page: account_page } }
            PageRow { name: "recharge_link_dialog"; shown: account_page.recharge_link !== ""
                component_: RechargeLinkDialog { page: account_page } }
            PageRow { name: "account_message_line"; shown: account_page.message_text !== ""
                component_: NoteText { text: account_page.message_text } }
        }
    }

    Loader {
        objectName: "account_page_scroll_bar"
        active: account_page.is_windows && account_page.overflow
        x: account_page.width - 15
        width: 15
        height: account_page.height
        sourceComponent: ScrollBar {
            maximum: Math.max(account_page.content_height - account_page.height, 0)
            visible_size: account_page.height
            value: -viewport.contentY
            // The bar's own moves replace the binding; put it back so the
            // thumb follows the content again.
            onScrolled: {
                viewport.contentY = -value
                value = Qt.binding(() => -viewport.contentY)
            }
        }
    }

    // One conditional row: inset 28 on both sides, as tall as its content,
    // no space while absent.
    component PageRow: Loader {
        property string name
        property bool shown
        property Component component_
        objectName: name
        active: shown
        // An emptied loader keeps its last height; hidden, the column skips it.
        visible: active
        x: 28
        width: account_page.content_width - 56
        sourceComponent: component_
    }
    component NoteText: BodyText {
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
}
