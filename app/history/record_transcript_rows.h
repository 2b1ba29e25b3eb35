#pragma once

#include "api/window_types.h"
#include "app/history/session_record.h"

namespace kelvra::app::history {

// The transcript of a stored session, one row per caption in caption order.
// The other party's meeting captions take the listen languages (falling back
// to the speak pair reversed); each time is the session start plus the
// caption's elapsed time in local "%H:%M:%S", or the start time itself when
// that sum leaves the representable range.
api::TranscriptRows record_transcript_rows(const Session& session);

}  // namespace kelvra::app::history
