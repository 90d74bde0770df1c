// tarrow-solver: deals fresh games of one catalogue index (or takes one state string), solves them on
// several threads, replays every win through the real game and prints one line per deal and a summary.
// With --generate it writes proven-winnable deals as JSON lines for the challenge server's collections.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/tw_games.h"
#include "solver/family.h"
#include "solver/game/headless_game.h"
#include "solver/game/replay.h"
#include "solver/search.h"
#include "tools/solver/deals.h"

namespace {

// Turns the command line into Options, starts one real game to derive the solver family from its
// board, then either solves a fixed list of deals and reports them or draws batch after batch
// until enough wins are written. Both routes fill two parallel vectors, starts and outcomes, where
// index i means the same deal. solveAll may spread the search over threads; dealing and replaying
// stay on the calling thread because they share one HeadlessGame. replayWins has to run before a
// verdict is counted or written, since it can take a win back.
constexpr const char* kUsage =
    "usage: tarrow-solver --game N [--deals K] [--seed S] [--state STRING] [--node-limit N]"
    " [--time-limit SECONDS] [--jobs J] [--solution] [--script] [--json]\n"
    "       tarrow-solver --generate K --game N --out FILE [--seed S] [--node-limit N] [--time-limit SECONDS]"
    " [--jobs J]";
// Also caps --generate, so its limit on tries is at most 10,000,000 * 200 = 2,000,000,000, which
// still fits a 32-bit long.
constexpr long kMaxDeals = 10'000'000;
constexpr int kMaxJobs = 256;
// Deals tried per deal asked for before --generate gives up on a game that is rarely won.
constexpr long kGenerateTriesPerDeal = 200;

// generate == 0 means solving mode. hasTimeLimit records that the user chose the limit, because
// main lifts the default one for --generate.
struct Options {
  int game = -1;
  long deals = 1;
  std::uint64_t seed = 1;
  bool hasState = false;
  std::string state;
  solver::Limits limits;
  int jobs = 1;
  bool solution = false;
  bool script = false;
  bool json = false;
  long generate = 0;
  std::string out;
  bool hasTimeLimit = false;
};

// Accepts digits only, so a sign or a decimal point fails. Nineteen digits can exceed long long,
// but strtoll then returns the largest value, which lies above each hi used here and is refused. v
// is overwritten even when the range test fails.
bool wholeNumber(const std::string& text, long long lo, long long hi, long long& v) {
  if (text.empty() || text.size() > 19) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  v = std::strtoll(text.c_str(), nullptr, 10);
  return v >= lo && v <= hi;
}

// Empty when the arguments are sound, else the one-line error.
std::string parse(int argc, char** argv, Options& o) {
  bool haveGame = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value it takes, so the loop does not read that value as an option.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--solution") {
      o.solution = true;
    } else if (a == "--script") {
      o.script = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--game") {
      if (!value(v) || !wholeNumber(v, 0, kNumberOfGames - 1, n))
        return "--game needs a catalogue index 0 to 53";
      o.game = static_cast<int>(n);
      haveGame = true;
    } else if (a == "--deals") {
      if (!value(v) || !wholeNumber(v, 1, kMaxDeals, n)) return "--deals needs a count from 1";
      o.deals = static_cast<long>(n);
    } else if (a == "--seed") {
      if (!value(v) || !wholeNumber(v, 0, 999999999999999999LL, n)) return "--seed needs a whole number";
      o.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--state") {
      if (!value(v)) return "--state needs a state string";
      o.state = v;
      o.hasState = true;
    } else if (a == "--node-limit") {
      if (!value(v) || !wholeNumber(v, 1, 999999999999LL, n)) return "--node-limit needs a count from 1";
      o.limits.nodes = static_cast<std::uint64_t>(n);
    } else if (a == "--time-limit") {
      if (!value(v)) return "--time-limit needs seconds";
      char* end = nullptr;
      const double s = std::strtod(v.c_str(), &end);
      // end must reach the end of the text, so "5s" is refused although strtod reads 5 from it.
      // Writing !(s > 0) instead of s <= 0 also refuses NaN, and the upper bound refuses infinity.
      if (v.empty() || end != v.c_str() + v.size() || !(s > 0) || s > 1e6)
        return "--time-limit needs seconds above 0";
      o.limits.seconds = s;
      o.hasTimeLimit = true;
    } else if (a == "--jobs") {
      if (!value(v) || !wholeNumber(v, 1, kMaxJobs, n)) return "--jobs needs a count from 1 to 256";
      o.jobs = static_cast<int>(n);
    } else if (a == "--generate") {
      if (!value(v) || !wholeNumber(v, 1, kMaxDeals, n)) return "--generate needs a count from 1";
      o.generate = static_cast<long>(n);
    } else if (a == "--out") {
      if (!value(v) || v.empty()) return "--out needs a file name";
      o.out = v;
    } else {
      return "unknown argument '" + a + "'";
    }
  }
  if (!haveGame) return "--game N is required";
  if (o.generate > 0 && o.out.empty()) return "--generate needs --out FILE";
  if (o.generate == 0 && !o.out.empty()) return "--out goes with --generate";
  if (o.generate > 0 && o.hasState) return "--generate makes its own deals; --state does not go with it";
  return {};
}

// Quotes a string for JSON. Bytes from 0x20 up, other than the quote and the backslash, pass
// unchanged, so UTF-8 text survives as it is.
std::string jsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
        // escaped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          out += esc;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Filled in stages: the deal when it is drawn, result by solveAll, replay and replayFault by
// replayWins. It is built with braces in field order, so a new field must not go in the middle.
struct Outcome {
  std::string deal;
  solver::Result result;
  solver::Replay replay;
  bool replayFault = false;
  // Moves open to the player at the deal (what makes a deal interesting to start).
  int choices = 0;
};

// Solves every position on `jobs` threads; the family's calls are const and share nothing.
void solveAll(const solver::Family& family, const std::vector<solver::Position>& starts,
              const solver::Limits& limits, int jobs, std::vector<Outcome>& outcomes) {
  // Shared counter that hands out the work: each index is fetched by one thread only, so the
  // writes to outcomes[i] need no lock. outcomes must already be as long as starts and must not be
  // resized meanwhile.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < starts.size(); i = next++)
      outcomes[i].result = solver::solve(family, starts[i], limits);
  };
  std::vector<std::thread> threads;
  // The calling thread works too, so n - 1 threads are started: 8 jobs with 3 positions give n = 3
  // and two new threads. With no positions n is 1 and work returns at once.
  const int n = std::max(1, std::min<int>(jobs, static_cast<int>(starts.size())));
  for (int t = 1; t < n; ++t) threads.emplace_back(work);
  work();
  // The workers hold references to next and to the caller's vectors, so they must finish before
  // this function returns.
  for (std::thread& t : threads) t.join();
}

// Every win goes through the real game; one that does not replay is not reported as won.
void replayWins(solver::HeadlessGame& game, const solver::Family& family, std::vector<Outcome>& outcomes) {
  for (Outcome& o : outcomes) {
    if (o.result.verdict != solver::Verdict::kWon) continue;
    o.replay = solver::replaySolution(game, o.deal, o.result.solution, &family);
    if (!o.replay.won) {
      o.replayFault = true;
      // Demoted to kGaveUp, not kLost, because a faulty solution proves nothing about the deal.
      // The later checks for kWon then leave it out, while replayFault keeps the case visible for
      // main.
      o.result.verdict = solver::Verdict::kGaveUp;
    }
  }
}

std::string solutionJson(const Outcome& o) {
  std::string s = "[";
  for (std::size_t k = 0; k < o.result.solution.size(); ++k) {
    if (k) s += ',';
    s += jsonText(solver::describe(o.result.solution[k]));
  }
  return s + "]";
}

std::string scriptText(const Outcome& o) {
  return solver::dealScript(o.deal, o.replay);
}

// Returns the process exit code: 2 when the file cannot be opened, 1 when too few deals were found
// or writing failed, else 0. Opening the file empties an existing one.
int generate(const Options& opt, solver::HeadlessGame& game, const solver::Family& family) {
  std::ofstream out(opt.out);
  if (!out) {
    std::cerr << "tarrow-solver: cannot write " << opt.out << "\n";
    return 2;
  }
  std::set<std::string> kept;
  std::mt19937_64 rng(opt.seed);
  long tried = 0, written = 0;
  // 1 job gives batches of 8 deals, 8 jobs give 32. The loop tests its limits only between
  // batches, so tried can pass the cap: with 8 jobs and one deal wanted the cap is 200, and a run
  // without wins stops at 224.
  const long batch = std::max(opt.jobs * 4, 8);
  while (written < opt.generate && tried < opt.generate * kGenerateTriesPerDeal) {
    std::vector<solver::Position> starts;
    std::vector<Outcome> outcomes;
    for (long k = 0; k < batch; ++k, ++tried) {
      std::string error;
      solver::Position p;
      const std::string deal = tools::freshDeal(game, family, rng);
      // A repeated or unusable deal still counts as tried, which keeps the loop finite. Skipping
      // before both push_back calls keeps starts and outcomes in step.
      if (kept.count(deal) || !tools::positionOf(game, family, deal, p, error)) continue;
      solver::MoveList open;
      family.legalMoves(p, open);
      starts.push_back(p);
      outcomes.push_back(Outcome{deal, {}, {}, false, static_cast<int>(open.size())});
    }
    solveAll(family, starts, opt.limits, opt.jobs, outcomes);
    replayWins(game, family, outcomes);
    for (const Outcome& o : outcomes) {
      // insert comes last so that kept holds just the deals written out. It also catches a deal
      // drawn twice within one batch, which the earlier kept.count cannot see.
      if (written >= opt.generate || o.result.verdict != solver::Verdict::kWon || !kept.insert(o.deal).second)
        continue;
      out << "{\"game\":" << opt.game << ",\"deal\":" << jsonText(o.deal) << ",\"moves\":" << o.replay.moves
          << ",\"score\":" << o.replay.score << ",\"script\":" << jsonText(scriptText(o))
          << ",\"solution\":" << solutionJson(o) << ",\"choices\":" << o.choices << "}\n";
      ++written;
    }
  }
  // Closed by hand so that a failed final flush shows in the stream state that the return below
  // tests.
  out.close();
  std::cout << "generated " << written << " of " << opt.generate << " deals for game " << opt.game << " from "
            << tried << " tried\n";
  if (written < opt.generate) {
    std::cerr << "tarrow-solver: only " << written << " winnable deals found in " << tried << " tries\n";
    return 1;
  }
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (std::string error = parse(argc, argv, opt); !error.empty()) {
    std::cerr << "tarrow-solver: " << error << "\n" << kUsage << "\n";
    return 2;
  }
  // initEngine comes before the first HeadlessGame is constructed, and the game is started before
  // makeFamily, which works from the game's holders.
  solver::HeadlessGame::initEngine();
  solver::HeadlessGame game;
  if (!game.start(opt.game)) {
    std::cerr << "tarrow-solver: game " << opt.game << " cannot be dealt\n";
    return 2;
  }
  std::string error;
  std::unique_ptr<solver::Family> family = solver::makeFamily(game.holders(), error);
  if (!family) {
    std::cerr << "tarrow-solver: " << error << "\n";
    return 2;
  }
  if (opt.generate > 0) {
    // Without a time limit the deals found depend only on the seed and the node limit.
    if (!opt.hasTimeLimit) opt.limits.seconds = 1e9;
    return generate(opt, game, *family);
  }

  std::vector<solver::Position> starts;
  std::vector<Outcome> outcomes;
  if (opt.hasState) {
    solver::Position p;
    if (!tools::positionOf(game, *family, opt.state, p, error)) {
      std::cerr << "tarrow-solver: bad state string: " << error << "\n";
      return 2;
    }
    starts.push_back(p);
    outcomes.push_back(Outcome{opt.state, {}, {}, false});
  } else {
    std::mt19937_64 rng(opt.seed);
    for (long k = 0; k < opt.deals; ++k) {
      const std::string deal = tools::freshDeal(game, *family, rng);
      solver::Position p;
      if (!tools::positionOf(game, *family, deal, p, error)) {
        std::cerr << "tarrow-solver: a fresh deal did not read back: " << error << "\n";
        return 1;
      }
      starts.push_back(p);
      outcomes.push_back(Outcome{deal, {}, {}, false});
    }
  }
  const auto t0 = std::chrono::steady_clock::now();
  solveAll(*family, starts, opt.limits, opt.jobs, outcomes);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  replayWins(game, *family, outcomes);

  long won = 0, lost = 0, gaveUp = 0, faults = 0;
  std::uint64_t nodes = 0;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const Outcome& o = outcomes[i];
    nodes += o.result.nodes;
    switch (o.result.verdict) {
      case solver::Verdict::kWon:
        ++won;
        break;
      case solver::Verdict::kLost:
        ++lost;
        break;
      case solver::Verdict::kGaveUp:
        ++gaveUp;
        break;
    }
    // Goes to stderr so that the JSON lines on stdout stay parseable. replay.problem survives the
    // change of verdict in replayWins.
    if (o.replayFault) {
      ++faults;
      std::cerr << "tarrow-solver: solver fault: the solution of deal " << i
                << " does not replay: " << o.replay.problem << "\n";
    }
    const bool win = o.result.verdict == solver::Verdict::kWon;
    // With --state and --script the deal's usual line is replaced by the bare script. The counters
    // above are already updated, and the summary still follows the loop.
    if (opt.hasState && opt.script && !opt.json) {
      for (const std::string& line : solver::playingScript(o.replay)) std::cout << line << "\n";
      continue;
    }
    if (opt.json) {
      std::cout << "{\"deal\":" << i << ",\"state\":" << jsonText(o.deal) << ",\"verdict\":\""
                << solver::verdictName(o.result.verdict) << "\",\"nodes\":" << o.result.nodes
                << ",\"seconds\":" << o.result.seconds << ",\"peak_bytes\":" << o.result.peakBytes;
      if (win) {
        std::cout << ",\"moves\":" << o.replay.moves << ",\"score\":" << o.replay.score;
        if (opt.solution) {
          std::cout << ",\"solution\":[";
          for (std::size_t k = 0; k < o.result.solution.size(); ++k)
            std::cout << (k ? "," : "") << jsonText(solver::describe(o.result.solution[k]));
          std::cout << "]";
        }
        if (opt.script) std::cout << ",\"script\":" << jsonText(scriptText(o));
      }
      std::cout << "}\n";
      continue;
    }
    std::printf("deal %zu %s nodes %llu time %.3fs", i, solver::verdictName(o.result.verdict),
                static_cast<unsigned long long>(o.result.nodes), o.result.seconds);
    if (win) std::printf(" moves %d score %d", o.replay.moves, o.replay.score);
    std::printf("\n");
    if (win && opt.solution) {
      std::string line;
      for (const solver::Move& m : o.result.solution) {
        if (!line.empty()) line += ", ";
        line += solver::describe(m);
      }
      std::printf("  solution: %s\n", line.c_str());
    }
    if (win && opt.script)
      for (const std::string& line : solver::playingScript(o.replay)) std::printf("  %s\n", line.c_str());
  }
  const double dps = wall > 0 ? static_cast<double>(outcomes.size()) / wall : 0;
  const double nps = wall > 0 ? static_cast<double>(nodes) / wall : 0;
  std::fflush(stdout);
  if (opt.json) {
    std::cout << "{\"won\":" << won << ",\"lost\":" << lost << ",\"gaveup\":" << gaveUp
              << ",\"deals\":" << outcomes.size() << ",\"deals_per_second\":" << dps
              << ",\"nodes_per_second\":" << nps << ",\"replay_faults\":" << faults << "}\n";
  } else {
    std::printf("rate %.1f deals/s %.0f nodes/s jobs %d\n", dps, nps, opt.jobs);
    std::printf("won %ld lost %ld gaveup %ld deals %zu\n", won, lost, gaveUp, outcomes.size());
  }
  // Lost and given-up deals are ordinary results; at this point just a replay fault makes the run
  // fail.
  return faults ? 1 : 0;
}
