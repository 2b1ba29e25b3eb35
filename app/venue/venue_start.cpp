/*
 * Carries a press of Start through to a request on the venue session, or stops at the first
 * refusal. One copy of the settings and one of the keys feed the checks and the providers alike,
 * so what was checked is what runs. The voice, the keys and the service kind are packed into one
 * recipe, from which each output gets a provider of its own. The history record is opened after
 * the providers exist, so a provider that cannot be made leaves no record behind. The request then
 * takes ownership of the providers, sessions and secrets.
 */
#include "app/venue/venue_start.h"

#include <cctype>
#include <mutex>
#include <vector>

#include "app/managed/managed_money.h"
#include "app/managed/start_refusal.h"
#include "app/venue/venue_controller.h"
#include "app/venue/venue_failures.h"
#include "app/venue/venue_labels.h"
#include "app/venue/venue_refresh.h"
#include "app/venue/venue_session.h"
#include "app/venue/venue_settings.h"
#include "app/venue/venue_settings_checks.h"
#include "app/venue/venue_start_blockers.h"
#include "app/venue/venue_voice.h"
#include "engine/failure_reason.h"
#include "providers/personal_key.h"

namespace kelvra::app::venue {
namespace {

using providers::ProviderKind;
using ProviderResult = Result<std::unique_ptr<providers::TranslationProvider>>;

using managed::StartReadiness;

// Shows why the account refuses the start; false when it is ready.
bool refuse_by_readiness(api::MainWindow& window, VenueViewState& view, const VenueRequests& requests,
                         StartReadiness readiness) {
  // An empty text is the sign of readiness here. For a refusal the text goes into the notice, and
  // the matching remedy is offered with the account sync as its callback.
  const std::string_view reason = managed::start_refusal_notice(readiness);
  if (reason.empty()) return false;
  view.notice = std::string(reason);
  managed::offer_start_remedy(window, readiness, view.workspace->id, {}, requests.sync_account);
  return true;
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for non-ASCII bytes. "zh" becomes "ZH".
std::string upper_ascii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The personal keys a run keeps out of every text it shows or stores.
std::vector<std::string> personal_key_values(const providers::EnvProviderKeys& keys) {
  std::vector<std::string> values;
  // Each key is optional: the first star tests whether it is set, the second pair reads its text.
  // Unset keys add nothing to the list.
  for (const auto* key : {&keys.doubao, &keys.gemini, &keys.openai, &keys.qwen}) {
    if (*key) values.push_back(**key);
  }
  return values;
}

// What every output's provider is made from.
struct ProviderRecipe {
  // Selects the branch in prepare_provider: the personal branch does not use the node, the managed
  // one passes it on.
  bool personal = false;
  ProviderKind kind = ProviderKind::DoubaoAst;
  providers::EnvProviderKeys keys;
  providers::ProviderOptions options;
  store::NodePreference node = store::NodePreference::Auto;
};

// The managed branch dereferences context.access, so it relies on start_venue having returned
// early when that is null. Calling this once per output gives every output a separate provider
// from the same recipe.
ProviderResult prepare_provider(VenueContext& context, const ProviderRecipe& recipe) {
  if (recipe.personal) return context.provider_factory(recipe.kind, recipe.keys, recipe.options);
  return context.access->managed_translation_config(recipe.kind, recipe.keys, recipe.options, recipe.node);
}

}  // namespace

void start_venue(api::MainWindow& window, VenueContext& context) {
  VenueViewState& view = context.view;
  // This return and the next leave the notice as it was, so pressing Start during an active run
  // changes nothing.
  if (context.requests.audio_held()) return;
  if (venue_run_active(venue_state_snapshot(*context.session).run_phase)) return;

  const std::optional<account::Profile> profile =
      context.account_snapshot ? context.account_snapshot() : std::nullopt;
  // Past this check context.access and the profile are known to be present, and the code below
  // uses both without testing them again. A failed check asks for an account poll where one is
  // wired up, and shows no notice.
  if (!context.requests.signed_in() || !context.account_snapshot || !context.access || !profile) {
    if (context.requests.poll_account) context.requests.poll_account();
    return;
  }
  // A meeting has to give way before the venue starts: it is asked to stop first, then the window
  // is told that the venue was the cause.
  if (context.requests.meeting.running()) {
    if (context.requests.stop_meeting) context.requests.stop_meeting();
    context.requests.meeting.session_ended(window, session::MeetingEnd::VenueStarted);
  }

  // The lock lasts just for the copy. Everything below reads this copy, so a settings change made
  // meanwhile cannot mix two configurations in one run.
  const store::Settings settings = [&] {
    std::lock_guard lock(context.settings->mutex);
    return context.settings->settings;
  }();
  const providers::EnvProviderKeys keys = context.keys->get();
  const bool personal = store::uses_personal_key_mode(settings);
  const bool managed = !personal;
  context.personal_mode->set(personal);
  window.set_managed_access(managed);

  // Judges the same settings and keys copies that the rest of the function uses, which is why the
  // later steps can count on its device, output and language checks.
  if (auto blocker = venue_start_blockers(view, settings, keys, managed)) {
    view.notice = *blocker;
    return;
  }

  const store::VenueSettings effective = effective_venue_settings(settings);
  const ProviderKind kind = venue_output_provider_kind(effective);
  if (refuse_by_readiness(window, view, context.requests,
                          managed::start_readiness(profile, personal, kind, has_personal_key(keys, kind)))) {
    return;
  }
  // The result is kept for the first output's session and tested further down, together with the
  // devices, before it is dereferenced.
  auto first_session = validate_venue_language_voice(effective);
  auto voice = check_venue_voice(managed, settings, keys);
  if (!voice) {
    view.notice = "会场音色配置不可用，请重新选择";
    return;
  }

  // The access token is as secret as a key: an error that echoes it must
  // not reach the notice or the history file.
  std::vector<std::string> secrets = personal_key_values(keys);
  // A managed run needs both an access token and a relay address. Without a token the start ends
  // here and an account sync is requested, so a later press can find one.
  if (managed) {
    std::optional<std::string> token = context.access->cached_access_token();
    if (!token) {
      view.notice = "正在同步账户，请稍后重试";
      if (context.requests.sync_account) context.requests.sync_account();
      return;
    }
    auto relay = context.access->managed_relay_url(providers::provider_service_name(kind));
    if (!relay) {
      view.notice = relay.error().user_text;
      return;
    }
    // The token is copied into the secrets before the next statement moves it into the relay; in
    // the other order an empty string would be listed and the real token would go unredacted.
    secrets.push_back(*token);
    voice->relay = providers::ManagedRelay{std::move(*relay), std::move(*token), std::nullopt, "venue",
                                           api::MeetingDirection::Speak};
  }

  // Built after the relay is filled in, because the recipe takes a copy of the voice options; a
  // relay set later would not reach the providers.
  const ProviderRecipe recipe{personal, kind, keys, *voice, settings.translation_node};
  // Unwraps a provider, or puts the redacted error into the notice and returns null. Callers just
  // return on null, since the notice is already written.
  auto prepared = [&](ProviderResult provider) -> std::unique_ptr<providers::TranslationProvider> {
    if (provider) return std::move(*provider);
    view.notice = engine::failure_notice_text(
        providers::ProviderError::protocol(redact_run_text(secrets, provider.error().user_text)));
    return nullptr;
  };
  std::unique_ptr<providers::TranslationProvider> first_provider = prepared(prepare_provider(context, recipe));
  if (!first_provider) return;

  // The blockers have checked the devices, the outputs and the languages.
  const std::optional<std::string> input =
      find_device_for_choice(view.catalog.inputs, view.catalog.default_input, effective.input);
  auto speakers = validate_venue_outputs(effective, view.catalog);
  const std::vector<store::VenueOutputSettings> outputs = venue_output_row(effective);
  // The size comparison guards the indexing below, where speaker and output share an index. The
  // dereferences of the input and the first session also depend on this test.
  if (!input || !speakers || !first_session || speakers->size() != outputs.size()) {
    view.notice = "请选择可用的采集设备";
    return;
  }

  std::vector<VenueOutputRequest> additional;
  // Starts at 1 because output 0 uses first_provider and first_session. With three outputs,
  // outputs 1 and 2 end up in the additional list, in output order.
  for (std::size_t index = 1; index < outputs.size(); ++index) {
    std::unique_ptr<providers::TranslationProvider> provider = prepared(prepare_provider(context, recipe));
    if (!provider) return;
    auto session = venue_target_supported(effective, outputs[index].target_language);
    if (!session) {
      view.notice = "请选择当前模型与音色支持的目标语言";
      return;
    }
    additional.push_back({(*speakers)[index], std::move(*session), std::move(provider)});
  }
  view.notice.clear();

  if (!context.history) {
    view.notice = "会场历史记录不可用，请先修复本机存储";
    return;
  }
  // For a kind other than Doubao the source language is not used, so the tag reads AUTO. Doubao
  // with source "zh" gives "ZH".
  const std::string source_tag = kind == ProviderKind::DoubaoAst ? upper_ascii(effective.source_language) : "AUTO";
  std::string target_tag;
  // Targets "en" and "ja" give "EN / JA"; a single target has no separator.
  for (const store::VenueOutputSettings& output : outputs) {
    if (!target_tag.empty()) target_tag += " / ";
    target_tag += upper_ascii(output.target_language);
  }
  {
    // The inner block ends the archive handle before the window is updated. A record that cannot
    // be created ends the start, so no run is requested without one.
    auto archive = context.history->lock_session_history();
    const store::AccessMode access = managed ? store::AccessMode::Managed : store::AccessMode::PersonalKey;
    Status begun = archive->begin_venue_history_record(venue_model_label(effective), access, source_tag, target_tag);
    if (!begun) {
      view.notice = "会场记录创建失败：" + begun.error().user_text;
      return;
    }
    // The new record's id is kept and the recorded revision goes back to zero, so the bookkeeping
    // of an earlier run does not carry over.
    view.record_id = archive->active();
    view.recorded_revision = 0;
    view.record_closed = false;
  }

  window.set_venue_run_record_id(view.record_id.value_or(std::string()));
  window.set_venue_source_tag(source_tag);
  window.set_venue_target_tag(target_tag);
  window.set_venue_starting(true);
  window.set_venue_caption_rows({});
  window.set_venue_caption_lines({});
  window.set_venue_caption_codes({});

  // The first output travels in its own field and the others in the list. The moves leave the
  // local session, provider and secrets spent, so nothing after this may read them.
  VenueStartRequest request{audio_routing::DevicePreference::id(*input),
                            VenueOutputRequest{(*speakers)[0], std::move(*first_session), std::move(first_provider)},
                            std::move(secrets), std::move(additional)};
  if (auto started = request_venue_start(*context.session, std::move(request)); !started) {
    view.notice = venue_run_failure_text(started.error());
  }
  // Runs after a refused request too, so the window shows the session's actual phase in both
  // cases.
  show_venue_state(window, *context.view.activity, venue_state_snapshot(*context.session));
}

}  // namespace kelvra::app::venue
