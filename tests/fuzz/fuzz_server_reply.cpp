// The challenge server's replies: any bytes as the body of a 200 reply to the day's challenges or to
// one winnable deal, or as a gzip payload, are taken or dropped without a crash, and whatever reaches
// the table is a deal of the game it names. The first byte picks the reply. Replies that make the
// client send more requests (the winnable counts) are left out: the fuzzer sends nothing anywhere.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/http_client.h"
#include "online/deal_check.h"
#include "online/parse.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path base = fuzz::scratchFolder();
  eng::SettingsStore::getInstance()->setFilePath(
      (base / ("tarrow-fuzz-reply-" + std::to_string(getpid()) + ".store")).string());
  // Should anything be sent after all, it goes nowhere.
  Parse::setServerAddress("http://127.0.0.1:9");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<char> body(reinterpret_cast<const char*>(data) + 1,
                               reinterpret_cast<const char*>(data) + size);
  Parse parse;
  parse.setChallengeSink([](int, const std::string& deal, int, int, int game, int) {
    fuzz::check(game >= 0 && game < Parse::kGames, "a challenge for a game that does not exist");
    fuzz::check(deal.size() < Parse::kInflateLimit, "a challenge deal longer than any deal");
  });
  auto* request = new eng::HttpRequest();
  request->setUrl(Parse::serverAddress() + "/parse/classes/winnable3?skip=0&limit=1");
  request->setTag("0");
  auto* response = new eng::HttpResponse(request);
  response->setResponseCode(200);
  response->setSucceed(true);
  response->getResponseData()->assign(body.begin(), body.end());
  switch (data[0] % 3) {
    case 0:
      parse.onHttpRequestCompleted(nullptr, response);
      break;
    case 1:
      parse.onWinOneRequestCompleted(nullptr, response);
      for (int g = 0; g < Parse::kGames; ++g) {
        const std::string deal = parse.boardForGame(g);
        if (!deal.empty()) fuzz::check(online::dealFitsGame(deal, g), "a stored deal does not fit its game");
      }
      break;
    default: {
      const std::vector<unsigned char> bytes(body.begin(), body.end());
      const std::vector<unsigned char> out = Parse::gunzippedData(bytes);
      fuzz::check(out.empty() || (out.size() <= Parse::kInflateLimit + 1 && out.back() == 0),
                  "an inflated payload too long");
      break;
    }
  }
  response->release();
  request->release();
  return 0;
}
