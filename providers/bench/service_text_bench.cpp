// Time and peak memory of the worst a service can send: cleaning a huge
// failure text, and reading the costliest JSON frames. Each case runs in a
// child process of its own, so that the peak memory it reports is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "providers/qwen/qwen_messages.h"
#include "providers/service_error_text.h"
#include "providers/service_json.h"

namespace {

using namespace kelvra::providers;

constexpr std::size_t mebibyte = 1024 * 1024;

// `opening`, then `piece` until the text holds `bytes`, then `closing`.
std::string repeated(std::string_view piece, std::size_t bytes, std::string_view opening = {},
                     std::string_view closing = {}) {
  std::string text(opening);
  // Reserving up front avoids regrowth, whose copies would add to the peak memory being measured.
  // The extra piece covers the overshoot, since the last piece may run past `bytes`.
  text.reserve(bytes + piece.size() + closing.size());
  while (text.size() < bytes) text += piece;
  text += closing;
  return text;
}

// Builds the input, then times `run` on it; the peak memory covers both.
struct Case {
  const char* name;
  std::function<std::string()> input;
  std::function<void(const std::string&)> run;
};

// Crosses the pipe as raw bytes, so it must stay trivially copyable. All zeros means that the case
// gave no result.
struct Figures {
  double milliseconds = 0;
  long peak_kib = 0;
};

// Forks a child that builds the input, runs the case and sends its figures back through a pipe,
// while the parent waits for them. Cases thus run one after another and do not compete for time or
// memory.
Figures measure(const Case& one) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    // Built before the clock starts, so its cost shows in the memory figure but not in the time.
    const std::string input = one.input();
    const auto start = std::chrono::steady_clock::now();
    one.run(input);
    Figures figures;
    figures.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this peak in KiB; it is the highest value so far, so it still counts memory
    // already released.
    figures.peak_kib = usage.ru_maxrss;
    if (write(pipe_ends[1], &figures, sizeof figures) != sizeof figures) _exit(1);
    // _exit skips the flushing of stdio buffers. The child holds a copy of the parent's, and with
    // output sent to a file a normal exit would print the waiting table rows again.
    _exit(0);
  }
  // The parent has to drop its own write end: otherwise, if the child died without writing, the
  // read below would wait forever instead of seeing the end of the pipe.
  close(pipe_ends[1]);
  Figures figures;
  // A short read, as after a crash in the child, turns into zeros and the remaining cases still
  // run.
  if (read(pipe_ends[0], &figures, sizeof figures) != sizeof figures) figures = {};
  close(pipe_ends[0]);
  // Collects the ended child so that no zombie stays behind.
  waitpid(child, nullptr, 0);
  return figures;
}

}  // namespace

int main() {
  const std::string secret = "sk-live/0123+abcdef<key>";
  // The empty case shows what the process costs by itself, as a floor to read the other rows
  // against.
  const Case cases[] = {
      {"baseline (empty input)", [] { return std::string(); }, [](const std::string&) {}},
      {"clean 16 MiB of \"key=&\"", [] { return repeated("key=&", 16 * mebibyte); },
       [&](const std::string& text) { (void)clean_service_error_text(text, secret); }},
      {"clean 16 MiB of escaped key echoes",
       [] { return repeated(R"(sk-live\/0123\u002Babcdef\u003ckey\u003e )", 16 * mebibyte); },
       [&](const std::string& text) { (void)clean_service_error_text(text, secret); }},
      {"parse 16 MiB of \"[\" without bounds (as before)", [] { return std::string(16 * mebibyte, '['); },
       [](const std::string& text) { const auto tree = nlohmann::json::parse(text, nullptr, false); (void)tree; }},
      {"parse 16 MiB of \"[\" with bounds", [] { return std::string(16 * mebibyte, '['); },
       [](const std::string& text) { (void)parse_service_json(text); }},
      {"parse 2 MiB of \"{},\" (largest tree allowed)",
       [] { return repeated("{},", 2 * mebibyte - 3, "[", "{}]"); },
       [](const std::string& text) { (void)parse_service_json(text); }},
      {"parse 2 MiB of \"0,\" at depth 64",
       [] { return repeated("0,", 2 * mebibyte - 200, std::string(64, '['), "0" + std::string(64, ']')); },
       [](const std::string& text) { (void)parse_service_json(text); }},
      {"Qwen error event of 2 MiB, parsed and cleaned",
       [] { return repeated("key=&", 2 * mebibyte - 64, R"({"type":"error","error":{"message":")", R"("}})"); },
       [&](const std::string& text) {
         auto event = parse_qwen_server_event(text);
         // Cleaning is timed only if the parser returned an error event; with any other result the
         // row covers the parsing alone.
         if (auto* error = std::get_if<QwenServerEvent::Error>(&event.value)) {
           (void)clean_service_error_text(error->text, secret);
         }
       }},
  };
  std::printf("%-52s %12s %14s\n", "case", "time (ms)", "peak RSS (MiB)");
  for (const Case& one : cases) {
    const Figures figures = measure(one);
    // Turns KiB into MiB, so 20480 is printed as 20.0.
    std::printf("%-52s %12.1f %14.1f\n", one.name, figures.milliseconds, figures.peak_kib / 1024.0);
  }
  return 0;
}
