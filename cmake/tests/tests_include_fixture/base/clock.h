#pragma once

#include "base/tests/manual_clock.h"

using Clock = ManualClock;
