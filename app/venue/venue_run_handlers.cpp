/*
 * Carries out the venue page's actions: stopping a run, exporting or opening its record, giving
 * way to a meeting and the reverse, saving a key, and leading to recharge or sign-in. Handlers
 * that update the record hold the history lock and pass a fresh session snapshot to
 * update_venue_history, so a stop or an export does not depend on the next refresh tick.
 */
#include "app/venue/venue_run_handlers.h"

#include <mutex>

#include "app/history/transcript_export.h"
#include "app/venue/venue_controller.h"
#include "app/venue/venue_refresh.h"

namespace kelvra::app::venue {
namespace {

// The history record after a stop; a failure goes to the notice.
void update_history_after_stop(VenueContext& context, const char* failure_prefix) {
  if (!context.history) return;
  auto archive = context.history->lock_session_history();
  if (Status updated = update_venue_history(context.view, venue_state_snapshot(*context.session), *archive);
      !updated) {
    context.view.notice = failure_prefix + updated.error().user_text;
  }
}

}  // namespace

void stop_venue(api::MainWindow& window, VenueContext& context) {
  // Requested before either snapshot is taken, so whatever the stop changes at once in the session
  // reaches both the record and the window in this call.
  request_venue_stop(*context.session);
  update_history_after_stop(context, "会场记录保存失败：");
  show_venue_state(window, *context.view.activity, venue_state_snapshot(*context.session));
}

void venue_page_changed(api::MainWindow& window, VenueContext& context, int page) {
  // Pages other than these two leave both kinds of run alone.
  if (api::is_page(page, api::MainPage::Meeting)) {
    stop_venue(window, context);
  } else if (api::is_page(page, api::MainPage::Venue) && context.requests.meeting.running()) {
    if (context.requests.stop_meeting) context.requests.stop_meeting();
    context.requests.meeting.session_ended(window, session::MeetingEnd::VenueStarted);
  }
}

void clear_venue_starting(api::MainWindow& window, VenueContext& context) {
  // A run that is already connecting keeps its flag, so a late call does not hide a start under
  // way.
  if (!venue_run_active(venue_state_snapshot(*context.session).run_phase)) window.set_venue_starting(false);
}

void export_venue_record(api::MainWindow& window, VenueContext& context) {
  if (!context.history) return;
  auto archive = context.history->lock_session_history();
  VenueViewState& view = context.view;
  // The record is brought up to date first, so the transcript holds captions that came since the
  // last tick. If that write fails, nothing is exported.
  if (Status updated = update_venue_history(view, venue_state_snapshot(*context.session), *archive); !updated) {
    view.notice = "保存会场记录失败：" + updated.error().user_text;
    return;
  }
  if (!view.record_id) return;
  // Joins the folder lookup and the export into one result, so that either failure ends in the
  // same notice below.
  auto written = [&]() -> Result<std::filesystem::path> {
    auto folder = context.downloads();
    if (!folder) return fail(std::move(folder.error()));
    return history::export_session_transcript(*archive, *view.record_id, *folder);
  }();
  if (!written) {
    view.notice = "导出失败：" + written.error().user_text;
    return;
  }
  const std::string text = "已导出：" + written->string();
  if (context.toast) {
    context.toast->show(text);
  } else {
    window.set_toast_text(text);
  }
}

void open_venue_record(api::MainWindow& window, VenueContext& context) {
  if (context.view.record_id && context.requests.open_record) context.requests.open_record(*context.view.record_id);
  // The history page opens even without a record; then no particular one is selected here.
  context.page->number = api::page_number(api::MainPage::History);
  window.set_active_page(context.page->number);
}

void save_venue_personal_key(api::MainWindow& window, const VenueRequests& requests, int service,
                             const std::string& key) {
  // A missing handler counts as NoService, which the default case below words as a failed save.
  const api::KeySaveState saved =
      requests.save_personal_key ? requests.save_personal_key(service, key) : api::KeySaveState::NoService;
  switch (saved) {
    case api::KeySaveState::Saved:
      window.set_key_save_message("密钥已保存");
      break;
    case api::KeySaveState::ThisRunOnly:
      window.set_key_save_message("仅本次运行可用 · 保存失败");
      break;
    default:
      window.set_key_save_message("密钥保存失败，请检查配置");
      break;
  }
}

void open_recharge_or_sign_in(api::MainWindow& window, const VenueRequests& requests) {
  if (requests.signed_in()) {
    if (requests.open_recharge) requests.open_recharge();
  } else {
    window.set_sign_in_dialog_open(true);
    if (requests.prepare_sign_in) requests.prepare_sign_in();
  }
}

Status sync_venue_history(VenueContext& context) {
  // The stop is requested even without a history. A failed write goes back to the caller here, not
  // into the notice.
  request_venue_stop(*context.session);
  if (!context.history) return {};
  auto archive = context.history->lock_session_history();
  return update_venue_history(context.view, venue_state_snapshot(*context.session), *archive);
}

}  // namespace kelvra::app::venue
