// kelvra and kelvra-screenshot as child processes on the offscreen platform.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdlib>
#include <utility>

namespace {

// Starts the two built programs as child processes and judges them by standard output, standard
// error, exit code and the image they write. child_environment gives the child a temporary
// directory for its settings and run-time files and takes its display away. The tests of the main
// program drive a QProcess directly, while most screenshot tests go through run_screenshot, which
// returns the results as one value. Waits on a child share one limit, so a hung child fails its
// test instead of blocking the run.
constexpr int deadline_ms = 120000;

// Starts from the inherited environment, so that what the child needs to load and run stays set,
// then overrides what ties it to the desktop. The child uses paths below `data`, so the directory
// has to outlive it; callers declare it before the QProcess, which is therefore destroyed first.
QProcessEnvironment child_environment(const QTemporaryDir& data) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("APPDATA", data.path());
  // The one-program lock of its own: never the user's running Kelvra.
  environment.insert("XDG_RUNTIME_DIR", data.path());
  environment.insert("XDG_CONFIG_HOME", data.filePath("config"));
  return environment;
}

// Reads standard output until a line starting with `prefix` arrives.
QString wait_for_line(QProcess& process, const QString& prefix) {
  QString output;
  // One deadline for the whole wait: a child that keeps printing other lines cannot extend it.
  const QDeadlineTimer deadline(deadline_ms);
  while (!deadline.hasExpired()) {
    // Buffered lines are drained before the state is checked, so a line printed just before the
    // child exits is still found. Lines that don't match are consumed and dropped.
    while (process.canReadLine()) {
      const QString line = QString::fromUtf8(process.readLine()).trimmed();
      if (line.startsWith(prefix)) return line;
    }
    if (process.state() == QProcess::NotRunning) break;
    process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
  }
  // An empty string means that the child ended or time ran out before the line came.
  return {};
}

TEST(Program, OffscreenStartsWindowAndEndsCleanlyOnSignals) {
  // A fresh directory and process for both signals, so the second run meets nothing left by the
  // first.
  for (const int signal_number : {SIGTERM, SIGINT}) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QProcess program;
    program.setProcessEnvironment(child_environment(data));
    program.start(KELVRA_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(deadline_ms));
    // The signal is sent only after this line has come, so it meets a program that has got through
    // its start-up output.
    const QString line = wait_for_line(program, "KELVRA_UI ");
    EXPECT_EQ(line.toStdString(),
              "KELVRA_UI speak=我说 listen=我听 providers=豆包同声传译 2.0,Gemini 3.5 Live Translate,"
              "OpenAI gpt-realtime-translate,千问 qwen3.8-livetranslate")
        << program.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(program.processId()), signal_number);
    ASSERT_TRUE(program.waitForFinished(deadline_ms));
    // A process killed by the signal's default action would report CrashExit, so a normal exit
    // with 0 shows that the program handled the signal and ended itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  }
}

TEST(Program, WithoutDisplayExitsWithOneNamingOffscreen) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  QProcessEnvironment environment = child_environment(data);
  // With the platform choice gone as well as both display variables, the child has nothing to open
  // a window on.
  environment.remove("QT_QPA_PLATFORM");
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(KELVRA_PROGRAM, {});
  ASSERT_TRUE(program.waitForFinished(deadline_ms));
  EXPECT_EQ(program.exitCode(), 1);
  // The whole line, without an empty detail after it.
  EXPECT_TRUE(program.readAllStandardError().endsWith(
      "KELVRA_FATAL window: no display: set DISPLAY or WAYLAND_DISPLAY, or run without one with "
      "QT_QPA_PLATFORM=offscreen\n"));
}

TEST(Program, ScreenshotWritesTheFirstFrame) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  QProcess screenshot;
  QProcessEnvironment environment = child_environment(data);
  environment.remove("QT_QPA_PLATFORM");  // it goes offscreen by itself
  screenshot.setProcessEnvironment(environment);
  const QString path = data.filePath("dark.png");
  screenshot.start(KELVRA_SCREENSHOT_PROGRAM, {"--dark", "--english", path});
  ASSERT_TRUE(screenshot.waitForFinished(deadline_ms));
  ASSERT_EQ(screenshot.exitCode(), 0) << screenshot.readAllStandardError().toStdString();
  const QImage frame(path);
  // A missing or unreadable file loads as a null image of size 0x0, so this assertion also stops
  // the test before a pixel is read from it.
  ASSERT_EQ(frame.size(), QSize(1280, 880));
  // The dark sidebar pane.
  EXPECT_EQ(frame.pixelColor(10, 10).name().toStdString(), "#101010");
}

// Runs kelvra-screenshot with `arguments` and the output path last.
struct ScreenshotRun {
  // Stays -1 when the directory could not be made or the program did not start or finish in time,
  // so a check for 0 or 2 fails then too.
  int exit_code = -1;
  QString output;
  QString errors;
  QImage frame;
};

ScreenshotRun run_screenshot(const QStringList& arguments, const QString& scale_factor = {}) {
  QTemporaryDir data;
  ScreenshotRun run;
  if (!data.isValid()) return run;
  QProcess screenshot;
  QProcessEnvironment environment = child_environment(data);
  if (!scale_factor.isEmpty()) environment.insert("QT_SCALE_FACTOR", scale_factor);
  screenshot.setProcessEnvironment(environment);
  const QString path = data.filePath("shot.png");
  screenshot.start(KELVRA_SCREENSHOT_PROGRAM, arguments + QStringList{path});
  if (!screenshot.waitForFinished(deadline_ms)) return run;
  run.exit_code = screenshot.exitCode();
  run.output = QString::fromUtf8(screenshot.readAllStandardOutput());
  run.errors = QString::fromUtf8(screenshot.readAllStandardError());
  // The image is loaded into memory here, because the directory and the file in it are deleted on
  // return. If the program wrote no file, the frame is null.
  run.frame = QImage(path);
  return run;
}

TEST(Program, ScreenshotSetWritesMembersAndPrintsThemBack) {
  const ScreenshotRun plain = run_screenshot({});
  const ScreenshotRun set = run_screenshot(
      {"--set", "audio_setup_open=true", "--set",
       R"(caption_rows=[{"original":"你好","mine":true},{"translation":"hello"}])"});
  ASSERT_EQ(plain.exit_code, 0) << plain.errors.toStdString();
  ASSERT_EQ(set.exit_code, 0) << set.errors.toStdString();
  EXPECT_TRUE(set.output.contains("KELVRA_SCREENSHOT set audio_setup_open=true\n"));
  // The rows come back completed, with keys in alphabetical order: {"translation":"hello"} was
  // given without the other two keys and returns with "mine" false and "original" empty.
  EXPECT_TRUE(set.output.contains(
      R"(KELVRA_SCREENSHOT set caption_rows=[{"mine":true,"original":"你好","translation":""},)"
      R"({"mine":false,"original":"","translation":"hello"}])"))
      << set.output.toStdString();
  // The audio setup guide now covers the window.
  ASSERT_EQ(set.frame.size(), plain.frame.size());
  EXPECT_NE(set.frame, plain.frame);
}

// A page change closes the voice list on the next turn of the event loop:
// without --settle that follow-up comes after the writes that open the list.
TEST(Program, ScreenshotSettleRunsFollowUpsBeforeLaterWrites) {
  const QStringList settings = {"--set", "settings_page=1", "--set", "settings_open=true"};
  const QStringList list = {"--set", "voice_picker_target=1", "--set", "voice_picker_open=true"};
  // The baseline: the settings page without the voice list. The next two runs differ from each
  // other only in --settle.
  const ScreenshotRun page = run_screenshot(settings);
  const ScreenshotRun unsettled = run_screenshot(settings + list);
  const ScreenshotRun settled = run_screenshot(settings + QStringList{"--settle"} + list);
  ASSERT_EQ(page.exit_code, 0) << page.errors.toStdString();
  ASSERT_EQ(unsettled.exit_code, 0) << unsettled.errors.toStdString();
  ASSERT_EQ(settled.exit_code, 0) << settled.errors.toStdString();
  // The delayed close has shut the list again before the picture is taken, so nothing of it shows.
  EXPECT_EQ(unsettled.frame, page.frame);
  EXPECT_NE(settled.frame, page.frame);
}

// The sign-in demo's centre logo, 36 px of vector shapes inside a clipped
// card, is drawn whole on the software scene graph at every scale: its blue
// voice bubble shows in the tile (it was an empty dark tile at 2 and 1.5).
TEST(Program, ScreenshotDrawsTheSignInLogoWholeAtEveryScale) {
  // The text goes to the child's environment and the number scales the expected sizes; the two
  // must agree. At 1.5 the frame is 1920x1320.
  for (const auto& [factor, scale] : {std::pair{"1", 1.0}, std::pair{"1.5", 1.5}, std::pair{"2", 2.0}}) {
    const ScreenshotRun run = run_screenshot({"--set", "startup_complete=true"}, factor);
    ASSERT_EQ(run.exit_code, 0) << run.errors.toStdString();
    ASSERT_EQ(run.frame.size(), QSize(1280, 880) * scale) << factor;
    // Around the logo in the demo's lane row, in window units.
    int blue = 0;
    // Window units become pixels: at 1.5 rows 630 to 749 and columns 495 to 644 are searched.
    for (int y = static_cast<int>(420 * scale); y < static_cast<int>(500 * scale); ++y) {
      for (int x = static_cast<int>(330 * scale); x < static_cast<int>(430 * scale); ++x) {
        const QColor pixel = run.frame.pixelColor(x, y);
        // Each channel may be off by up to 23, which lets in blended edge pixels: red, for
        // example, passes from 24 to 70 around 47.
        if (std::abs(pixel.red() - 0x2f) < 24 && std::abs(pixel.green() - 0x6f) < 24 && std::abs(pixel.blue() - 0xeb) < 24) {
          ++blue;
        }
      }
    }
    // The threshold grows with the area, as the logo's pixel count does: more than 60 pixels at 1,
    // 135 at 1.5 and 240 at 2.
    EXPECT_GT(blue, static_cast<int>(60 * scale * scale)) << "scale " << factor;
  }
}

TEST(Program, ScreenshotSetRefusesUnknownNamesAndBadValuesNamingThem) {
  // One case for each way to fail: an unknown name, text that isn't JSON, JSON of the wrong type,
  // and a row with an unknown key.
  const struct {
    QString assignment;
    QString message;
  } cases[] = {
      {"no_such_member=true", "unknown window member no_such_member"},
      {"audio_setup_open={", "bad JSON for audio_setup_open"},
      {"audio_setup_open=1", "bad value for audio_setup_open"},
      {"caption_rows=[{\"colour\":1}]", "bad value for caption_rows"},
  };
  for (const auto& c : cases) {
    const ScreenshotRun run = run_screenshot({"--set", c.assignment});
    EXPECT_EQ(run.exit_code, 2) << c.assignment.toStdString();
    EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
    // A refused setting leaves no picture behind, not even one of the unchanged window.
    EXPECT_TRUE(run.frame.isNull());
  }
}

}  // namespace
