#include "app/voices/voice_creation_worker.h"

#include <exception>
#include <optional>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "app/voices/voice_enrollment_task.h"
#include "base/log.h"
#include "base/thread_name.h"

namespace kelvra::app::voices {

void run_voice_creation_worker(VoiceCreationJob job, Sender<EnrollmentResult> results,
                               providers::EnrollmentRoute route) {
  set_current_thread_name("kelvra-voice-create");
  std::optional<EnrollmentResult> result;
  try {
    boost::asio::io_context io(1);
    boost::asio::co_spawn(io, run_voice_enrollment(std::move(job), std::move(route)),
                          [&result](std::exception_ptr error, EnrollmentResult done) {
                            // The task turns every error into a result; an exception is a bug.
                            if (error) {
                              log::failure("voice creation task ended by an exception");
                            } else {
                              result = std::move(done);
                            }
                          });
    io.run();
  } catch (const std::exception&) {
    // The runtime could not be made or run: reported below as a service failure.
  }
  job = {};  // the clip is let go of before the result is handed over
  if (!result) {
    result = EnrollmentResult{CreationFailure{"", static_cast<std::uint32_t>(CreationErrorCode::ServiceFailed)}};
  }
  (void)results.try_send(std::move(*result));
}

}  // namespace kelvra::app::voices
