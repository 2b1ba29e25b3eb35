#pragma once

#include <memory>

#include "app/controller/service_choice_handlers.h"
#include "app/devices/device_choice_handlers.h"
#include "app/meeting/meeting_start_handler.h"

namespace kelvra::app::controller {

struct MainProgram;

// The start-up steps that give the window's callbacks their handlers and
// start the main routine's repeating timers, each called once at its place
// in the start-up. Timers they start go into `program.timers`. UI thread.
void start_session_clock_timer(MainProgram& program);
// What the service, billing and key handlers share, from the program's cells.
ServiceChoiceState service_choice_state(MainProgram& program);
void install_desktop_handlers(MainProgram& program);                   // privacy settings, clipboard
void install_records_page_handlers(MainProgram& program);              // search, open, delete, export
void install_session_stopped_handler(MainProgram& program);
// The applications listed again for the listen-source picker: when the
// window becomes active and when the meeting page shows.
void create_source_app_listing(MainProgram& program);
void start_device_health_timers(MainProgram& program);                 // device health, playback queue, Listen's recovery
void install_speak_monitor_controls(MainProgram& program);             // volume, speak monitor
void install_meeting_language_pickers(MainProgram& program);
// The meeting start's record, for the device refresh that finishes a
// waiting start; the cable setup switches sources through `device_choice`.
std::shared_ptr<const meeting::MeetingStartContext> install_start_and_audio_setup_handlers(  // start, stop, direction, setup
    MainProgram& program, std::shared_ptr<const devices::DeviceChoiceContext> device_choice);
void install_appearance_and_onboarding_handlers(MainProgram& program);  // dark mode, onboarding
void start_account_timers(MainProgram& program);                       // account refresh, recharge link and poll
void install_service_settings_handlers(MainProgram& program);          // service, language, keys, Doubao voice
void install_voice_page_handlers(MainProgram& program);  // voice query, venue settings, references, creation
void install_qwen_voice_handler(MainProgram& program);
void start_venue_controller(MainProgram& program);                 // the venue page's controller and handlers
// Microphone, sources, playback; after the catalog, which their refresh asks.
std::shared_ptr<const devices::DeviceChoiceContext> install_audio_device_handlers(MainProgram& program);
// Catalog request and drain; the drain goes on with a start that waited.
void start_audio_catalog_timers(MainProgram& program, const devices::DeviceRefresh& refresh,
                                std::shared_ptr<const meeting::MeetingStartContext> start);
void install_account_handlers(MainProgram& program);               // sign-in, account pages, SMS countdown
void start_node_check_and_configuration_coach(MainProgram& program);
void start_start_button_timer(MainProgram& program);

}  // namespace kelvra::app::controller
