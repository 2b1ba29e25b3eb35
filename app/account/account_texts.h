/*
 * Compile-time strings used as user texts; being inline, each has one definition however many
 * sources include this header.
 */
#pragma once

// The fixed texts of the account client, shown to the user word for word.

namespace kelvra::app::account::texts {

inline constexpr const char* state_unavailable = "账户状态不可用";
inline constexpr const char* sign_in_first = "请先登录 Kelvra";
inline constexpr const char* cannot_clear_session = "无法清除安全存储中的登录状态，请重试退出登录";
inline constexpr const char* token_store_corrupt = "账户令牌存储损坏";
inline constexpr const char* account_switched = "账号已切换，绑定已停止";
inline constexpr const char* server_url_invalid = "KELVRA_SERVER_URL 无效";
inline constexpr const char* official_service_only = "正式客户端仅信任官方 Kelvra 服务；自定义地址仅限开发构建";
inline constexpr const char* service_address_invalid = "服务地址无效";
// Given when a header cannot be sent, not when a second send has failed.
inline constexpr const char* request_not_repeatable = "登录请求无法重试";
// Means that no reply came; an error status leads to other texts.
inline constexpr const char* service_unreachable = "Kelvra 服务端不可达";
inline constexpr const char* invalid_reply = "服务返回的数据无效";
// Ends in a colon because the status line is appended to it.
inline constexpr const char* request_failed_prefix = "服务请求失败：";
inline constexpr const char* phone_identity_conflict = "此手机号码已属于另外一个账号。请使用未注册的手机号码绑定。";
inline constexpr const char* sign_in_failed = "登录失败";
inline constexpr const char* revocation_unconfirmed = "服务端撤销尚未确认，请联网后重试退出登录";

}  // namespace kelvra::app::account::texts
