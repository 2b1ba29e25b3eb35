#pragma once

// The fixed texts of translation nodes, managed runs and the pre-session
// check, shown to the user word for word.

namespace kelvra::app::managed::texts {

inline constexpr const char* unknown_node = "未知翻译节点";
inline constexpr const char* node_address_invalid = "翻译节点地址无效";
inline constexpr const char* node_not_official = "翻译节点不在官方允许列表中";
inline constexpr const char* chosen_node_unavailable = "所选翻译节点不可用，请选择自动或稍后重试";
inline constexpr const char* nodes_unreachable = "翻译节点暂不可达，请检查网络后重试";

inline constexpr const char* run_connection_failed = "本场翻译连接失败，请停止后重试";
inline constexpr const char* node_authorization_expired = "登录或节点使用授权已失效，请刷新账户后重试";
inline constexpr const char* node_discovery_refused = "翻译节点发现请求被拒绝";
inline constexpr const char* node_reply_too_large = "翻译节点响应过大";
inline constexpr const char* node_reply_incomplete = "翻译节点响应不完整";
inline constexpr const char* node_reply_invalid = "翻译节点响应无效";
inline constexpr const char* node_protocol_incompatible = "翻译节点协议不兼容，请更新客户端";
inline constexpr const char* node_reply_duplicated = "翻译节点响应重复";
inline constexpr const char* node_probe_address_invalid = "节点探测地址无效";

inline constexpr const char* route_probe_timed_out = "线路探测超时";
inline constexpr const char* account_state_changed = "账户状态已变化，请重试";

inline constexpr const char* session_closed_or_started = "翻译会话已关闭或启动";
inline constexpr const char* relay_address_invalid = "翻译地址无效";
inline constexpr const char* translation_stopped = "翻译已停止";
inline constexpr const char* run_stopped = "本场翻译已停止，请重试";
inline constexpr const char* translation_not_started = "翻译尚未启动";
inline constexpr const char* managed_config_missing = "托管翻译配置缺失";

inline constexpr const char* price_unavailable = "所选模型价格暂不可用";
inline constexpr const char* personal_key_needed = "请配置个人密钥";
inline constexpr const char* balance_insufficient = "余额不足";
inline constexpr const char* service_unavailable = "Kelvra 服务不可用";

}  // namespace kelvra::app::managed::texts
