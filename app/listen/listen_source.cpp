/*
 * Turns a listen source into the setting saved for it and keeps readable names on applications
 * that are no longer listed. Names pass between rows by comparing those settings, so an
 * application is recognised by its executable alone, whatever its pid or label.
 */
#include "app/listen/listen_source.h"

namespace kelvra::app::listen {
namespace {

struct SettingOf {
  store::ListenSourceSetting operator()(const ListenOff&) const { return store::ListenSourceSetting::off(); }
  store::ListenSourceSetting operator()(const ListenMeetingBus&) const { return store::ListenSourceSetting::meeting_bus(); }
  store::ListenSourceSetting operator()(const ListenSystem&) const { return store::ListenSourceSetting::system(); }
  store::ListenSourceSetting operator()(const ListenApp& app) const { return store::ListenSourceSetting::app(app.exe); }
  store::ListenSourceSetting operator()(const ListenMissingApp& app) const { return store::ListenSourceSetting::app(app.exe); }
};

}  // namespace

store::ListenSourceSetting listen_source_setting(const ListenSource& source) { return std::visit(SettingOf{}, source); }

std::string missing_app_name(const ListenMissingApp& app) {
  if (!app.name.empty()) return app.name;
  // "/opt/meet/client" gives "client"; a path without a slash is used whole.
  const std::size_t separator = app.exe.find_last_of('/');
  return separator == std::string::npos ? app.exe : app.exe.substr(separator + 1);
}

void remember_app_names(std::vector<ListenSource>& sources, const std::vector<ListenSource>& before) {
  for (ListenSource& source : sources) {
    auto* missing = std::get_if<ListenMissingApp>(&source);
    if (missing == nullptr || !missing->name.empty()) continue;
    for (const ListenSource& known : before) {
      // A listed and a missing application of one executable give equal settings, so either kind
      // of row can supply the name.
      if (listen_source_setting(known) != listen_source_setting(source)) continue;
      if (const auto* app = std::get_if<ListenApp>(&known)) missing->name = app->label;
      if (const auto* gone = std::get_if<ListenMissingApp>(&known)) missing->name = gone->name;
      // A matching row may itself have no name, so the search goes on until one supplies it.
      if (!missing->name.empty()) break;
    }
  }
}

}  // namespace kelvra::app::listen
