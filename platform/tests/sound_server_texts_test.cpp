#include "platform/sound_server_texts.h"

#include <gtest/gtest.h>

#include <pulse/def.h>
#include <pulse/error.h>

#include <string_view>

namespace kelvra::platform {
namespace {

// A refused request carries libpulse's words, which the window's causes
// read as these constants: a libpulse that words them otherwise fails here.
TEST(SoundServerTexts, AreLibpulsesWordsForARefusedOrCutConnection) {
  EXPECT_EQ(std::string_view(pa_strerror(PA_ERR_CONNECTIONREFUSED)), server_connection_refused_text);
  EXPECT_EQ(std::string_view(pa_strerror(PA_ERR_CONNECTIONTERMINATED)), server_connection_terminated_text);
}

}  // namespace
}  // namespace kelvra::platform
