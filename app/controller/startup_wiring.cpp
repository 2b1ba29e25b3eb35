#include "app/controller/startup_wiring.h"

#include "app/controller/main_program.h"

namespace kelvra::app {

void wire_clock_timer(MainProgram&) {}
void wire_desktop_handlers(MainProgram&) {}
void wire_record_handlers(MainProgram&) {}
void wire_stop_audio_capture_handler(MainProgram&) {}
void wire_device_timers(MainProgram&) {}
void wire_speaker_and_node_handlers(MainProgram&) {}
void wire_meeting_language_handlers(MainProgram&) {}
void wire_start_handlers(MainProgram&) {}
void wire_preference_handlers(MainProgram&) {}
void wire_account_timers(MainProgram&) {}
void wire_service_handlers(MainProgram&) {}
void wire_voice_handlers(MainProgram&) {}
void wire_key_handlers(MainProgram&) {}
void wire_device_handlers(MainProgram&) {}
void wire_catalog_timers(MainProgram&) {}
void wire_session_and_account_handlers(MainProgram&) {}
void wire_route_and_coach_timers(MainProgram&) {}
void wire_state_timer(MainProgram&) {}

}  // namespace kelvra::app
