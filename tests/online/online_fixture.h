// What the online tests share: payload builders (gzip, Base64, deals of the right size) and a headless
// director with a fresh settings store, a Parse whose challenges are caught, and a real-time wait.
#pragma once

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base64.h"
#include "engine/http_client.h"
#include "engine/settings_store.h"
#include "engine_fixture.h"
#include "online/deal_check.h"
#include "online/parse.h"
#include "stats/stat_tracking.h"

namespace online_test {

// gzip (RFC 1952) of the bytes.
inline std::string gzip(const std::string& text) {
  z_stream s{};
  deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, text.size()) + 32, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  s.avail_in = static_cast<uInt>(text.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

inline std::string b64(const std::string& bytes) {
  return eng::base64Encode(bytes);
}

// A deal of the right length and grammar for catalogue game `game`; `salt` varies the cards.
inline std::string dealFor(int game, int salt = 0) {
  std::string deal = "-9";
  const int cards = online::cardsForGame(game);
  for (int i = 0; i < cards; ++i) {
    char record[16];
    std::snprintf(record, sizeof record, "-%02d-%03d-%d", (i + salt) % 20, (i + salt) % 52 + 1, i % 2);
    deal += record;
  }
  return deal;
}

inline std::string gameWin(const std::string& deal) {
  return "{\"__type\":\"Object\",\"base64\":\"" + b64(gzip(deal)) + "\"}";
}

// One challenge object; `extra` is spliced in as more members.
inline std::string challenge(const std::string& id, int game, int moves, int score, const std::string& deal,
                             const std::string& extra = "") {
  return "{\"objectId\":\"" + id + "\",\"gameNumber\":" + std::to_string(game) +
         ",\"gameMoves\":" + std::to_string(moves) + ",\"gameScore\":" + std::to_string(score) +
         ",\"gameWin\":" + gameWin(deal) + extra + "}";
}

inline std::string results(const std::vector<std::string>& elements) {
  std::string body = "{\"results\":[";
  for (std::size_t i = 0; i < elements.size(); ++i) body += (i ? "," : "") + elements[i];
  return body + "]}";
}

struct Caught {
  int i;
  std::string deal;
  int moves, score, game;
};

class OnlineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = tempDir();
    eng::SettingsStore::getInstance()->setFilePath(dir + "settings.store");
    // A fresh store gives fresh statistics, the winnable starts included.
    StatTracking::startStats();
    savedBase = Parse::serverAddress();
  }

  void TearDown() override {
    parse.reset();
    eng::HttpClient::destroyInstance();
    Parse::setServerAddress(savedBase);
    EngineTest::TearDown();
  }

  Parse& make(const std::string& base) {
    Parse::setServerAddress(base);
    parse = std::make_unique<Parse>();
    parse->setChallengeSink([this](int i, const std::string& deal, int moves, int score, int game, int) {
      caught.push_back({i, deal, moves, score, game});
    });
    parse->setAvailabilitySink([this](bool on) { available = on; });
    return *parse;
  }

  // Steps frames in real time until the predicate holds or the seconds pass; true when it held.
  bool waitFor(const std::function<bool()>& done, double seconds = 30) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      step(1, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  bool settle(double seconds = 30) {
    return waitFor([this] { return parse->requestsInFlight() == 0; }, seconds);
  }

  static eng::SettingsStore* store() { return eng::SettingsStore::getInstance(); }

  // The nine daily goal keys.
  static void setGoals(bool on) {
    for (int c = 0; c < 3; ++c)
      for (int g = 0; g < 3; ++g) store()->setBoolForKey(goalKey(c, g), on);
    store()->flush();
  }
  static int goalsSet() {
    int n = 0;
    for (int c = 0; c < 3; ++c)
      for (int g = 0; g < 3; ++g) n += store()->getBoolForKey(goalKey(c, g), false);
    return n;
  }
  static std::string goalKey(int challenge, int goal) {
    return "daily_" + std::to_string(challenge) + "_" + std::to_string(goal);
  }

  std::string dir;
  std::string savedBase;
  std::unique_ptr<Parse> parse;
  std::vector<Caught> caught;
  bool available = false;
};

}  // namespace online_test
