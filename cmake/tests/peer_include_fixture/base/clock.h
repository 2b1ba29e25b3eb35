#pragma once

#include "testing/manual_clock.h"

using Clock = ManualClock;
