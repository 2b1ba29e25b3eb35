#pragma once

#include <chrono>

namespace kelvra {

// Every fixed duration of the system in one place. Components take a
// `const Timings&`; tests shorten what they need on a copy of the defaults.
struct Timings {
  using ms = std::chrono::milliseconds;

  // Connections
  ms websocket_open = ms(20'000);  // a whole WebSocket opening: lookup, TCP, a proxy's tunnel, TLS, upgrade
  // A session's whole start, the opening included, up to the service's
  // ready event; longer than the opening, so that the opening's own
  // time-out keeps its text, and shorter than the link's 30 s idle limit.
  ms session_start = ms(25'000);

  // Account service
  ms account_request = ms(15'000);     // one request, from connecting to the end of the body
  ms node_list_request = ms(3'000);    // the translation-node list
  ms node_probe_request = ms(900);     // one probe of a node
  ms access_token_margin = ms(30'000);  // an access token is handed out until this long before it expires
  ms token_store_failure_memo = ms(30'000);  // a token-file failure is answered again for this long
  ms browser_callback_wait = ms(300'000);   // a Google sign-in or linking waits this long for the browser

  // Audio control thread
  ms controller_request_wait = ms(250);  // one wait for a request before housekeeping
  ms stream_report_interval = ms(1'000);  // per-stream diagnostics

  // Sessions
  ms final_usage_wait = ms(5'000);     // a direction's wait for the provider's final usage
  ms session_stop_grace = ms(7'000);   // grace for both directions at shut-down
  ms session_stop_deadline = ms(8'000);
  ms direction_retire_limit = ms(8'000);  // a stopped direction's time to finish before it is aborted
  ms shutdown_confirm_wait = ms(9'000);  // the main routine's wait for the session thread
  ms account_refresh = ms(60'000);

  // Device followers
  ms follower_pass = ms(750);

  // Sound server, while nothing else asks it anything
  ms sound_server_quiet = ms(5'000);   // asked whether it answers once nothing has for this long
  ms sound_server_retry = ms(1'000);   // ... and this often while it is gone or does not answer
  ms sound_server_answer = ms(1'000);  // how long that question waits for the answer

  // A meeting start's wait for its inputs before any Start is sent: as long
  // as an opening may take.
  ms start_audio_wait = ms(20'000);

  // What the start-up's reads of the sound server may wait in all before
  // the window shows without what they missed (the device catalog brings it)
  ms startup_server_wait = ms(1'500);

  // Long-lived workers
  ms source_control_wait = ms(50);      // the listen-source control's wait for a selection
  ms source_control_ready = ms(5'000);  // start-up's wait for the control's first pass
  ms venue_catalog_refresh = ms(2'000);  // the venue catalog is rebuilt at least this often

  // Venue runs
  ms venue_output_backlog = ms(250);   // an output's full audio channel fails the run after this long
  ms venue_device_check = ms(100);     // the opened devices are looked at this often
  ms venue_server_check = ms(500);     // a running venue asks the sound server this often
  ms venue_drain_poll = ms(20);        // a drain looks at the queues at least this often
  ms venue_drain_limit = ms(125'000);  // a drain gives up this long after it began

  // Capture program
  ms audio_host_list_limit = ms(4'000);
  ms audio_host_list_poll = ms(10);

  // Virtual cable installation: how often and how long to look for the new
  // endpoints after the setup program ended
  ms driver_endpoint_poll = ms(300);
  ms driver_endpoint_wait = ms(15'000);

  static const Timings& defaults() {
    static const Timings timings;
    return timings;
  }
};

}  // namespace kelvra
