/*
 * Checks which addresses may go to a browser, then runs the real opener with small shell scripts
 * as its launcher. A script writes what it received to the file "args" in the test's temporary
 * folder, and the test reads that file once the call has returned; if the file is absent, nothing
 * was started. The last test drives the fake opener, whose callback plays the browser.
 */
#include "platform/url_opener.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fake/fake_url_opener.h"
#include "platform/linux/xdg_url_opener.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(BrowserAddress, OnlyHttpsWithoutUserInformation) {
  const std::string long_path(browser_address_limit - std::string("https://a.test/").size(), 'x');
  EXPECT_TRUE(browser_address_allowed("https://accounts.example.test/o/auth?x=1&y=$(id)#f"));
  EXPECT_TRUE(browser_address_allowed("HTTPS://example.test"));
  EXPECT_TRUE(browser_address_allowed("https://a.test/" + long_path));
  for (const std::string& refused :
       {std::string("http://example.test/"), std::string("file:///etc/passwd"), std::string("javascript:alert(1)"),
        std::string("https://user:pw@example.test/"), std::string("https://"), std::string("https:///path"),
        std::string("https://example.test/a b"), std::string("https://example.test/\n"),
        std::string("https://example.test/\xc3\xa4"), std::string("-https://example.test/"),
        std::string("https://a.test/" + long_path + "x")}) {
    // The unreserved cases differ from an allowed address in one point each, such as a blank, a
    // line break, a non-ASCII letter or a leading dash that a launcher could read as an option.
    EXPECT_FALSE(browser_address_allowed(refused)) << refused;
  }
}

// A launcher that writes how many arguments it got and the first one, then
// ends with `exit_code`; with `hold`, it first waits while the file "hold"
// exists (it goes with the folder at the latest).
class XdgUrlOpenerTest : public ::testing::Test {
 protected:
  // Writes the script anew under the same name, so a second call in one test replaces the first
  // launcher.
  fs::path stub(int exit_code, bool hold = false) {
    const fs::path script = folder.path() / "launcher";
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << "printf '%s\\n%s' \"$#\" \"$1\" > '" << (folder.path() / "args").string() << "'\n";
    if (hold) {
      // The hold file has to exist before the script runs, or its loop would end at once.
      std::ofstream(folder.path() / "hold").put('x');
      out << "while [ -e '" << (folder.path() / "hold").string() << "' ]; do sleep 0.05; done\n";
    }
    out << "exit " << exit_code << "\n";
    // Closing comes before the launch, because Linux refuses to execute a file that is still open
    // for writing.
    out.close();
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }
  // Gives an empty text when no launcher has written the file.
  std::string recorded() {
    std::ifstream in(folder.path() / "args");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  kelvra::testing::TemporaryFolder folder;
};

TEST_F(XdgUrlOpenerTest, PassesTheAddressAsItsOnlyArgument) {
  XdgUrlOpener opener(stub(0).string());
  // Blanks are refused beforehand, so ${IFS}, quotes, backticks and separators are used here: a
  // shell would split or expand them, and the record would then differ from the address.
  const std::string address = "https://example.test/a?b=1;echo${IFS}x|&c='q'\"`id`\"";
  EXPECT_TRUE(opener.open_in_browser(address));
  // The leading 1 is the argument count, which shows that the address was not split.
  EXPECT_EQ(recorded(), "1\n" + address);
}

TEST_F(XdgUrlOpenerTest, RefusedAddressesStartNothing) {
  XdgUrlOpener opener(stub(0).string());
  for (const std::string& address : {std::string("http://example.test/"), std::string("file:///etc/passwd"),
                                    "https://example.test/" + std::string(browser_address_limit, 'x')}) {
    auto status = opener.open_in_browser(address);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().user_text, "无法打开系统浏览器");
    EXPECT_EQ(status.error().kind, ErrorKind::InvalidInput);
  }
  EXPECT_FALSE(fs::exists(folder.path() / "args"));
}

TEST_F(XdgUrlOpenerTest, FailingOrMissingLauncherIsReported) {
  XdgUrlOpener failing(stub(3).string());
  EXPECT_EQ(error_of(failing.open_in_browser("https://example.test/")).user_text, "无法打开系统浏览器");
  // No file of that name exists, so here the start itself fails, whereas the stub above starts and
  // ends with 3.
  XdgUrlOpener missing((folder.path() / "no-such-launcher").string());
  EXPECT_EQ(error_of(missing.open_in_browser("https://example.test/")).user_text, "无法打开系统浏览器");
}

TEST_F(XdgUrlOpenerTest, LauncherStillRunningCountsAsOpened) {
  // The hold file is removed only after the call, so the script cannot end during it. Success
  // therefore comes from the 100 ms wait running out, and the exit code 1 is not seen by then.
  XdgUrlOpener opener(stub(1, /*hold=*/true).string(), 100ms);
  EXPECT_TRUE(opener.open_in_browser("https://example.test/"));
  fs::remove(folder.path() / "hold");
}

TEST_F(XdgUrlOpenerTest, LauncherInheritsNoDescriptorAboveTheStandardThree) {
  // A socket without close-on-exec, as a listener or a connection of the
  // program may be, at a number the launcher's shell leaves alone.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  constexpr int inherited = 60;
  // A descriptor made by dup2 never has close-on-exec set, so 60 would reach the launcher if the
  // opener did not keep it back.
  ASSERT_EQ(::dup2(socket, inherited), inherited);
  ::close(socket);
  const fs::path script = folder.path() / "launcher";
  {
    std::ofstream out(script);
    // $$ is the shell's own process id, so the loop looks at the descriptors the launcher itself
    // holds and prints the number of each open one, followed by a blank.
    out << "#!/bin/sh\n"
        << "for fd in 0 1 2 " << inherited << "; do [ -e /proc/$$/fd/$fd ] && printf '%s ' $fd; done > '"
        << (folder.path() / "args").string() << "'\n"
        << "exit 0\n";
  }
  fs::permissions(script, fs::perms::owner_all);
  XdgUrlOpener opener(script.string());
  EXPECT_TRUE(opener.open_in_browser("https://example.test/"));
  ::close(inherited);
  EXPECT_EQ(recorded(), "0 1 2 ");
}

TEST(FakeUrlOpener, RecordsCheckedAddressesAndPlaysTheBrowser) {
  std::string seen;
  FakeUrlOpener opener([&](const std::string& address) -> Status {
    seen = address;
    return fail(ErrorKind::Io, browser_open_failed);
  });
  EXPECT_FALSE(opener.open_in_browser("file:///etc/passwd"));
  EXPECT_FALSE(opener.open_in_browser("https://example.test/"));
  // The refused address reaches neither the list nor the callback; the second is recorded although
  // its callback fails.
  EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://example.test/"});
  EXPECT_EQ(seen, "https://example.test/");
}

}  // namespace
}  // namespace kelvra::platform
