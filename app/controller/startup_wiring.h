#pragma once

namespace kelvra::app {

struct MainProgram;

// The start-up steps that give the window's callbacks their handlers and
// start the main routine's repeating timers, each called once at its place
// in the start-up. Timers they start go into `program.timers`. UI thread.
void wire_clock_timer(MainProgram& program);                       // timer 1
void wire_desktop_handlers(MainProgram& program);                // privacy settings, clipboard
void wire_record_handlers(MainProgram& program);                 // records page, virtual devices
void wire_stop_audio_capture_handler(MainProgram& program);
void wire_device_timers(MainProgram& program);                     // timers 2 and 3
void wire_speaker_and_node_handlers(MainProgram& program);       // volume, speak monitor, node
void wire_meeting_language_handlers(MainProgram& program);
void wire_start_handlers(MainProgram& program);
void wire_preference_handlers(MainProgram& program);             // dark mode, language, onboarding
void wire_account_timers(MainProgram& program);                    // timers 4 and 5, poll_account
void wire_service_handlers(MainProgram& program);                // service, direction, voice settings
void wire_voice_handlers(MainProgram& program);                  // voice query, venue settings, references, creation
void wire_key_handlers(MainProgram& program);                    // voice_changed, keys, workspace id
void wire_venue(MainProgram& program);                           // the venue page's controller and handlers
void wire_device_handlers(MainProgram& program);                 // microphone, sources, playback
void wire_catalog_timers(MainProgram& program);                    // refresh handler, timers 6 and 7
void wire_session_and_account_handlers(MainProgram& program);    // session, account pages, sign-in, timer 8
void wire_route_and_coach_timers(MainProgram& program);
void wire_state_timer(MainProgram& program);                       // timer 9

}  // namespace kelvra::app
