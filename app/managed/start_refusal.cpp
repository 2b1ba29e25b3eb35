#include "app/managed/start_refusal.h"

namespace kelvra::app::managed {

std::string_view start_refusal_notice(StartReadiness readiness) {
  switch (readiness) {
    case StartReadiness::NoProfile:
      return "需要登录";
    case StartReadiness::NoPrice:
      return "所选模型价格暂不可用";
    case StartReadiness::LowBalance:
      return "余额不足";
    case StartReadiness::NoKey:
      return "请配置个人密钥";
    case StartReadiness::Ready:
      break;
  }
  return {};
}

void offer_start_remedy(api::MainWindow& window, StartReadiness readiness, const std::string& workspace_id,
                        const std::function<void()>& prepare_sign_in, const std::function<void()>& sync_account) {
  switch (readiness) {
    case StartReadiness::NoProfile:
      window.set_sign_in_dialog_open(true);
      if (prepare_sign_in) prepare_sign_in();
      return;
    case StartReadiness::LowBalance:
      window.invoke_open_account_settings();
      window.set_account_message("余额不足，请前往网页充值");
      if (sync_account) sync_account();
      return;
    case StartReadiness::NoKey:
      window.set_workspace_id_draft(workspace_id);
      window.set_personal_key_editor_open(true);
      return;
    case StartReadiness::NoPrice:
    case StartReadiness::Ready:
      return;
  }
}

}  // namespace kelvra::app::managed
