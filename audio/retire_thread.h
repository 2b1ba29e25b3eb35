#pragma once

#include <memory>

#include "audio/sample_ring.h"

namespace kelvra::audio {

// Rings that a flush took out of service hold up to tens of megabytes; they
// are freed on the process-wide thread "kelvra-audio-retire" so that the
// flushing thread does not pay for it.

// Starts the retire thread on the first call (detached, it runs until the
// process ends); later calls only report. Returns whether the thread runs.
bool start_retire_thread();

// Hands a replaced ring to the retire thread, starting it on first use; with
// no ring it does nothing. When there is no retire thread or the hand-over
// fails, frees the ring on the calling thread.
void retire_ring(std::unique_ptr<SampleRing> ring);

}  // namespace kelvra::audio
