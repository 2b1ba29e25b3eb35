// Speed and quality of the playback resampler beside libsoxr (high quality)
// and libsamplerate (fastest and medium sinc), plus the cost of one output
// callback's queue read and monitor mix. See README.md beside this file.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <samplerate.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/monitor_mixer.h"
#include "audio/playback_queue.h"
#include "audio/resampler.h"
#include "audio/sinc_resampler.h"
#include "audio/speak_monitor.h"
#include "audio/tests/sine_fit.h"

namespace kelvra::audio {
namespace {

struct RatePair {
  std::uint32_t input;
  std::uint32_t output;
};

// Going down by exactly 3, up by 3 and by 2, and one pair whose ratio is no whole number: 44,100
// to 16,000 reduces to 441:160.
constexpr RatePair rate_pairs[] = {{48'000, 16'000}, {16'000, 48'000}, {24'000, 48'000}, {44'100, 16'000}};

// One streaming converter: takes a block of mono input, appends what is ready.
class Converter {
 public:
  virtual ~Converter() = default;
  virtual void process(std::span<const float> input, std::vector<float>& output) = 0;
};

// Runs on the given inner loop (by instruction set) from its construction on.
class KelvraConverter final : public Converter {
 public:
  // The call gets the loop's name and no converter, so the choice is not kept in this object. The
  // measurements therefore make a converter right before they feed it.
  KelvraConverter(RatePair rates, const std::string& loop) : rates_(rates) { use_sinc_resampler_loop(loop); }
  void process(std::span<const float> input, std::vector<float>& output) override {
    // Both members go into every call and carry the stream's state from one block to the next;
    // `slot_` starts empty.
    const std::vector<float> produced = resample_interleaved(slot_, pending_, input, rates_.input, rates_.output);
    output.insert(output.end(), produced.begin(), produced.end());
  }

 private:
  RatePair rates_;
  std::optional<ResamplerState> slot_;
  std::vector<float> pending_;
};

// libsoxr on one channel of float samples, with one soxr instance kept across blocks so that its
// filter history continues.
class SoxrConverter final : public Converter {
 public:
  explicit SoxrConverter(RatePair rates) {
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_error_t error = nullptr;
    soxr_ = soxr_create(rates.input, rates.output, 1, &error, &io, &quality, nullptr);
    if (error != nullptr) throw std::runtime_error(error);
    // Room for 100 ms of output plus 1024 samples: 5,824 at 48 kHz, where a 20 ms block averages
    // 960. The spare room takes bursts the library held back earlier, so blocks must stay far
    // shorter than 100 ms.
    room_ = static_cast<std::size_t>(rates.output / 10 + 1024);
  }
  ~SoxrConverter() override { soxr_delete(soxr_); }
  void process(std::span<const float> input, std::vector<float>& output) override {
    const std::size_t start = output.size();
    output.resize(start + room_);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    soxr_process(soxr_, input.data(), input.size(), &consumed, output.data() + start, room_, &produced);
    // The output was grown by the full room beforehand; this cuts it back to what was really
    // produced, which may be nothing while the filter fills.
    output.resize(start + produced);
  }

 private:
  soxr_t soxr_ = nullptr;
  std::size_t room_ = 0;
};

// libsamplerate on one channel, with the sinc quality chosen by `type`. It uses the same grow,
// convert and trim steps as SoxrConverter.
class SamplerateConverter final : public Converter {
 public:
  SamplerateConverter(RatePair rates, int type)
      : ratio_(static_cast<double>(rates.output) / rates.input),
        room_(static_cast<std::size_t>(rates.output / 10 + 1024)) {
    int error = 0;
    state_ = src_new(type, 1, &error);
    if (state_ == nullptr) throw std::runtime_error(src_strerror(error));
  }
  ~SamplerateConverter() override { src_delete(state_); }
  void process(std::span<const float> input, std::vector<float>& output) override {
    const std::size_t start = output.size();
    output.resize(start + room_);
    // Zeroing the struct leaves end_of_input at 0, which tells the library that more blocks
    // follow, so it keeps its tail for the next call.
    SRC_DATA data{};
    data.data_in = input.data();
    data.input_frames = static_cast<long>(input.size());
    data.data_out = output.data() + start;
    data.output_frames = static_cast<long>(room_);
    data.src_ratio = ratio_;
    src_process(state_, &data);
    output.resize(start + static_cast<std::size_t>(data.output_frames_gen));
  }

 private:
  SRC_STATE* state_ = nullptr;
  double ratio_;
  std::size_t room_;
};

// A name for the tables and a factory, so that each measurement can start from a converter without
// history.
struct Contender {
  std::string name;
  std::function<std::unique_ptr<Converter>(RatePair)> make;
};

// "kelvra" on the best inner loop this CPU has, then on each other one it
// can run ("kelvra_avx2", "kelvra_portable"), then the libraries.
std::vector<Contender> make_contenders() {
  const std::vector<std::string> loops = sinc_resampler_loops();
  std::vector<Contender> made;
  for (const std::string& loop : loops) {
    // The lambda copies the loop's name, since `loops` is gone once this function returns while
    // the factory lives on.
    made.push_back({loop == loops.front() ? "kelvra" : "kelvra_" + loop,
                    [loop](RatePair r) { return std::make_unique<KelvraConverter>(r, loop); }});
  }
  made.push_back({"soxr_hq", [](RatePair r) { return std::make_unique<SoxrConverter>(r); }});
  made.push_back({"src_fastest", [](RatePair r) { return std::make_unique<SamplerateConverter>(r, SRC_SINC_FASTEST); }});
  made.push_back(
      {"src_medium", [](RatePair r) { return std::make_unique<SamplerateConverter>(r, SRC_SINC_MEDIUM_QUALITY); }});
  return made;
}

// Built before main runs. The registered benchmarks hold references to its elements, so the vector
// must keep them in place for the whole run.
const std::vector<Contender> contenders = make_contenders();

// Hands the input over in 20 ms blocks, as capture delivers it.
void convert_in_blocks(Converter& converter, const std::vector<float>& input, std::uint32_t input_rate,
                    std::vector<float>& output) {
  // At 44,100 Hz a block is 882 samples. The last one is shortened to what is left of the input.
  const std::size_t block = input_rate / 50;
  for (std::size_t at = 0; at < input.size(); at += block) {
    converter.process(std::span(input).subspan(at, std::min(block, input.size() - at)), output);
  }
}

// Signal-to-noise ratio of the 1 kHz sine after conversion, leaving out the
// filters' start-up.
double sine_snr_db(const Contender& contender, RatePair rates) {
  const std::vector<float> input = testing::sine(1000, rates.input, rates.input * 2);
  auto converter = contender.make(rates);
  std::vector<float> output;
  convert_in_blocks(*converter, input, rates.input, output);
  const std::size_t skip = rates.output / 10;
  // A tenth of a second is cut from both ends, 1,600 samples each at 16 kHz. This test also keeps
  // the unsigned subtraction below from wrapping when the output is too short.
  if (output.size() <= 2 * skip) return 0.0;
  return testing::fit_sine(std::span(output).subspan(skip, output.size() - 2 * skip), 1000, rates.output).snr_db;
}

// The level in dB of a whole-hertz tone of amplitude 0.5 after conversion,
// measured where it lands in the output.
double tone_level_db(const Contender& contender, RatePair rates, double tone_hz, double measured_hz) {
  const std::vector<float> input = testing::sine(tone_hz, rates.input, rates.input * 2);
  // A new converter for each tone, so nothing of the previous tone rings on in the filter.
  auto converter = contender.make(rates);
  std::vector<float> output;
  convert_in_blocks(*converter, input, rates.input, output);
  return testing::tone_level_db(output, rates.output, rates.output / 4, measured_hz, 0.5);
}

struct Response {
  double passband_deviation_db = 0.0;  // the largest, either way
  double stop_band_db = -400.0;        // the loudest leak
};

// Passband: tones at 10 % to 70 % of the lower rate's Nyquist frequency.
// Stop band: going down, tones from 150 % of the output's Nyquist frequency
// up to the input's, at their aliases; going up, the images (input rate
// minus the tone) of tones up to 50 % of the input's Nyquist frequency.
Response measure_response(const Contender& contender, RatePair rates) {
  // For 48,000 to 16,000 this is 8,000 Hz, so the passband tones run from 800 to 5,600 Hz in steps
  // of 800.
  const double lower_nyquist = std::min(rates.input, rates.output) / 2.0;
  Response response;
  for (int tenth = 1; tenth <= 7; ++tenth) {
    const double tone = std::round(lower_nyquist * tenth / 10);
    response.passband_deviation_db =
        std::max(response.passband_deviation_db, std::abs(tone_level_db(contender, rates, tone, tone)));
  }
  for (int tenth = 1; tenth <= 20; ++tenth) {
    double tone = 0;
    double measured = 0;
    if (rates.output < rates.input) {
      // For 48,000 to 16,000 the tones start at 12,000 Hz, which folds to 4,000 Hz. They end at
      // 23,200 Hz, because the next one reaches the input's Nyquist frequency and breaks the loop.
      tone = std::round(lower_nyquist * (14 + tenth) / 10);
      if (tone >= rates.input / 2.0) break;
      measured = testing::alias_hz(tone, rates.output);
    } else {
      tone = std::round(lower_nyquist * tenth / 10);
      if (tenth > 5) break;
      // For 16,000 to 48,000 the tones of 800 to 4,000 Hz have their images at 15,200 down to
      // 12,000 Hz.
      measured = rates.input - tone;
    }
    response.stop_band_db = std::max(response.stop_band_db, tone_level_db(contender, rates, tone, measured));
  }
  return response;
}

// Times the conversion of one second of input. The converter is made once, so later iterations
// continue its stream and its construction is not timed.
void convert(benchmark::State& state, const Contender& contender, RatePair rates) {
  const std::vector<float> input = testing::sine(1000, rates.input, rates.input);
  auto converter = contender.make(rates);
  std::vector<float> output;
  // Twice the expected second of output, which leaves space for the converters that grow it by
  // their full room. clear() keeps the capacity, so the timed loop need not reallocate.
  output.reserve(rates.output * 2);
  for (auto _ : state) {
    output.clear();
    convert_in_blocks(*converter, input, rates.input, output);
    benchmark::DoNotOptimize(output.data());
  }
  // Items are input samples, which makes speeds comparable between contenders for the same pair of
  // rates.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
  // Computed after the timed loop and on another converter, so it neither adds to the time nor
  // sees the state left by the loop.
  state.counters["snr_db"] = sine_snr_db(contender, rates);
}

// One 480-frame stereo callback at 48 kHz: the stream's own queue, then the
// speak monitor mixed on top, both queues playing.
void playback_callback(benchmark::State& state) {
  constexpr std::size_t frames = 480;
  constexpr std::size_t refill = 48'000 * 10;
  auto speak = std::make_shared<GenerationCounter>(1);
  auto monitor = new_monitor(speak, true, 40);
  monitor->set_monitor_format(48'000, 2);
  monitor->set_monitor_output_attached(true);
  monitor->set_last_fed_generation(1);
  PlaybackQueue queue(refill);
  queue.set_playback_format(48'000, 2);
  const std::vector<float> speech = testing::sine(440, 48'000, refill, 0.6);
  const std::vector<float> monitored = testing::sine(1000, 48'000, refill, 0.6);
  MonitorMixer mixer = new_monitor_mixer(monitor, 48'000, 2);
  std::vector<float> block(frames * 2);
  // Frames still queued, counting one queued sample per frame. Starting at 0 makes the first
  // iteration fill both queues.
  std::size_t left = 0;
  for (auto _ : state) {
    if (left < frames) {
      // Refilling is kept out of the measured time. Both queues are flushed first so that each
      // round starts from the same fill.
      state.PauseTiming();
      queue.flush_playback();
      monitor->queue().flush_playback();
      static_cast<void>(queue.push_playback(speech));
      static_cast<void>(monitor->queue().push_playback(std::span(monitored).first(SpeakMonitor::queue_capacity)));
      // The monitor's queue gets the shorter share, as `first` cannot take more than the source
      // holds, so its capacity decides when both are refilled.
      left = SpeakMonitor::queue_capacity;
      state.ResumeTiming();
    }
    queue.read_playback(block, 2);
    // The order matters: read_playback fills the block with the stream's own audio, and the
    // monitor is then mixed into it.
    mix_speak_monitor(mixer, block);
    benchmark::DoNotOptimize(block.data());
    left -= frames;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * frames);
}

// A figure stays at 0 when the run did not report that counter, as with snr_db for the playback
// callback.
struct Result {
  double items_per_second = 0.0;
  double snr_db = 0.0;
};

// Keeps every run's figures for the comparison printed at the end.
class CollectingReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Keyed by the full benchmark name; a later run with the same name overwrites the figures it
      // reports.
      Result& result = results[run.benchmark_name()];
      if (auto found = run.counters.find("items_per_second"); found != run.counters.end()) {
        result.items_per_second = found->second.value;
      }
      if (auto found = run.counters.find("snr_db"); found != run.counters.end()) result.snr_db = found->second.value;
    }
    // Passing the runs on keeps the usual console table.
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Result> results;
};

// Both the registration and the lookup in print_ratios build their key here, for example
// "resample/48000_to_16000/soxr_hq", so the two cannot drift apart.
std::string benchmark_name(const std::string& contender, RatePair rates) {
  return fmt::format("resample/{}_to_{}/{}", rates.input, rates.output, contender);
}

// The frequency response, which a 1 kHz signal-to-noise figure cannot see.
void print_responses() {
  std::printf("\nFrequency response (passband: largest deviation up to 70 %% of the lower Nyquist frequency;\n"
              "stop band: loudest alias or image from 150 %% of it; dB):\n");
  std::printf("%-16s %-16s %10s %10s\n", "rates", "contender", "passband", "stop band");
  // Converts anew for each tone and uses no benchmark results, so a filter on the command line
  // does not shorten this table.
  for (const RatePair& rates : rate_pairs) {
    for (const Contender& contender : contenders) {
      const Response response = measure_response(contender, rates);
      std::printf("%-16s %-16s %10.3f %10.1f\n", fmt::format("{}->{}", rates.input, rates.output).c_str(),
                  contender.name.c_str(), response.passband_deviation_db, response.stop_band_db);
    }
  }
}

void print_ratios(const std::map<std::string, Result>& results) {
  std::printf("\nAgainst soxr_hq (speed: contender's samples per second / soxr_hq's; snr in dB):\n");
  std::printf("%-16s %-16s %14s %8s %8s\n", "rates", "contender", "samples/s", "speed", "snr_db");
  for (const RatePair& rates : rate_pairs) {
    const auto soxr = results.find(benchmark_name("soxr_hq", rates));
    // soxr_hq is the divisor for the speed column. If a filter left it out, the whole pair of
    // rates is skipped; another contender left out loses just its own row.
    if (soxr == results.end()) continue;
    for (const Contender& contender : contenders) {
      const auto found = results.find(benchmark_name(contender.name, rates));
      if (found == results.end()) continue;
      std::printf("%-16s %-16s %14.4g %8.2f %8.1f\n", fmt::format("{}->{}", rates.input, rates.output).c_str(),
                  contender.name.c_str(), found->second.items_per_second,
                  found->second.items_per_second / soxr->second.items_per_second, found->second.snr_db);
    }
  }
}

}  // namespace
}  // namespace kelvra::audio

// Registers the benchmarks, runs them and prints the comparison tables. Initialize removes the
// flags it knows from argv, so what remains is an error and ends the program with 1 before
// anything is timed. The ratios must wait for the run, since the reporter collects their figures
// during it.
int main(int argc, char** argv) {
  using namespace kelvra::audio;
  for (const RatePair& rates : rate_pairs) {
    for (const Contender& contender : contenders) {
      // The contender is captured by reference, which holds because `contenders` outlives the run;
      // the rates are copied.
      benchmark::RegisterBenchmark(benchmark_name(contender.name, rates).c_str(),
                                   [&contender, rates](benchmark::State& state) { convert(state, contender, rates); })
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::RegisterBenchmark("playback_callback/480_frames_stereo_with_monitor", playback_callback)
      ->Unit(benchmark::kNanosecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ratios(reporter.results);
  print_responses();
  benchmark::Shutdown();
  return 0;
}
