#include "audio/sinc_resampler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <utility>

#include "base/check.h"

namespace kelvra::audio {
namespace {

constexpr std::size_t taps = SincResampler::taps;
constexpr std::size_t half_taps = taps / 2;

// Above this many output phases the ready kernels would take more memory
// (phases × 256 bytes) than they save; the table is interpolated per frame.
constexpr std::uint64_t max_per_phase_kernels = 1024;

double squared_blackman_harris(double distance) {
  // distance runs from -half_taps to +half_taps; the window spans all of it.
  const double x = 2.0 * std::numbers::pi * (distance + half_taps) / taps;
  const double window =
      0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) - 0.01168 * std::cos(3.0 * x);
  return window * window;
}

double windowed_sinc(double distance, double cutoff) {
  const double x = std::numbers::pi * cutoff * distance;
  const double sinc = x == 0.0 ? 1.0 : std::sin(x) / x;
  return cutoff * sinc * squared_blackman_harris(distance);
}

// Row r of the table weighs the input frames around an output that lies r /
// oversampling of a frame after its whole position. Tap j of a row belongs
// to the input frame (half_taps - 1 - j) frames before that whole position.
// Each row is scaled to a gain of exactly 1 at 0 Hz, so a constant signal
// stays constant at every phase.
std::vector<double> kernel_table(double cutoff) {
  const std::size_t rows = SincResampler::oversampling + 1;
  std::vector<double> table(rows * taps);
  for (std::size_t row = 0; row < rows; ++row) {
    const double offset = static_cast<double>(row) / SincResampler::oversampling;
    double* weights = table.data() + row * taps;
    double sum = 0.0;
    for (std::size_t j = 0; j < taps; ++j) {
      const double distance = static_cast<double>(half_taps) - 1.0 - static_cast<double>(j) + offset;
      weights[j] = windowed_sinc(distance, cutoff);
      sum += weights[j];
    }
    for (std::size_t j = 0; j < taps; ++j) weights[j] /= sum;
  }
  return table;
}

// The 64 taps as eight vectors of eight lanes: the compiler maps them onto
// the machine's vector registers (two SSE registers each, or one AVX register).
using Lanes = float __attribute__((vector_size(32)));
constexpr std::size_t lanes = 8;

// The helpers below are always inlined, so no vector crosses a real call and
// the ABI note GCC gives for returning one does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

[[gnu::always_inline]] inline Lanes load_lanes(const float* from) {
  Lanes vector;
  std::memcpy(&vector, from, sizeof vector);
  return vector;
}

// Adds the eight lanes in vector registers by folding halves onto each other.
[[gnu::always_inline]] inline float sum_lanes(Lanes sum) {
  sum += __builtin_shufflevector(sum, sum, 4, 5, 6, 7, 0, 1, 2, 3);
  sum += __builtin_shufflevector(sum, sum, 2, 3, 0, 1, 6, 7, 4, 5);
  sum += __builtin_shufflevector(sum, sum, 1, 0, 3, 2, 5, 4, 7, 6);
  return sum[0];
}

// The same for two sums at once: their halves share the folding steps.
[[gnu::always_inline]] inline void sum_lanes_twice(Lanes first_sum, Lanes second_sum, float& first,
                                                   float& second) {
  Lanes both = __builtin_shufflevector(first_sum, second_sum, 0, 1, 2, 3, 8, 9, 10, 11) +
               __builtin_shufflevector(first_sum, second_sum, 4, 5, 6, 7, 12, 13, 14, 15);
  both += __builtin_shufflevector(both, both, 2, 3, 0, 1, 6, 7, 4, 5);
  both += __builtin_shufflevector(both, both, 1, 0, 3, 2, 5, 4, 7, 6);
  first = both[0];
  second = both[4];
}

// Four independent sums, so that the additions do not wait on each other;
// each keeps its own order, so no rounding is left to the compiler.
[[gnu::always_inline]] inline float dot_taps(const float* kernel, const float* input) {
  Lanes sums[4];
  for (std::size_t v = 0; v < 4; ++v) sums[v] = load_lanes(kernel + v * lanes) * load_lanes(input + v * lanes);
  for (std::size_t v = 4; v < taps / lanes; ++v) {
    sums[v % 4] += load_lanes(kernel + v * lanes) * load_lanes(input + v * lanes);
  }
  return sum_lanes((sums[0] + sums[1]) + (sums[2] + sums[3]));
}

// Two or three outputs on the same input window (upsampling): each input
// vector is loaded once for all of them, and their sums are folded together.
[[gnu::always_inline]] inline void dot_taps_twice(const float* first_kernel, const float* second_kernel,
                                                  const float* input, float& first, float& second) {
  Lanes first_sums[2];
  Lanes second_sums[2];
  for (std::size_t v = 0; v < 2; ++v) {
    const Lanes x = load_lanes(input + v * lanes);
    first_sums[v] = load_lanes(first_kernel + v * lanes) * x;
    second_sums[v] = load_lanes(second_kernel + v * lanes) * x;
  }
  for (std::size_t v = 2; v < taps / lanes; ++v) {
    const Lanes x = load_lanes(input + v * lanes);
    first_sums[v % 2] += load_lanes(first_kernel + v * lanes) * x;
    second_sums[v % 2] += load_lanes(second_kernel + v * lanes) * x;
  }
  sum_lanes_twice(first_sums[0] + first_sums[1], second_sums[0] + second_sums[1], first, second);
}

[[gnu::always_inline]] inline void dot_taps_thrice(const float* first_kernel, const float* second_kernel,
                                                   const float* third_kernel, const float* input, float& first,
                                                   float& second, float& third) {
  Lanes first_sums[2];
  Lanes second_sums[2];
  Lanes third_sums[2];
  for (std::size_t v = 0; v < 2; ++v) {
    const Lanes x = load_lanes(input + v * lanes);
    first_sums[v] = load_lanes(first_kernel + v * lanes) * x;
    second_sums[v] = load_lanes(second_kernel + v * lanes) * x;
    third_sums[v] = load_lanes(third_kernel + v * lanes) * x;
  }
  for (std::size_t v = 2; v < taps / lanes; ++v) {
    const Lanes x = load_lanes(input + v * lanes);
    first_sums[v % 2] += load_lanes(first_kernel + v * lanes) * x;
    second_sums[v % 2] += load_lanes(second_kernel + v * lanes) * x;
    third_sums[v % 2] += load_lanes(third_kernel + v * lanes) * x;
  }
  sum_lanes_twice(first_sums[0] + first_sums[1], second_sums[0] + second_sums[1], first, second);
  third = sum_lanes(third_sums[0] + third_sums[1]);
}

// Four lanes: one SSE register, what every x86-64 has.
using NarrowLanes = float __attribute__((vector_size(16)));

// Sixteen lanes: one AVX-512 register, and twice the work per instruction
// where the machine has it.
using WideLanes = float __attribute__((vector_size(64)));

template <typename Vector>
constexpr std::size_t width_of = sizeof(Vector) / sizeof(float);

template <typename Vector>
[[gnu::always_inline]] inline Vector load_vector(const float* from) {
  Vector vector;
  std::memcpy(&vector, from, sizeof vector);
  return vector;
}

// Makes the compiler keep a loaded vector in a register for all its uses.
// Left alone, GCC folds a fresh load into every multiply-add of a block, and
// those loads (most straddle two cache lines) are what the block waits on.
template <typename Vector>
[[gnu::always_inline]] inline void hold_in_register(Vector& vector) {
#if defined(__x86_64__)
  asm("" : "+v"(vector));
#else
  static_cast<void>(vector);
#endif
}

// Where lane `lane` of vector `index` of the interleaved output comes from,
// when `Factor` phase vectors are woven into one stream (phase 0, 1, 2, 0,
// ...). The first shuffle takes phases 0 and 1, the second adds phase 2
// (shuffle indices past the width pick from the second operand).
template <typename Vector, std::size_t Factor, std::size_t Index, bool AddThird>
constexpr int interleave_source(std::size_t lane) {
  constexpr std::size_t width = width_of<Vector>;
  const std::size_t sample = Index * width + lane;
  const std::size_t phase = sample % Factor;
  const std::size_t source_lane = sample / Factor;
  if (AddThird) return static_cast<int>(phase == 2 ? width + source_lane : lane);
  return static_cast<int>(phase == 0 ? source_lane : phase == 1 ? width + source_lane : 0);
}

template <typename Vector, std::size_t Factor, std::size_t Index, std::size_t... Lane>
[[gnu::always_inline]] inline Vector interleaved_vector(const Vector (&phases)[Factor],
                                                        std::index_sequence<Lane...>) {
  Vector woven = __builtin_shufflevector(phases[0], phases[1],
                                         interleave_source<Vector, Factor, Index, false>(Lane)...);
  if constexpr (Factor == 3) {
    woven = __builtin_shufflevector(woven, phases[2], interleave_source<Vector, Factor, Index, true>(Lane)...);
  }
  return woven;
}

// Stores the phases of `width` windows as one interleaved stream, shuffled
// in registers: lane by lane the stores would cost a third of the block.
template <typename Vector, std::size_t Factor, std::size_t... Index>
[[gnu::always_inline]] inline void store_interleaved(const Vector (&phases)[Factor], float* out,
                                                     std::index_sequence<Index...>) {
  static_assert(Factor == 2 || Factor == 3);
  constexpr std::size_t width = width_of<Vector>;
  (
      [&] {
        const Vector woven = interleaved_vector<Vector, Factor, Index>(phases, std::make_index_sequence<width>{});
        std::memcpy(out + Index * width, &woven, sizeof woven);
      }(),
      ...);
}

// Upsampling by a whole factor (every window holds `Factor` outputs, one
// per phase): all phases of `Groups` × width consecutive windows at once,
// vectorised across the windows instead of the taps. Each input vector is
// loaded once for every phase, each tap weight once per group of windows,
// and no lanes are summed across: twice the work per load of dot_taps.
template <typename Vector, std::size_t Factor, std::size_t Groups>
[[gnu::always_inline]] inline void whole_factor_block(const float* kernels, const float* window, float* out) {
  constexpr std::size_t width = width_of<Vector>;
  Vector sums[Groups][Factor];
  for (std::size_t g = 0; g < Groups; ++g) {
    for (std::size_t p = 0; p < Factor; ++p) sums[g][p] = Vector{};
  }
  for (std::size_t j = 0; j < taps; ++j) {
    float weights[Factor];
    for (std::size_t p = 0; p < Factor; ++p) weights[p] = kernels[p * taps + j];
    for (std::size_t g = 0; g < Groups; ++g) {
      Vector x = load_vector<Vector>(window + g * width + j);
      hold_in_register(x);
      for (std::size_t p = 0; p < Factor; ++p) sums[g][p] += x * weights[p];
    }
  }
  for (std::size_t g = 0; g < Groups; ++g) {
    store_interleaved<Vector, Factor>(sums[g], out + g * width * Factor, std::make_index_sequence<Factor>{});
  }
}

// The output frames one block makes.
template <typename Vector, std::size_t Factor, std::size_t Groups>
constexpr std::size_t block_frames = Groups * width_of<Vector> * Factor;

// Makes one block from the window at `whole` on, when the upsampling factor
// is `Factor` and the block fits in the frames left; moves `whole` and
// `frame` past it. Inlined like the rest, so that it is built for the
// caller's instruction set (a lambda may stay a call, built for none).
template <typename Vector, std::size_t Factor, std::size_t Groups>
[[gnu::always_inline]] inline bool block_if_room(const float* kernels, const float* input, std::uint64_t factor,
                                                 std::size_t& whole, float* out, std::size_t& frame,
                                                 std::size_t frames) {
  constexpr std::size_t made = block_frames<Vector, Factor, Groups>;
  if (factor != Factor || frames - frame < made) return false;
  whole_factor_block<Vector, Factor, Groups>(kernels, input + whole - (half_taps - 1), out + frame);
  frame += made;
  whole += made / Factor;
  return true;
}

// What the frame loop needs of a converter, so that it can be compiled once
// per instruction set.
struct FrameWalk {
  const float* kernels;
  bool per_phase_kernels;
  std::uint64_t phases;
  std::uint64_t step_whole;
  std::uint64_t step_fraction;
  std::size_t position_whole;
  std::uint64_t position_fraction;
  const std::vector<float>* buffers;
  std::size_t channels;
};

// Writes `frames` interleaved output frames and advances the position.
// Whole-factor upsampling runs in blocks of `PairGroups` or `TripleGroups`
// vectors of windows per pass over the taps (as many as the machine's
// registers hold the sums of), then blocks of one vector for what is left.
template <typename Vector, std::size_t PairGroups, std::size_t TripleGroups>
[[gnu::always_inline]] inline void walk_frames_with(FrameWalk& walk, float* out, std::size_t frames) {
  // Locals, so that the stores to `out` do not make the compiler reload them.
  const float* const kernels = walk.kernels;
  const std::uint64_t phases = walk.phases;
  const std::uint64_t step_whole = walk.step_whole;
  const std::uint64_t step_fraction = walk.step_fraction;
  const std::size_t channels = walk.channels;
  std::size_t whole = walk.position_whole;
  std::uint64_t fraction = walk.position_fraction;
  auto advance = [&] {
    whole += step_whole;
    fraction += step_fraction;
    if (fraction >= phases) {
      fraction -= phases;
      ++whole;
    }
  };

  if (walk.per_phase_kernels && channels == 1) {
    // The path all playback takes. Outputs that fall on the same input
    // window (upsampling) are made together, up to three at a time, so every
    // phase of a window shares its input loads.
    const float* const input = walk.buffers[0].data();
    // A whole upsampling factor of 2 or 3 (24 or 16 kHz to 48 kHz): blocks
    // of windows from a window's first phase on, pairs and triples around.
    const std::uint64_t factor = step_whole == 0 && step_fraction == 1 ? phases : 0;
    std::size_t frame = 0;
    while (frame < frames) {
      if (fraction == 0 &&
          (block_if_room<Vector, 2, PairGroups>(kernels, input, factor, whole, out, frame, frames) ||
           block_if_room<Vector, 3, TripleGroups>(kernels, input, factor, whole, out, frame, frames) ||
           block_if_room<Vector, 2, 1>(kernels, input, factor, whole, out, frame, frames) ||
           block_if_room<Vector, 3, 1>(kernels, input, factor, whole, out, frame, frames))) {
        continue;
      }
      const std::size_t window_whole = whole;
      const float* const window = input + window_whole - (half_taps - 1);
      const std::uint64_t first_fraction = fraction;
      advance();
      if (whole != window_whole || frame + 1 == frames) {
        out[frame++] = dot_taps(kernels + first_fraction * taps, window);
        continue;
      }
      const std::uint64_t second_fraction = fraction;
      advance();
      if (whole != window_whole || frame + 2 == frames) {
        dot_taps_twice(kernels + first_fraction * taps, kernels + second_fraction * taps, window, out[frame],
                       out[frame + 1]);
        frame += 2;
        continue;
      }
      dot_taps_thrice(kernels + first_fraction * taps, kernels + second_fraction * taps, kernels + fraction * taps,
                      window, out[frame], out[frame + 1], out[frame + 2]);
      frame += 3;
      advance();
    }
  } else {
    for (std::size_t frame = 0; frame < frames; ++frame) {
      const std::size_t start = whole - (half_taps - 1);
      for (std::size_t channel = 0; channel < channels; ++channel) {
        const float* window = walk.buffers[channel].data() + start;
        float value;
        if (walk.per_phase_kernels) {
          value = dot_taps(kernels + fraction * taps, window);
        } else {
          // Linear interpolation between the two nearest table rows.
          const double position =
              static_cast<double>(fraction) * SincResampler::oversampling / static_cast<double>(phases);
          const auto row = static_cast<std::size_t>(position);
          const auto weight = static_cast<float>(position - static_cast<double>(row));
          const float low = dot_taps(kernels + row * taps, window);
          const float high = dot_taps(kernels + (row + 1) * taps, window);
          value = low + (high - low) * weight;
        }
        out[frame * channels + channel] = value;
      }
      advance();
    }
  }
  walk.position_whole = whole;
  walk.position_fraction = fraction;
}

using FrameWalker = void (*)(FrameWalk&, float*, std::size_t);

// Four lanes, one SSE register: eight-lane blocks there build every tap
// weight vector through memory and run ten times slower. Twelve and nine
// sums leave room for the weights and the input among sixteen registers.
void walk_frames_portable(FrameWalk& walk, float* out, std::size_t frames) {
  walk_frames_with<NarrowLanes, 6, 3>(walk, out, frames);
}

// The same loop built for AVX2 and for AVX-512 beside the portable one,
// picked by the CPU the first time a converter runs. A plain check, not an
// ifunc: a load-time resolver runs before ThreadSanitizer's runtime is set
// up. Clang (the fuzz build) takes the portable loop.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KELVRA_RESAMPLER_DISPATCH 1

// Sixteen registers: six groups of two phases, or three of three, keep
// their sums in twelve or nine.
[[gnu::target("arch=x86-64-v3")]] void walk_frames_avx2(FrameWalk& walk, float* out, std::size_t frames) {
  walk_frames_with<Lanes, 6, 3>(walk, out, frames);
}

// Thirty-two registers: five groups of three phases keep fifteen sums. Five
// groups of sixteen windows also divide the 10 ms steps of 16 and 24 kHz.
[[gnu::target("arch=x86-64-v4")]] void walk_frames_avx512(FrameWalk& walk, float* out, std::size_t frames) {
  walk_frames_with<WideLanes, 5, 5>(walk, out, frames);
}
#endif

struct NamedWalker {
  const char* name;
  FrameWalker walker;
};

// The loops this CPU can run, best first.
std::vector<NamedWalker> runnable_walkers() {
  std::vector<NamedWalker> walkers;
#ifdef KELVRA_RESAMPLER_DISPATCH
  __builtin_cpu_init();
  if (__builtin_cpu_supports("x86-64-v4")) walkers.push_back({"avx512", walk_frames_avx512});
  if (__builtin_cpu_supports("x86-64-v3")) walkers.push_back({"avx2", walk_frames_avx2});
#endif
  walkers.push_back({"portable", walk_frames_portable});
  return walkers;
}

std::atomic<FrameWalker> chosen_walker{nullptr};

FrameWalker frame_walker() {
  FrameWalker walker = chosen_walker.load(std::memory_order_relaxed);
  if (walker == nullptr) {
    walker = runnable_walkers().front().walker;
    chosen_walker.store(walker, std::memory_order_relaxed);
  }
  return walker;
}

}  // namespace

SincResampler::SincResampler(std::uint32_t input_rate, std::uint32_t output_rate,
                             std::size_t chunk_frames, std::size_t channels)
    : chunk_frames_(chunk_frames), channels_(channels) {
  KELVRA_CHECK(input_rate > 0 && output_rate > 0 && chunk_frames > 0 && channels > 0,
               "resampler configuration");
  const std::uint64_t divisor = std::gcd(input_rate, output_rate);
  const std::uint64_t input_units = input_rate / divisor;
  phases_ = output_rate / divisor;
  step_whole_ = input_units / phases_;
  step_fraction_ = input_units % phases_;

  const double ratio = static_cast<double>(output_rate) / input_rate;
  const std::vector<double> table = kernel_table(ratio < 1.0 ? cutoff * ratio : cutoff);
  per_phase_kernels_ = phases_ <= max_per_phase_kernels;
  if (per_phase_kernels_) {
    // The linear interpolation between table rows, done once per phase.
    kernels_.resize(phases_ * taps);
    for (std::uint64_t phase = 0; phase < phases_; ++phase) {
      const double position = static_cast<double>(phase) * oversampling / static_cast<double>(phases_);
      const auto row = static_cast<std::size_t>(position);
      const double weight = position - static_cast<double>(row);
      for (std::size_t j = 0; j < taps; ++j) {
        const double low = table[row * taps + j];
        const double high = table[(row + 1) * taps + j];
        kernels_[phase * taps + j] = static_cast<float>(low + (high - low) * weight);
      }
    }
  } else {
    kernels_.assign(table.begin(), table.end());
  }
  buffers_.assign(channels_, std::vector<float>(history + chunk_frames_, 0.0f));
}

std::size_t SincResampler::process(std::span<const float> interleaved, std::vector<float>& output) {
  KELVRA_CHECK(interleaved.size() == chunk_frames_ * channels_, "resampler step size");
  for (std::size_t channel = 0; channel < channels_; ++channel) {
    float* buffer = buffers_[channel].data();
    if (channels_ == 1) {
      std::copy(interleaved.begin(), interleaved.end(), buffer + history);
    } else {
      for (std::size_t frame = 0; frame < chunk_frames_; ++frame) {
        buffer[history + frame] = interleaved[frame * channels_ + channel];
      }
    }
  }

  // The last frame whose filter window lies inside the buffer.
  const std::size_t last_whole = history + chunk_frames_ - half_taps - 1;
  std::size_t frames = 0;
  if (position_whole_ <= last_whole) {
    const std::uint64_t span_units =
        (last_whole - position_whole_) * phases_ + (phases_ - 1 - position_fraction_);
    const std::uint64_t step_units = step_whole_ * phases_ + step_fraction_;
    frames = static_cast<std::size_t>(span_units / step_units) + 1;
  }
  const std::size_t first = output.size();
  output.resize(first + frames * channels_);
  FrameWalk walk{kernels_.data(), per_phase_kernels_, phases_, step_whole_, step_fraction_,
                 position_whole_, position_fraction_, buffers_.data(), channels_};
  frame_walker()(walk, output.data() + first, frames);
  position_whole_ = walk.position_whole;
  position_fraction_ = walk.position_fraction;

  // Keep the newest `history` frames for the next step.
  for (auto& buffer : buffers_) {
    std::memmove(buffer.data(), buffer.data() + chunk_frames_, history * sizeof(float));
  }
  position_whole_ -= chunk_frames_;
  return frames;
}

std::vector<std::string> sinc_resampler_loops() {
  std::vector<std::string> names;
  for (const NamedWalker& walker : runnable_walkers()) names.emplace_back(walker.name);
  return names;
}

void use_sinc_resampler_loop(std::string_view name) {
  for (const NamedWalker& walker : runnable_walkers()) {
    if (walker.name == name) chosen_walker.store(walker.walker, std::memory_order_relaxed);
  }
}

std::size_t SincResampler::frames_in_next_steps(std::size_t steps) const {
  // process() emits every output position whose filter window ends inside
  // the input seen so far; `steps` more steps move that end this far.
  if (steps == 0) return 0;
  const std::size_t last_whole = history + steps * chunk_frames_ - half_taps - 1;
  if (position_whole_ > last_whole) return 0;
  const std::uint64_t span_units =
      (last_whole - position_whole_) * phases_ + (phases_ - 1 - position_fraction_);
  const std::uint64_t step_units = step_whole_ * phases_ + step_fraction_;
  return static_cast<std::size_t>(span_units / step_units) + 1;
}

}  // namespace kelvra::audio
