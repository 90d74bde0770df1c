#include "program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "engine/engine.h"
#include "online/parse.h"
#include "platform/app_delegate.h"
#include "script_runner.h"
#include "table/tarrow_solitaire.h"

#ifndef TARROW_VERSION
// Used when the build does not define a version.
#define TARROW_VERSION "0.0.0"
#endif
#ifndef TARROW_RESOURCE_DIR
#define TARROW_RESOURCE_DIR ""
#endif

namespace {

// Taken while the program's statics are initialised, just after the loader has run.
const auto processStart = std::chrono::steady_clock::now();

std::atomic<bool> stopRequested{false};

// A signal handler may do very little, so it stores the flag and leaves the stopping to the main
// loop.
extern "C" void onStopSignal(int) {
  stopRequested.store(true);
}

void installSignalHandlers() {
  // The empty braces zero every field, so no flags are set.
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool hasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

std::string resourceRoot() {
  if (const char* env = std::getenv("TARROW_RESOURCE_DIR"); env && *env) return std::string(env) + "/";
#ifdef __EMSCRIPTEN__
  return "/resources/";  // where the page puts the resources in its file system
#endif
  // <directory of the executable>/../resources, where the build puts the generated resources.
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  const std::string exe = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  const auto slash = exe.find_last_of('/');
  const std::string beside = (slash == std::string::npos ? "." : exe.substr(0, slash)) + "/../resources/";
  if (eng::FileUtils::getInstance()->isDirectoryExist(beside)) return beside;
  return std::string(TARROW_RESOURCE_DIR) + "/";
}

int runProgram(const Options& options) {
  if (options.version) {
    std::printf("tarrow-solitaire %s\n", TARROW_VERSION);
    return 0;
  }
  if (options.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  installSignalHandlers();
  eng::FileUtils* files = eng::FileUtils::getInstance();
  // The data directory is settled before anything is read or written, whichever way it was named.
  const DataDirChoice dataDir =
      chooseDataDir(options.dataDir, [](const char* name) { return std::getenv(name); });
  if (!dataDir.note.empty()) std::fprintf(stderr, "tarrow-solitaire: %s\n", dataDir.note.c_str());
  const std::string dataDirProblem = dataDir.error.empty() ? prepareDataDir(dataDir) : dataDir.error;
  if (!dataDirProblem.empty()) {
    std::fprintf(stderr, "tarrow-solitaire: %s\n", dataDirProblem.c_str());
    return 1;
  }
  files->setWritablePath(dataDir.path);
  files->setDefaultResourceRootPath(resourceRoot());
  // The table's challenge server client asks this address instead of the built-in one.
  if (!options.server.empty()) Parse::setServerAddress(options.server);

  std::unique_ptr<std::ifstream> scriptFile;
  std::istream* script = nullptr;
  if (!options.script.empty()) {
    if (options.script == "-") {
      script = &std::cin;
    } else {
      struct stat st {};
      if (::stat(options.script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "tarrow-solitaire: the script %s is a directory, not a file\n",
                     options.script.c_str());
        return 2;
      }
      scriptFile = std::make_unique<std::ifstream>(options.script);
      if (!*scriptFile) {
        std::fprintf(stderr, "tarrow-solitaire: cannot read the script %s\n", options.script.c_str());
        return 2;
      }
      script = scriptFile.get();
    }
  }

  const eng::Size frame(options.width, options.height);
  auto* director = eng::Director::getInstance();
  eng::View* view = nullptr;
  bool headless = options.headless;
  if (!headless) {
    if (hasDisplay())
      view = eng::View::createWithRect(AppDelegate::kWindowTitle, eng::Rect(0, 0, frame.width, frame.height));
    if (!view) {
      std::fprintf(stderr, "tarrow-solitaire: no display available, running headless\n");
      headless = true;
    }
  }
  if (!view) view = eng::View::createHeadless(frame);
  director->setOpenGLView(view);

  int status = 0;
  {
    AppDelegate app(frame);
    app.initGLContextAttrs();
    if (!app.launch() || !TarrowSolitaire::instance()) {
      std::fprintf(stderr, "tarrow-solitaire: the table could not start\n");
      return 1;
    }
    // A store that exists but cannot be used is never overwritten; the player is told why nothing
    // will be saved (the store has said so on stderr already).
    eng::SettingsStore* store = eng::SettingsStore::getInstance();
    if (const std::string& refused = store->unusableReason(); !refused.empty() && !headless) {
      eng::messageBox("Your saved game and statistics cannot be used:\n" + store->getFilePath() + "\n" +
                          refused +
                          ".\n\nThe file is left untouched, and nothing will be saved\n"
                          "until it can be used again.",
                      AppDelegate::kWindowTitle);
    } else if (!store->getMovedAsidePath().empty() && !headless) {
      eng::messageBox("Your settings file was damaged and could not be read.\nIt is kept as\n" +
                          store->getMovedAsidePath() +
                          "\nand the game starts with fresh settings and statistics.",
                      AppDelegate::kWindowTitle);
    }
    // The first frame lays the table out and draws it.
    director->stepFrame(0);
    if (std::getenv("TARROW_STARTUP_TIMING")) {
      const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - processStart;
      std::fprintf(stderr, "first table drawn after %.1f ms\n", ms.count());
    }
    TarrowSolitaire* table = TarrowSolitaire::instance();
    if (options.game >= 0) table->startGameNumbered(static_cast<TWGames>(options.game), true);

    if (script) {
      ScriptRunner runner(std::cout, std::cerr);
      runner.setInterruptCheck([] { return stopRequested.load(); });
      if (runner.run(*script) == ScriptRunner::Outcome::kError) status = 2;
    } else {
      // Closing the window, the back key or a stop signal ends the loop; the game is saved below.
      director->getScheduler()->schedule(
          [director](float) {
            if (stopRequested.load()) director->end();
          },
          table, 0.0f, false, "stopSignal");
      director->run();
    }
    std::cout.flush();
    // The application object saves the game as it goes.
  }
  if (TarrowSolitaire* table = TarrowSolitaire::instance()) table->shutDown();
  eng::Director::destroyInstance();
  // Closing the store folds its write-ahead log into the one file, so the data folder holds just it.
  eng::SettingsStore::destroyInstance();
  return status;
}
