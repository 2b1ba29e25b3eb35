#include "app/listen/listen_source.h"

namespace kelvra::app::listen {
namespace {

struct KeyOf {
  std::string operator()(const ListenOff&) const { return "off"; }
  std::string operator()(const ListenMeetingBus&) const { return "meeting-bus"; }
  std::string operator()(const ListenSystem&) const { return "system"; }
  std::string operator()(const ListenApp& app) const { return "app:" + app.exe; }
  std::string operator()(const ListenMissingApp& app) const { return "app:" + app.exe; }
};

}  // namespace

std::string listen_source_key(const ListenSource& source) { return std::visit(KeyOf{}, source); }

}  // namespace kelvra::app::listen
