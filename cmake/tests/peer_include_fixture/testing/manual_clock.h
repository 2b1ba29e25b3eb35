/*
 * An empty type that base/clock.h takes as its Clock alias.
 */
#pragma once

struct ManualClock {};
