#pragma once

// Fixes for the audio library's pulse backend, made where it calls libpulse.
//
// The library links libpulse directly, so the definitions of libpulse
// functions in this target take precedence over libpulse's own in the whole
// process (ELF interposition): pa_threaded_mainloop_new and _free,
// pa_context_new, pa_context_get_server_info, pa_context_subscribe,
// pa_mainloop_run, pa_mainloop_wakeup, pa_stream_new,
// pa_stream_connect_playback, pa_stream_connect_record, pa_stream_cork,
// pa_stream_disconnect, pa_stream_get_latency, pa_stream_writable_size,
// pa_stream_begin_write, pa_stream_write and pa_stream_set_write_callback.
// Each acts only on the library's own objects: a threaded loop made inside a
// LibraryPulseCalls scope, the contexts made on such a loop, and their
// streams. Every other call (the program's own libpulse clients, a capture
// helper) passes straight through and sees libpulse's real answers.
//
// What they change for the library, and why (each definition says more):
// - streams open unmovable (PA_STREAM_DONT_MOVE): the backend drops the
//   stream preference that forbids the server's stream rescue;
// - outputs ask for a third of their latency at a time instead of a quarter;
// - streams open without automatic timing updates (a wake-up ten times a
//   second per output for nothing); a latency query asks the server once;
// - a resumed output is flushed, so the speech that woke it plays first;
// - byte counts reach the backend in whole frames, an error as nothing
//   writable (it asserts both);
// - an unanswered server-info request and a failed subscription, which the
//   backend reads without looking or asserts on, come back as the defaults
//   and as made;
// - the library's loop is not woken from its own thread;
// - each stream carries its own restore key (application.id), so the
//   server's volume memory keeps one volume per stream job.
// Besides, an output left on a server that stopped answering can be corked
// and flushed without waiting (drop_library_output_queue).
//
// Link this target only into programs that use the library (through
// CubebApi::system(), which it defines): anywhere else the replacements
// would be dead weight in the program's dynamic symbol table.

struct pa_stream;

namespace kelvra::audio {

// While one lives on a thread, the threaded loops that thread makes are the
// library's, and the next stream it makes on a library context carries
// `restore_key` (when not null; it must outlive the scope). Scopes nest; the innermost key
// counts. For the calls of the real library (and tests that stand in for
// it); never in an audio callback.
class LibraryPulseCalls {
 public:
  explicit LibraryPulseCalls(const char* restore_key = nullptr);
  ~LibraryPulseCalls();
  LibraryPulseCalls(const LibraryPulseCalls&) = delete;
  LibraryPulseCalls& operator=(const LibraryPulseCalls&) = delete;

  // The last output the library connected on this thread inside the scope,
  // or null; it lives until the library destroys its stream.
  pa_stream* output_made() const;

 private:
  const char* outer_key_;
  pa_stream* outer_output_;
};

// Asks the server to cork the library's output `stream` and drop what it
// holds, and returns without waiting for an answer. For an output left on a
// server that no longer answers: a frozen server reads these requests as it
// wakes and would otherwise first play what it held. Never on the stream's
// loop thread; the loop is locked only as long as its own thread holds it
// between polls, and the library must not be destroying the stream.
void drop_library_output_queue(pa_stream* stream);

}  // namespace kelvra::audio
