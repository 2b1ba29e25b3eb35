#include "app/listen/listen_source.h"

namespace kelvra::app {
namespace {

struct SettingOf {
  ListenSourceSetting operator()(const ListenOff&) const { return ListenSourceSetting::off(); }
  ListenSourceSetting operator()(const ListenMeetingBus&) const { return ListenSourceSetting::meeting_bus(); }
  ListenSourceSetting operator()(const ListenSystem&) const { return ListenSourceSetting::system(); }
  ListenSourceSetting operator()(const ListenApp& app) const { return ListenSourceSetting::app(app.exe); }
  ListenSourceSetting operator()(const ListenMissingApp& app) const { return ListenSourceSetting::app(app.exe); }
};

}  // namespace

ListenSourceSetting listen_source_setting(const ListenSource& source) { return std::visit(SettingOf{}, source); }

}  // namespace kelvra::app
