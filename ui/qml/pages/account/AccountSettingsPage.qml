import QtQuick
import QtQuick.Controls as Controls
import Kelvra.Ui
import "key_file_path.js" as KeyFilePath

// The settings window's account page: the account view (page 3) or the
// usage view (page 4) as one scrolling column of rows, each present only
// while its condition holds. The settings window feeds every value in and
// answers every request; the rows read both through this account_page.
Item {
    id: account_page

    property bool usage_view: false
    property bool signed_in: false
    // A sign-in, Google link or SMS step waits.
    property bool account_busy: false
    property string account_name
    property string account_user_id
    // The id as the service sent it, for the copy action.
    property string account_user_id_copy
    property string sign_in_methods_text
    property bool google_linked: false
    property bool phone_linked: false
    property bool managed_access: true
    // A meeting or venue session runs.
    property bool session_running: false
    property bool balance_insufficient: false
    property string balance_detail_text
    property string available_balance_text
    property string account_message
    // What the keyring does with the user key: 1 waiting, 2 locked, 3 the key
    // kept in a file, 4 kept in a file where a new default keyring could hold
    // it, 5 locked while its prompt has not answered.
    property int keyring_state: 0
    property string keyring_message
    // The card whose button asked the keyring ("Ask again" on the locked
    // one, "Keep the key…" on the key file's): while the keyring is asked
    // that card stays, its button reading "Asking…", so the focus stays on
    // it; declined, the same card comes back under the same button.
    property string keyring_asked_by
    readonly property bool keyring_asked: keyring_asked_by !== ""
    readonly property bool keyring_asking: keyring_asked && keyring_state === 1
    onKeyring_stateChanged: {
        if (keyring_state !== 1)
            keyring_asked_by = ""
    }
    function ask_keyring(card) {
        if (keyring_asking)
            return
        keyring_asked_by = card
        if (card === "keep")
            keyring_keep_requested()
        else
            keyring_unlock_requested()
    }
    property string recharge_url
    property var latest_records: null
    property bool is_windows: false

    signal sign_in_requested()
    signal google_link_requested()
    signal phone_link_requested()
    signal top_up_requested()
    signal service_mode_change_requested(bool managed)
    signal usage_view_requested()
    signal services_configure_requested()
    signal copy_requested(string text)
    signal recharge_reopen_requested()
    signal usage_page_requested()
    signal sign_out_requested()
    signal keyring_unlock_requested()
    signal keyring_keep_requested()

    readonly property bool has_records: latest_records !== null && latest_records !== undefined
        && latest_records.count > 0
    readonly property bool signed_in_account_view: signed_in && !usage_view
    // The rows' own heights plus the bottom padding.
    readonly property real column_height: column.implicitHeight + 24
    readonly property real content_height: Math.max(height, column_height)
    // Both hold from creation on, so a page that starts overflowing is
    // narrowed at once and no row runs under the bar.
    readonly property bool scroll_bar_shown: content_height > height
    readonly property bool scroll_bar_space: content_height > height
    readonly property real content_width: width - (is_windows && scroll_bar_space ? 15 : 0)
    // The column's preferred height, for whoever sizes by the account page.
    readonly property real reported_height: column_height

    objectName: "AccountSettingsPage"

    KeepFocusInView {
        flickable: viewport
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
            policy: Platform.is_windows ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
        }

        Column {
            id: column
            objectName: "account_page_column"
            width: account_page.content_width

            PageRow { name: "account_header"; shown: !account_page.usage_view
                component_: AccountHeader { page: account_page } }
            // The state read here, not through `keyring_asking`: a change
            // could drop the card for a moment and rebuild it.
            PageRow { name: "keyring_locked_card"; shown: !account_page.usage_view
                && (account_page.keyring_state === 2 || account_page.keyring_state === 5
                    || account_page.keyring_asked_by === "unlock" && account_page.keyring_state === 1)
                component_: AccountCard {
                    title: Tr.t("系统钥匙串", "System keyring")
                    description: KeyFilePath.unbroken(account_page.keyring_message)
                    action_text: account_page.keyring_asking ? Tr.t("正在请求解锁…", "Asking…")
                                                             : Tr.t("再次请求解锁", "Ask again")
                    action_width: 112
                    action_variant: "secondary"
                    onActivated: account_page.ask_keyring("unlock")
                } }
            PageRow { name: "keyring_key_file_card"; shown: !account_page.usage_view
                && (account_page.keyring_state === 4 || account_page.keyring_asked_by === "keep" && account_page.keyring_state === 1)
                component_: AccountCard {
                    title: Tr.t("系统钥匙串", "System keyring")
                    description: KeyFilePath.unbroken(account_page.keyring_message)
                    action_text: account_page.keyring_asking ? Tr.t("正在请求…", "Asking…")
                                                             : keep_label.text
                    // As wide as the longer label with the buttons' 16 px
                    // each side, so "Asking…" does not move it.
                    action_width: Math.ceil(keep_label.text_width) + 32
                    action_variant: "secondary"
                    onActivated: account_page.ask_keyring("keep")
                    LabelMeasure {
                        id: keep_label
                        text: Tr.t("将密钥保存到系统钥匙串", "Keep the key in the system keyring")
                    }
                } }
            PageRow { name: "keyring_note"; shown: !account_page.usage_view && !account_page.keyring_asking
                && (account_page.keyring_state === 1 || account_page.keyring_state === 3)
                component_: NoteText { text: KeyFilePath.unbroken(account_page.keyring_message); topPadding: 8; bottomPadding: 12 } }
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
                component_: ApiUsageRecordList { records: account_page.latest_records } }
            PageRow { name: "usage_footnote"; shown: account_page.usage_view
                component_: NoteText { text: Tr.t("最多显示最近 100 条记录。展开查看输入、输出及音频／文本 Token；不将分类明细与总量重复相加。",
                                                  "Up to 100 recent records. Expand for input, output and audio / text Tokens; breakdowns are not added to totals again.") } }
            PageRow { name: "managed_usage_heading"; shown: account_page.usage_view
                component_: SectionLabel { text: Tr.t("托管服务用量", "Managed service usage") } }
            PageRow { name: "managed_usage_card"; shown: account_page.usage_view
                component_: ManagedUsageCard { page: account_page } }
            PageRow { name: "recharge_link_dialog"; shown: account_page.recharge_url !== ""
                component_: RechargeLinkDialog { page: account_page } }
            PageRow { name: "account_message_line"; shown: account_page.account_message !== ""
                component_: NoteText { text: account_page.account_message } }
        }
    }

    PageScrollBar {
        objectName: "account_page_scroll_bar"
        viewport: viewport
        shown: Platform.is_windows && account_page.scroll_bar_shown
        x: account_page.width - 15
        height: account_page.height
        content_height: account_page.content_height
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
