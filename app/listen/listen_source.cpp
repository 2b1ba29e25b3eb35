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

}  // namespace kelvra::app::listen
