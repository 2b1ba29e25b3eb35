/*
 * Sends enrollment requests to local TLS servers and checks how each ending is classified:
 * accepted, rejected, unusable or failed, and whether the caller must treat the result as unknown.
 * Each test runs twice, with `mutating` true and false, because a lost answer leaves doubt only
 * when the request could have created something. `send_once` makes a single call and `outcome`
 * turns its result into text, so a test compares one string and then counts what the server
 * received. The fixture supplies the client; the servers and proxies belong to each test.
 */
#include <gtest/gtest.h>

#include "providers/voice_enrollment/enrollment_request.h"
#include "testing/connect_proxy.h"
#include "testing/http_test_server.h"
#include "testing/raw_reply_server.h"
#include "testing/result_assertions.h"
#include "testing/run_coroutine.h"
#include "testing/test_certificates.h"

namespace kelvra::providers {
namespace {

using boost::asio::awaitable;
using kelvra::testing::HttpTestReply;
using kelvra::testing::HttpTestServer;
using Error = api::VoiceEnrollmentError;
using Sent = Result<nlohmann::json, Error>;

// The coroutine reaches its captures through the temporary lambda. That holds because
// `run_coroutine` delivers the finished result within the same full expression; an awaitable kept
// for later would refer to a destroyed closure.
Sent send_once(const net::HttpClient& client, const std::string& url, bool mutating) {
  return kelvra::testing::run_coroutine([&]() -> awaitable<Sent> {
    EnrollmentRequest request{url, "Authorization", SensitiveHeaderValue("Bearer sk-1"), {}, R"({"a":1})"};
    co_return co_await send_enrollment_request(client, std::move(request), "sk-1", mutating);
  }());
}

// A success is cut to 20 characters of dumped JSON, which keeps failure messages readable when the
// body is as large as the limit allows.
std::string outcome(const Sent& sent) {
  return sent ? "ok " + value_of(sent).dump().substr(0, 20) : api::voice_enrollment_error_text(error_of(sent));
}

std::string failed(bool timeout, bool unknown) {
  return api::voice_enrollment_error_text({Error::RequestFailed{timeout, unknown}});
}

// The parameter is the `mutating` flag. `environment_` is declared before `client_` because
// members are initialised in that order and the client's constructor receives it.
class EnrollmentTransport : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { kelvra::testing::trust_test_ca(); }
  bool mutating() const { return GetParam(); }
  FakeEnvironment environment_;
  const net::HttpClient client_{environment_, enrollment_request_limit};
};

TEST_P(EnrollmentTransport, NoConnectionIsNeverResultUnknown) {
  std::string closed_url;
  {
    // The server lives only in this block, so the URL outlives it and names a port where nothing
    // listens any more.
    HttpTestServer gone({.tls = true});
    closed_url = gone.url("localhost", "/create");
  }
  EXPECT_EQ(outcome(send_once(client_, closed_url, mutating())), failed(false, false));

  // Here something does listen, but its certificate is for another host. The empty request list
  // shows that the handshake failed before any HTTP was sent, so the result is known even when
  // creating.
  HttpTestServer other_host({.tls = true, .certificate = kelvra::testing::TestCertificate::OtherHost});
  EXPECT_EQ(outcome(send_once(client_, other_host.url("localhost", "/create"), mutating())), failed(false, false));
  EXPECT_TRUE(other_host.requests().empty());
}

TEST_P(EnrollmentTransport, LostAnswersAfterTheRequestAreUnknownWhenCreating) {
  HttpTestServer server({.tls = true});
  // Only the first request is dropped. A silent retry would be answered with 200 and show up as
  // "ok {}", so this outcome and the count of one together rule out a second attempt.
  server.route("POST", "/create", kelvra::testing::respond({200, "{}"}, /*drop_first=*/1));
  EXPECT_EQ(outcome(send_once(client_, server.url("localhost", "/create"), mutating())), failed(false, mutating()));
  EXPECT_EQ(server.requests().size(), 1u);

  kelvra::testing::HttpRoute stalled_route;
  stalled_route.stall = true;
  server.route("POST", "/stall", stalled_route);
  // A client with a short limit of its own, so the stalled route ends by time-out, which sets the
  // first flag, without waiting for the fixture's limit.
  const net::HttpClient quick(environment_, 300ms);
  EXPECT_EQ(outcome(send_once(quick, server.url("localhost", "/stall"), mutating())), failed(true, mutating()));
  EXPECT_EQ(server.requests_for("/stall").size(), 1u);
}

TEST_P(EnrollmentTransport, AnswersAreJudgedOnceEach) {
  HttpTestServer server({.tls = true});
  const auto rejected = [&](std::optional<std::string> code, std::uint16_t status, bool unknown) {
    return api::voice_enrollment_error_text({Error::Rejected{std::move(code), status, unknown}});
  };
  const std::string unusable = api::voice_enrollment_error_text({Error::InvalidResponse{mutating()}});
  // A valid JSON string of exactly `http_body_limit` bytes: two quotes around limit - 2 letters.
  const std::string limit_body = std::string(1, '"').append(net::http_body_limit - 2, 'a').append(1, '"');
  struct Row {
    std::string path;
    HttpTestReply reply;
    std::string expected;
  };
  // A 404 is a definite refusal, so its result is known even when creating, and its numeric code
  // is reported as text. The 503, the 302 and unusable 200 answers leave a creating call in doubt.
  // The space added for "/over-limit" keeps the JSON valid, so only the size can refuse it;
  // "/declared-over" is refused for its announced length although its body is two bytes.
  const Row rows[] = {
      {"/busy", {503, "<html>busy</html>", {{"Content-Type", "text/html"}}}, rejected(std::nullopt, 503, mutating())},
      {"/missing", {404, R"({"code":45000001,"message":"no such"})"}, rejected("45000001", 404, false)},
      {"/not-json", {200, "created"}, unusable},
      {"/at-limit", {200, limit_body}, "ok \"aaaaaaaaaaaaaaaaaaa"},
      {"/over-limit", {200, limit_body + " "}, unusable},
      {"/declared-over", {200, "{}", {}, net::http_body_limit + 1}, unusable},
      {"/moved", {302, "", {{"Location", "/created"}}}, rejected(std::nullopt, 302, mutating())},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    server.reply("POST", row.path, row.reply);
    EXPECT_EQ(outcome(send_once(client_, server.url("localhost", row.path), mutating())), row.expected);
    EXPECT_EQ(server.requests_for(row.path).size(), 1u);
  }
  // The redirect was not followed, and the total equals the number of rows, so no request went to
  // some other path either.
  EXPECT_TRUE(server.requests_for("/created").empty());
  EXPECT_EQ(server.requests().size(), std::size(rows));
}

TEST_P(EnrollmentTransport, GoesThroughTheEnvironmentsProxy) {
  HttpTestServer server({.tls = true});
  server.reply("POST", "/create", {200, R"({"code":0})"});
  // The proxy maps the name to the local server's port, so `provider.test` never has to resolve on
  // this machine.
  kelvra::testing::ConnectProxy proxy({.targets = {{"provider.test:443", server.port()}}});
  const FakeEnvironment environment{{"HTTPS_PROXY", proxy.url()}};
  auto client = build_enrollment_http_client(environment);
  ASSERT_TRUE(client.ok());
  EXPECT_EQ(outcome(send_once(*client.value(), "https://provider.test/create", mutating())), "ok {\"code\":0}");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_TRUE(proxy.requests()[0].starts_with("CONNECT provider.test:443 "));
  const auto requests = server.requests_for("/create");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-1");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].body, R"({"a":1})");
}

// A front end that refuses a large clip as soon as it has read the head, and
// then closes, or neither reads nor closes: the refusal is reported at once,
// never "unknown" at the time limit.
TEST_P(EnrollmentTransport, AnEarlyRefusalOfALargeUploadIsARefusal) {
  const std::string refusal =
      "HTTP/1.1 413 Content Too Large\r\nContent-Length: 16\r\nConnection: close\r\n\r\n{\"code\":\"Large\"}";
  // Beyond what the socket buffers of both ends hold.
  const std::string clip = R"({"audio":")" + std::string(32 * 1024 * 1024, 'A') + R"("})";
  for (bool stays_open : {false, true}) {
    SCOPED_TRACE(stays_open ? "stays open" : "closes");
    kelvra::testing::RawReplyServer front_end(
        {.answer = refusal, .read_body = false, .tls = true, .stay_open = stays_open});
    const Sent sent = kelvra::testing::run_coroutine([&]() -> awaitable<Sent> {
      EnrollmentRequest request{front_end.url("/create"), "Authorization", SensitiveHeaderValue("Bearer sk-1"), {}, clip};
      co_return co_await send_enrollment_request(client_, std::move(request), "sk-1", mutating());
    }());
    // The 413 counts as a definite answer although the upload was never finished, so the result is
    // known in both modes.
    EXPECT_EQ(outcome(sent), api::voice_enrollment_error_text({Error::Rejected{"Large", 413, false}}));
    EXPECT_EQ(front_end.body_bytes(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(CreatingOrNot, EnrollmentTransport, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Creating" : "Reading"; });

}  // namespace
}  // namespace kelvra::providers
