#include "app/session/direction_stop.h"

namespace kelvra::app::session {

DirectionStop::Shared::Shared() : watch(make_watch(false)) {}

DirectionStop::DirectionStop() : shared_(std::make_shared<Shared>()) {}

void DirectionStop::request_stop() const { shared_->watch.sender.send(true); }

bool DirectionStop::stop_requested() const { return shared_->watch.sender.current(); }

// The prototype receiver never marks anything seen, so a copy also notices a
// stop requested before it was made.
WatchReceiver<bool> DirectionStop::subscribe() const { return shared_->watch.receiver; }

}  // namespace kelvra::app::session
