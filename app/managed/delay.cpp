/*
 * Backs the delay wait with the base timer's sleep, unchanged.
 */
#include "app/managed/delay.h"

#include "base/timer.h"

namespace kelvra::app::managed {

Wait<void> delay(std::chrono::milliseconds duration) { return sleep_for(duration); }

}  // namespace kelvra::app::managed
