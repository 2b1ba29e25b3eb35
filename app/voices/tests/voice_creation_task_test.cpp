/*
 * Runs voice creation jobs against fake HTTP services and checks both the result and how many
 * requests were sent. A valid Qwen job sends one enrollment request; a Doubao job asks for the
 * slot's status first and uploads only if the answer allows it. The counts matter as much as the
 * result, since a refused job must stop before the upload. The last two tests run the same task
 * through the worker, which delivers its result over a channel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "app/voices/voice_creation_worker.h"
#include "app/voices/voice_enrollment_task.h"
#include "base/thread_name.h"
#include "testing/fake_voice_services.h"
#include "testing/run_coroutine.h"
#include "testing/test_certificates.h"

namespace kelvra::app::voices {
namespace {

using kelvra::testing::FakeDoubaoStatus;
using kelvra::testing::FakeVoiceServices;
using kelvra::testing::HttpTestReply;
using kelvra::testing::respond;

// Builds 64 bytes that carry only the marks of a WAV file, "RIFF" at 0 and "WAVE" at 8. That is
// enough for the task to upload it; there is no real audio inside.
std::shared_ptr<const audio::ReferenceClip> clip_of(bool wav) {
  audio::ReferenceClip clip;
  clip.bytes.assign(64, 3);
  if (wav) {
    const std::string riff = "RIFF", wave = "WAVE";
    std::copy(riff.begin(), riff.end(), clip.bytes.begin());
    std::copy(wave.begin(), wave.end(), clip.bytes.begin() + 8);
  }
  return std::make_shared<const audio::ReferenceClip>(std::move(clip));
}

VoiceCreationJob qwen_job(std::string preferred_name = "my_voice") {
  VoiceCreationJob job;
  job.api_key = "sk-qwen";
  job.target = {store::CreationTarget::Qwen{{api::QwenRegion::Intl, ""}, std::move(preferred_name)}};
  job.clip = clip_of(true);
  return job;
}

// `allow_retrain` stands for the user's consent to train a slot again that already holds a result.
VoiceCreationJob doubao_job(bool allow_retrain = false) {
  VoiceCreationJob job;
  job.api_key = "dk-doubao";
  job.target = {store::CreationTarget::Doubao{{api::DoubaoVoiceSlot::Prepaid{"S_slot1"}}}};
  job.reference_english = true;
  job.clip = clip_of(true);
  job.allow_retrain = allow_retrain;
  return job;
}

// The result in one line: "Doubao <state>", "Qwen <id>" or "Failed <code>/<outcome> <detail>".
std::string describe(const EnrollmentResult& result) {
  if (auto* status = std::get_if<api::DoubaoVoiceStatus>(&result.value)) {
    return "Doubao " + std::to_string(static_cast<int>(status->state));
  }
  if (auto* voice = std::get_if<api::QwenClonedVoice>(&result.value)) return "Qwen " + voice->voice_id;
  const auto& failure = std::get<CreationFailure>(result.value);
  // In the expected texts, outcome 1 goes with result_unknown=true: the service may have created
  // the voice although no usable answer came. Outcome 0 means the job is known to have failed.
  return "Failed " + std::to_string(failure.code) + "/" + std::to_string(static_cast<int>(failure.outcome)) +
         (failure.detail.empty() ? "" : " " + failure.detail);
}

// The states used here are 1 for training, 2 for ready, 3 for failed and 4 for active. From 2 on,
// the reply also reports a trained model.
HttpTestReply slot_reply(int state, std::optional<std::int64_t> attempts = 10) {
  FakeDoubaoStatus status;
  status.speaker_id = "S_slot1";
  status.status = state;
  status.trained_model = state >= 2;
  status.available_training_times = attempts;
  return {200, FakeVoiceServices::doubao_status_body(status)};
}

class VoiceCreationTask : public ::testing::Test {
 protected:
  // The fake services use a test certificate, so its authority must be trusted before the first
  // request.
  void SetUp() override { kelvra::testing::trust_test_ca(); }
  providers::EnrollmentRoute route() const { return {services_.service_host()}; }
  FakeVoiceServices services_;
};

TEST_F(VoiceCreationTask, OutcomesAndRequestsSent) {
  struct Row {
    const char* name;
    VoiceCreationJob job;
    std::function<void(FakeVoiceServices&)> script;
    std::string expected;
    std::size_t qwen, status, upload;  // requests sent
  };
  // The reply is captured by value, because the script runs long after this call has returned. A
  // row without a script keeps the services' default replies, which describe a fresh slot.
  const auto status_reply = [](HttpTestReply reply) {
    return [reply](FakeVoiceServices& services) { services.doubao_status(respond(reply)); };
  };
  // A slot that is already training is reported as it is, before the clip is looked at, so even
  // this clip gives "Doubao 1" and no upload.
  VoiceCreationJob not_wav = doubao_job();
  not_wav.clip = clip_of(false);
  // The text is one character under the minimum of 4. The status query still goes out, but the
  // upload doesn't.
  VoiceCreationJob demo = doubao_job();
  demo.demo_text = "abc";
  // Consent turns a ready slot from "Failed 8/0" into an upload, but an active slot is refused
  // with 5 even then. A 503 has two meanings: on the query nothing was sent yet, so it is 10/0,
  // while on the upload the training may have begun, so it is 9/1. A 400 on the upload is a clear
  // refusal and stays 10/0.
  const Row rows[] = {
      {"qwen created", qwen_job(), nullptr, "Qwen kelvra_voice-1", 1, 0, 0},
      {"qwen name of 17", qwen_job(std::string(17, 'a')), nullptr,
       "Failed 10/0 qwen voice name must be 1..16 ASCII letters, digits or underscores", 0, 0, 0},
      {"qwen no output", qwen_job(), [](FakeVoiceServices& s) { s.qwen(respond({200, R"({"request_id":"r"})"})); },
       "Failed 9/1 invalid voice enrollment response (result_unknown=true)", 1, 0, 0},
      {"qwen missing key", [] { auto job = qwen_job(); job.api_key = "  "; return job; }(), nullptr,
       "Failed 10/0 voice enrollment api key is missing", 0, 0, 0},
      {"doubao fresh slot", doubao_job(), nullptr, "Doubao 1", 0, 1, 1},
      {"training, not even a WAV file", not_wav, status_reply(slot_reply(1)), "Doubao 1", 0, 1, 0},
      {"active despite retrain", doubao_job(true), status_reply(slot_reply(4)), "Failed 5/0", 0, 1, 0},
      {"no attempts left", doubao_job(), status_reply(slot_reply(0, 0)), "Failed 7/0", 0, 1, 0},
      {"ready unconfirmed", doubao_job(), status_reply(slot_reply(2)), "Failed 8/0", 0, 1, 0},
      {"failed unconfirmed", doubao_job(), status_reply(slot_reply(3)), "Failed 8/0", 0, 1, 0},
      {"ready retrained", doubao_job(true), status_reply(slot_reply(2)), "Doubao 1", 0, 1, 1},
      {"query 503", doubao_job(), status_reply({503, "<html></html>"}),
       "Failed 10/0 voice enrollment rejected (HTTP 503, code=None, result_unknown=false)", 0, 1, 0},
      {"upload 503", doubao_job(), [](FakeVoiceServices& s) { s.doubao_upload(respond({503, "<html></html>"})); },
       "Failed 9/1 voice enrollment rejected (HTTP 503, code=None, result_unknown=true)", 0, 1, 1},
      {"upload 400", doubao_job(), [](FakeVoiceServices& s) { s.doubao_upload(respond({400, R"({"code":"E1"})"})); },
       "Failed 10/0 voice enrollment rejected (HTTP 400, code=Some(\"E1\"), result_unknown=false)", 0, 1, 1},
      {"demo of 3 checked before sending", demo, nullptr,
       "Failed 10/0 doubao demo text must contain 4..300 characters", 0, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own services, so request counts start at zero and no script carries over.
    FakeVoiceServices services;
    if (row.script) row.script(services);
    const providers::EnrollmentRoute route{services.service_host()};
    VoiceCreationJob job = row.job;
    EXPECT_EQ(describe(kelvra::testing::run_coroutine(run_voice_enrollment(std::move(job), route))), row.expected);
    EXPECT_EQ(services.qwen_requests().size(), row.qwen);
    EXPECT_EQ(services.status_requests().size(), row.status);
    EXPECT_EQ(services.upload_requests().size(), row.upload);
  }
}

TEST_F(VoiceCreationTask, EmptyTextsAreNotSent) {
  VoiceCreationJob job = doubao_job();
  (void)kelvra::testing::run_coroutine(run_voice_enrollment(std::move(job), route()));
  const auto body = nlohmann::json::parse(services_.upload_requests().at(0).body);
  EXPECT_FALSE(body.contains("text"));
  EXPECT_FALSE(body.contains("extra_params"));
  // The language 1 comes from `reference_english` being true in the job.
  EXPECT_EQ(body["language"], 1);
}

TEST_F(VoiceCreationTask, WorkerSendsOneResultOnItsOwnThread) {
  auto [sender, receiver] = make_unbounded_channel<EnrollmentResult>();
  std::weak_ptr<const audio::ReferenceClip> clip;
  VoiceCreationJob job = qwen_job();
  // The job holds the only strong reference to its clip, so the weak pointer shows later whether
  // the worker let go of it.
  clip = job.clip;
  std::string thread_name;
  // The sender is moved into the thread and on into the worker. A copy left in this test would
  // keep the channel open and break the last check.
  std::thread worker([&, sender = std::move(sender)]() mutable {
    run_voice_creation_worker(std::move(job), std::move(sender), route());
    // Read on the same thread right after the worker returns, so it shows the name the worker gave
    // to its thread.
    thread_name = current_thread_name();
  });
  auto first = receiver.receive_blocking();
  worker.join();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(describe(*first), "Qwen kelvra_voice-1");
  EXPECT_EQ(thread_name, "kelvra-voice-create");
  EXPECT_TRUE(clip.expired());
  // Disconnected, not merely empty: the worker sent exactly one result and then gave up its
  // sender.
  EXPECT_EQ(receiver.try_receive().status, ReceiveStatus::Disconnected);
}

TEST_F(VoiceCreationTask, ResultIsDroppedWhenTheReceiverIsGone) {
  auto channel = make_unbounded_channel<EnrollmentResult>();
  { auto gone = std::move(channel.receiver); }
  // The receiver is already gone, so the result has nowhere to go. The worker must still end
  // normally for the join to return, and the one request shows that the creation was carried out
  // all the same.
  std::thread worker(run_voice_creation_worker, qwen_job(), std::move(channel.sender), route());
  worker.join();
  EXPECT_EQ(services_.qwen_requests().size(), 1u);
}

}  // namespace
}  // namespace kelvra::app::voices
