/*
 * Checks when the list of apps to listen to is refreshed and what a refresh does to the rows. A
 * shell script stands in for the capture program and records each run, so the tests count real
 * listings. A listing runs in the background, and its result lands when the manual dispatcher is
 * run, which settle does. The clock and the meeting state are plain fixture fields that the tests
 * change between calls.
 */
#include "app/devices/source_app_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::devices {
namespace {

using namespace std::chrono_literals;

// A capture program whose list holds one player, noting each listing.
class CountingListProgram {
 public:
  CountingListProgram() {
    std::ofstream script(path());
    // Each run appends one line to a file beside the script, found through $0 so that the working
    // directory does not matter, and then prints the one player as JSON.
    script << "#!/bin/sh\n"
              "echo list >> \"$(dirname \"$0\")/lists\"\n"
              "echo '[{\"id\":\"pid:41\",\"label\":\"Player\",\"exe\":\"/usr/bin/player\",\"start_time\":7,"
              "\"active\":false}]'\n";
    // Closing writes out the buffered text and ends the write access; Linux refuses to execute a
    // file that is still open for writing.
    script.close();
    // A newly created stream file has no execute permission, so the script could not be started
    // without this.
    std::filesystem::permissions(path(), std::filesystem::perms::owner_all);
  }
  std::filesystem::path path() const { return folder_.path() / "kelvra-audio-host"; }
  // One line stands for one listing; before the first run the file does not exist, the read fails
  // at once and the count is 0.
  std::size_t lists() const {
    std::ifstream file(folder_.path() / "lists");
    std::size_t count = 0;
    for (std::string line; std::getline(file, line);) ++count;
    return count;
  }

 private:
  kelvra::testing::TemporaryFolder folder_{"kelvra-listing"};
};

class SourceAppListingTest : public ::testing::Test {
 protected:
  SourceAppListingTest() {
    dispatcher->start();
    // The saved app begins as a missing row at index 2, the selected one, so a listing that finds
    // the player has something to replace.
    routes->source_rows = {listen::ListenOff{}, listen::ListenSystem{}, listen::ListenMissingApp{"/usr/bin/player"}};
    routes->selected_source = 2;
    settings->settings.listen_source = store::ListenSourceSetting::app("/usr/bin/player");
  }
  ~SourceAppListingTest() override { dispatcher->stop(); }

  // Lets a listing that was begun come back.
  void settle() {
    // Real time, not the fixture's now: the fake clock stands still here and would never end the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (listing->busy() && std::chrono::steady_clock::now() < deadline) dispatcher->run_pending();
    EXPECT_FALSE(listing->busy());
  }

  CountingListProgram program;
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher = std::make_shared<kelvra::testing::ManualDispatcher>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  api::MainWindowWeak weak{window};
  std::shared_ptr<AudioRouteState> routes = std::make_shared<AudioRouteState>();
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  bool meeting = false;
  std::chrono::steady_clock::time_point now{};
  // Declared last because its initialiser reads the program, dispatcher, routes and settings above
  // it; members are built in declaration order.
  std::shared_ptr<SourceAppListing> listing = std::make_shared<SourceAppListing>(SourceAppListingContext{
      .dispatcher = dispatcher,
      .program = program.path(),
      .own_pid = 1,
      .routes = routes,
      .settings = settings,
      .meeting_running = [this] { return meeting; },
      .now = [this] { return now; },
  });
};

// The user coming back to the window or the page: a listing at most every
// 2 s, none while a meeting runs; the rows then name the player running.
TEST_F(SourceAppListingTest, ComingBackListsAtMostEveryTwoSecondsAndNeverInAMeeting) {
  listing->list_if_due(weak);
  settle();
  EXPECT_EQ(program.lists(), 1u);
  // The missing row has become the running app, with start time 7 and process id 41 taken from the
  // script's JSON.
  EXPECT_EQ(routes->source_rows.at(routes->selected_source), (listen::ListenSource{listen::ListenApp{7, "/usr/bin/player", "Player", 41}}));
  EXPECT_TRUE(routes->source_ready);
  EXPECT_EQ(window->state().source_options.at(window->state().source_index), "Player (41)");

  // 1999 ms after the first listing is still too early; one more millisecond makes exactly 2 s,
  // which is enough.
  now += 1999ms;
  listing->list_if_due(weak);
  EXPECT_FALSE(listing->busy());
  now += 1ms;
  listing->list_if_due(weak);
  settle();
  EXPECT_EQ(program.lists(), 2u);

  meeting = true;
  now += 10s;
  listing->list_if_due(weak);
  EXPECT_FALSE(listing->busy());
  EXPECT_EQ(program.lists(), 2u);
  // A start lists whatever the throttle says, and hears what it found.
  std::optional<listen::ListenSource> found;
  // The callback writes to a local by reference, so settle has to run before the test returns.
  listing->list(weak, [&](api::MainWindow&, const Result<listen::ListenSource>& source) {
    if (source) found = *source;
  });
  settle();
  EXPECT_EQ(program.lists(), 3u);
  EXPECT_TRUE(found && std::holds_alternative<listen::ListenApp>(*found));
}

}  // namespace
}  // namespace kelvra::app::devices
