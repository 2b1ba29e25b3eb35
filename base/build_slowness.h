#pragma once

namespace kelvra {

// How many times slower than a plain build this build runs its own work:
// twice under AddressSanitizer, four times under ThreadSanitizer. The
// program's bounds on work that is its own (a call into the audio library)
// scale by it, as the tests' bounds do; a plain build reads 1. It follows
// the sanitizer the compiler was given, never a user setting.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KELVRA_BUILT_WITH_TSAN 1
#elif __has_feature(address_sanitizer)
#define KELVRA_BUILT_WITH_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(KELVRA_BUILT_WITH_TSAN)
inline constexpr int build_slowness = 4;
#elif defined(__SANITIZE_ADDRESS__) || defined(KELVRA_BUILT_WITH_ASAN)
inline constexpr int build_slowness = 2;
#else
inline constexpr int build_slowness = 1;
#endif
#undef KELVRA_BUILT_WITH_TSAN
#undef KELVRA_BUILT_WITH_ASAN

}  // namespace kelvra
