/*
 * Turns the command line into an Options value and settles which folder holds the player's data.
 * parseOptions walks the arguments once and stops at the first bad one, leaving a message in the
 * result, so its caller has to look at the error before using the options. The data folder is
 * settled in two stages: chooseDataDir only picks a path and remembers where it came from, and
 * prepareDataDir then looks at the disk and creates the folder if needed. Problems in both stages
 * come back as text, and nothing is printed here.
 */
#include "options.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
constexpr int kMaxFrameSide = 16384;
// The message for a bad --game spells this bound out as "0 to 53", so the two have to change
// together.
constexpr int kLastGame = 53;
constexpr const char* kAppFolder = "tarrow-solitaire";

std::string homeFromUserDatabase() {
  // sysconf answers -1 when the system names no limit; 16384 bytes are used then.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r can return 0 and still leave found null, which means that the user has no entry, so
  // both are checked. The strings of the entry lie in buffer; the returned std::string copies the
  // path before buffer goes away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return {};
  return found->pw_dir;
}

constexpr std::size_t kMaxServerAddress = 512;

// An http:// or https:// address with a host, an optional port and path, and nothing that could
// change the request: no credentials, query, fragment, spaces or control characters.
bool serverAddressIsSound(const std::string& v) {
  const std::size_t scheme = v.rfind("https://", 0) == 0 ? 8 : v.rfind("http://", 0) == 0 ? 7 : 0;
  if (scheme == 0 || v.size() <= scheme || v.size() > kMaxServerAddress) return false;
  if (v[scheme] == '/' || v[scheme] == ':') return false;
  for (std::size_t i = scheme; i < v.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(v[i]);
    // A list of what is allowed, so '@', '?', '#' and blanks fail by being absent from it. The
    // brackets admit IPv6 hosts such as [::1]. The character is made unsigned first because
    // isalnum is undefined for negative values.
    const bool ok = std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '/' || c == '[' ||
                    c == ']' || c == '~' || c == '%';
    if (!ok) return false;
  }
  return true;
}
}  // namespace

std::optional<int> parseInt(const std::string& text, int lo, int hi) {
  // Eleven characters are just enough for the lowest 32-bit number, -2147483648.
  if (text.empty() || text.size() > 11) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so the end pointer must have reached the
  // end of the text: "12x" stops after 2 characters of 3 and is refused.
  if (errno != 0 || end != text.c_str() + text.size() || v < lo || v > hi) return std::nullopt;
  // No leading '+' or spaces: strtol accepts them, a size or game number should not.
  if (text[0] == '+' || text[0] == ' ') return std::nullopt;
  return static_cast<int>(v);
}

std::optional<std::pair<int, int>> parseSize(const std::string& text) {
  // Splits at the first 'x'. "1280x800" gives 1280 and 800, while "1280x800x2" leaves "800x2" for
  // the height, which parseInt refuses.
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto w = parseInt(text.substr(0, x), 1, kMaxFrameSide);
  const auto h = parseInt(text.substr(x + 1), 1, kMaxFrameSide);
  if (!w || !h) return std::nullopt;
  return std::make_pair(*w, *h);
}

const char* usageText() {
  return "usage: tarrow-solitaire [--data-dir DIR] [--size WxH] [--headless] [--game N] [--server URL]\n"
         "                        [--script FILE|-] [--version] [--help]\n"
         "       tarrow-solitaire --engine-demo [--headless] [--screenshot FILE]\n";
}

ParseResult parseOptions(int argc, const char* const* argv) {
  ParseResult r;
  Options& o = r.options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument whatever it looks like and moves i past it, so "--data-dir
    // --headless" names a folder called "--headless". The callers return at once on false, with
    // the error already set.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) {
        r.error = "option " + arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--data-dir") {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--data-dir needs a directory";
        return r;
      }
      o.dataDir = v;
    } else if (arg == "--size") {
      if (!value(v)) return r;
      const auto size = parseSize(v);
      if (!size) {
        r.error = "bad --size '" + v + "' (expected WxH, e.g. 1280x800)";
        return r;
      }
      o.width = static_cast<float>(size->first);
      o.height = static_cast<float>(size->second);
      o.sizeGiven = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--game") {
      if (!value(v)) return r;
      const auto n = parseInt(v, 0, kLastGame);
      if (!n) {
        r.error = "bad --game '" + v + "' (expected 0 to 53)";
        return r;
      }
      o.game = *n;
    } else if (arg == "--server") {
      if (!value(v)) return r;
      // An empty address is accepted and has the same effect as leaving the option out, as
      // runProgram sets a server only when the text is not empty.
      if (!v.empty() && !serverAddressIsSound(v)) {
        r.error = "bad --server '" + v + "' (expected an http:// or https:// address)";
        return r;
      }
      o.server = v;
    } else if (arg == "--script") {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--script needs a file or -";
        return r;
      }
      o.script = v;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--engine-demo") {
      o.engineDemo = true;
    } else if (arg == "--screenshot") {
      if (!value(v)) return r;
      o.demoScreenshot = v;
    } else {
      r.error = "unknown option '" + arg + "'";
      return r;
    }
  }
  // Tested after the loop so that --screenshot and --engine-demo may come in either order.
  if (!o.demoScreenshot.empty() && !o.engineDemo) r.error = "--screenshot belongs to --engine-demo";
  return r;
}

DataDirChoice chooseDataDir(const std::string& option,
                            const std::function<const char*(const char*)>& getEnv) {
  DataDirChoice c;
  // A variable that is set but empty counts as unset, so the choice moves on to the next source.
  auto set = [&getEnv](const char* name) -> std::string {
    const char* value = getEnv(name);
    return value ? value : "";
  };
  if (!option.empty()) {
    c.path = option;
    c.source = "--data-dir";
    return c;
  }
  if (const std::string dir = set("TARROW_DATA_DIR"); !dir.empty()) {
    c.path = dir;
    c.source = "TARROW_DATA_DIR";
    return c;
  }
  // A relative XDG_DATA_HOME is passed over without a message and the choice falls through to
  // HOME.
  if (const std::string xdg = set("XDG_DATA_HOME"); !xdg.empty() && xdg[0] == '/') {
    c.path = xdg + "/" + kAppFolder;
    c.source = "XDG_DATA_HOME";
    return c;
  }
  std::string home = set("HOME");
  c.source = "HOME";
  if (home.empty()) {
    // Never the current directory: the files would land wherever the program happened to start.
    home = homeFromUserDatabase();
    if (home.empty() || home[0] != '/') {
      c.error = "HOME is not set and the user has no home directory; give one with --data-dir DIR";
      return c;
    }
    c.source = "the user database";
    c.note = "HOME is not set; using the home directory " + home + " from the user database";
  }
  c.path = home + "/.local/share/" + kAppFolder;
  return c;
}

std::string prepareDataDir(const DataDirChoice& choice) {
  std::error_code ec;
  const std::filesystem::path dir(choice.path);
  const auto status = std::filesystem::status(dir, ec);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_directory(status))
      return "the data directory " + choice.path + " (from " + choice.source + ") is not a directory";
    return {};
  }
  // Every check here reports through an error code: a folder on the way that may not be searched
  // (no permission) is a reason to stop with a message, never an exception.
  std::error_code again;
  // create_directories also returns false when there was nothing to create, for instance because
  // another process made the folder in the meantime, so the path is looked at once more. That
  // second look has its own error code, which keeps the reason in ec for the message.
  if (!std::filesystem::create_directories(dir, ec) && !std::filesystem::is_directory(dir, again))
    return "cannot create the data directory " + choice.path + " (from " + choice.source + ")" +
           (ec ? ": " + ec.message() : std::string());
  return {};
}
