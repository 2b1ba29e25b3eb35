/*
 * Gives each message one name, so code in several files can return the same wording. The constants
 * are inline, so all including files share one definition.
 */
#pragma once

// The fixed texts of sign-in, linking, the profile check and the recharge
// link, shown to the user word for word.

namespace kelvra::app::account::texts {

inline constexpr const char* session_changed = "登录状态已改变";
inline constexpr const char* binding_account_switched = "账号已切换，绑定结果未生效";
inline constexpr const char* google_binding_not_effective = "Google 绑定尚未生效，请刷新账户后确认";
inline constexpr const char* service_version_invalid = "服务版本信息无效";
inline constexpr const char* client_version_invalid = "客户端版本信息无效";
inline constexpr const char* client_incompatible = "客户端版本与 Kelvra 服务不兼容，请更新客户端";

inline constexpr const char* sign_in_cancelled = "登录已取消";
inline constexpr const char* binding_cancelled = "绑定已取消";
inline constexpr const char* phone_binding_unconfirmed = "绑定未确认，请重试";
inline constexpr const char* binding_unconfirmed = "绑定未确认";
inline constexpr const char* google_authorization_failed = "Google 授权失败";
inline constexpr const char* google_binding_failed = "Google 授权失败，账号未绑定";
inline constexpr const char* google_identity_conflict = "该 Google 账号已绑定到其他 Kelvra 账号，当前账号未改动";
inline constexpr const char* reauthentication_required = "请重新登录 Kelvra 后再绑定新的登录方式";
inline constexpr const char* sign_in_timed_out = "登录超时，请返回 App 重新开始 Google 登录";
inline constexpr const char* binding_timed_out = "绑定超时，请返回 App 重试";
inline constexpr const char* callback_accept_failed = "无法接收本机登录回调";

// recharge_page_url gives this for a link that does not parse, has a foreign origin or another
// path, or carries an unwanted or repeated query key.
inline constexpr const char* recharge_address_invalid = "充值网页地址无效";
// Given for an absent intent and for a malformed one alike.
inline constexpr const char* recharge_intent_missing = "充值链接缺少账号来源，请重试";
inline constexpr const char* recharge_account_switched = "账号已切换，请重试";
// recharge_page_url.cpp writes the same words as a literal of its own, so a new wording has to be
// made in both places.
inline constexpr const char* service_page_address_invalid = "服务网页地址无效";

}  // namespace kelvra::app::account::texts
