/*
 * An empty type below base/tests/ that base/clock.h aliases as Clock.
 */
#pragma once

struct ManualClock {};
