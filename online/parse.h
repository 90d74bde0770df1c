// The challenge server client: the day's three challenges and the collections of known-winnable deals.
// Every request is a GET through the engine's HTTP client; completions run on the main thread, like
// every member here. Nothing from the server is trusted: a reply that is not what is expected is
// dropped without a word, and a deal is stored or offered only after it has been checked against the
// game it claims to be for.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class HttpClient;
class HttpResponse;
}  // namespace eng

class Parse {
 public:
  static constexpr int kTableSize = 256;
  static constexpr int kGames = 54;
  static constexpr int kNotServed = 999;
  // Room for an inflated deal; the longest deal has 938 characters.
  static constexpr std::size_t kInflateLimit = 2048;
  // The challenge server's number for each catalogue index, then -1.
  static const std::array<int, kGames + 1> serverTranslation;

  // Where challenges go: the table layer's setChallenge and setChallengeAvailable.
  using ChallengeSink =
      std::function<void(int i, const std::string& deal, int moves, int score, int game, int extra)>;
  using AvailabilitySink = std::function<void(bool available)>;

  Parse();
  ~Parse();
  Parse(const Parse&) = delete;
  Parse& operator=(const Parse&) = delete;

  // The server address ("http://host:port" or "https://host", no trailing slash) and application id
  // every Parse built afterwards uses; the build settings until changed.
  static void setServerAddress(const std::string& base);
  static const std::string& serverAddress();
  static void setApplicationId(const std::string& id);
  static const std::string& applicationId();

  void setChallengeSink(ChallengeSink sink) { challengeSink_ = std::move(sink); }
  void setAvailabilitySink(AvailabilitySink sink) { availabilitySink_ = std::move(sink); }

  // Sends the day's challenge request and the winnable counts request.
  void newRequest();
  void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);
  void onHttpWinnableCompleted(eng::HttpClient* client, eng::HttpResponse* response);
  void onWinOneRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);

  // Inflates a gzip payload into at most kInflateLimit bytes followed by a NUL; empty on any failure.
  static std::vector<unsigned char> gunzippedData(const std::vector<unsigned char>& data);
  static bool isGzippedData(const std::vector<unsigned char>& bytes);

  bool gameIsWinnable(int g) const;
  std::string boardForGame(int g) const;
  void loadWinnableGames();
  void fetchGameAtOffset(int g, int offset);
  void updateWinnableCacheForGame(int g);

  // (randomOffset + played) mod count, without overflow; 0 when count is not positive.
  static int walkPosition(int randomOffset, int played, int count);

  bool countsLoaded() const { return countsLoaded_; }
  int countForGame(int g) const;
  int offsetForGame(int g) const;
  int randomOffset() const { return randomOffset_; }
  // The two start-up replies have both completed, successfully or not.
  bool startupRepliesDone() const { return challengeReplied_ && countsReplied_; }
  // Requests sent and completions not yet run.
  int requestsInFlight() const { return inFlight_; }
  int requestsSent() const { return sent_; }

 private:
  void send(const std::string& path, const std::string& tag,
            void (Parse::*completion)(eng::HttpClient*, eng::HttpResponse*));
  int positionDue(int g) const;
  int catalogueForServerNumber(int number) const;

  std::map<std::string, std::string> deals;
  std::array<int, kTableSize> offsets{};
  std::array<int, kTableSize> counts{};
  int randomOffset_ = 0;
  bool countsLoaded_ = false;

  ChallengeSink challengeSink_;
  AvailabilitySink availabilitySink_;
  bool challengeReplied_ = false;
  bool countsReplied_ = false;
  int inFlight_ = 0;
  int sent_ = 0;
  // Completions hold this to learn whether their Parse still exists.
  std::shared_ptr<Parse*> self_;
};
