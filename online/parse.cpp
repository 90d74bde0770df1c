/*
 * Fetches the daily challenge and the stock of winnable deals from a server, and keeps one ready
 * deal per game. newRequest starts two independent requests; the reply with the counts leads to
 * loadWinnableGames, which takes each game's due deal from the settings store or asks the server
 * for it. Every deal passes dealFitsGame before it is kept or handed on, whether it came from the
 * network or the store. Positions in the stock follow from a stored random offset plus the number
 * of winnable deals played. Replies reach the object through a shared handle, so one that arrives
 * after its destruction is dropped.
 */
#include "online/parse.h"

#include <rapidjson/document.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/base64.h"
#include "engine/http_client.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "online/deal_check.h"
#include "stats/stat_tracking.h"

#ifndef TARROW_SERVER_URL
#define TARROW_SERVER_URL ""
#endif
#ifndef TARROW_APP_ID
#define TARROW_APP_ID ""
#endif

using online::cardsForGame;
using online::dealFitsGame;

namespace {

// Our own limits for every request: the replies are a few kilobytes, so anything slow or big is wrong.
constexpr int kConnectTimeoutSeconds = 5;
constexpr int kTotalTimeoutSeconds = 15;
constexpr std::size_t kMaxReplyBytes = 256 * 1024;
constexpr int kChallenges = 3;
constexpr int kGoals = 3;
constexpr int kNoRandomOffset = -1;
// For zlib, 15 is the largest window and adding 32 turns on automatic detection of a gzip or zlib
// header.
constexpr int kWindowBitsAutoHeader = 15 + 32;

// A static inside a function is built on first use, so the address can be set or read during
// start-up whatever the order of other static objects.
std::string& serverBase() {
  static std::string base = TARROW_SERVER_URL;
  return base;
}

std::string& appId() {
  static std::string id = TARROW_APP_ID;
  return id;
}

std::string format(const char* pattern, int a) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a);
  return text;
}

std::string format(const char* pattern, int a, int b) {
  char text[96];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

int played(int g) {
  return StatTracking::getStatForGame(statWinnable, g);
}

// The body of a 200 reply parsed as a JSON object with a "results" array, or null.
const rapidjson::Value* resultsOf(eng::HttpResponse* response, rapidjson::Document& doc) {
  // The pointer returned points into `doc`, so the caller's document must outlive every use of it.
  // A missing reply, another status, an empty body and malformed JSON all give the same null.
  if (!response || response->getResponseCode() != 200) return nullptr;
  const std::vector<char>* body = response->getResponseData();
  if (!body || body->empty()) return nullptr;
  doc.Parse(body->data(), body->size());
  if (doc.HasParseError() || !doc.IsObject()) return nullptr;
  const auto it = doc.FindMember("results");
  if (it == doc.MemberEnd() || !it->value.IsArray()) return nullptr;
  return &it->value;
}

// The deal held by a "gameWin" object: Base64 of gzip of the text. Empty when anything is off.
std::string dealOf(const rapidjson::Value& gameWin) {
  // Each failed stage returns the empty text, which dealFitsGame refuses for every game, so
  // callers need no separate error path.
  if (!gameWin.IsObject()) return {};
  const auto it = gameWin.FindMember("base64");
  if (it == gameWin.MemberEnd() || !it->value.IsString()) return {};
  const auto bytes = eng::base64Decode(std::string_view(it->value.GetString(), it->value.GetStringLength()));
  if (!bytes) return {};
  const std::vector<unsigned char> text = Parse::gunzippedData(*bytes);
  if (text.empty()) return {};
  // The inflated text ends with the NUL gunzippedData adds; an embedded NUL ends it early.
  return std::string(reinterpret_cast<const char*>(text.data()));
}

// A decimal tag or path number written by us; -1 when it is not one.
int decimal(const std::string& text) {
  // Ten digits are enough for the largest int and can't overflow the long long sum; the final
  // comparison then refuses values such as 9999999999.
  if (text.empty() || text.size() > 10) return -1;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v > std::numeric_limits<int>::max() ? -1 : static_cast<int>(v);
}

}  // namespace

// Maps a catalogue index to the server's number for that game: index 8 is 40 there, and index 9 is
// 8. Store keys and the `deals` map use the catalogue index, while request paths and replies use
// the server number, so the two must not be mixed.
const std::array<int, Parse::kGames + 1> Parse::serverTranslation = {
    0,  1,  2,  3,  4,  5,  6,  7,   40, 8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
    18, 39, 19, 20, 21, 38, 22, 23,  24, 25, 26, 27, 28, 29, 30, 31, 32, 34, 35,
    36, 37, 41, 63, 64, 65, 66, 999, 55, 56, 57, 58, 43, 68, 33, 48, -1};

// The handle is a shared pointer to a plain pointer back to this object. Requests copy the handle,
// and the destructor clears what it points to.
Parse::Parse() : self_(std::make_shared<Parse*>(this)) {}

Parse::~Parse() {
  // Completions still on their way find no Parse and do nothing.
  *self_ = nullptr;
  deals.clear();
}

// Trailing slashes are dropped because every request path begins with one.
void Parse::setServerAddress(const std::string& base) {
  std::string b = base;
  while (!b.empty() && b.back() == '/') b.pop_back();
  serverBase() = b;
}

const std::string& Parse::serverAddress() {
  return serverBase();
}

void Parse::setApplicationId(const std::string& id) {
  appId() = id;
}

const std::string& Parse::applicationId() {
  return appId();
}

// Does nothing when no address is set, so callers needn't check. The tag travels with the request
// and can be read back from the reply.
void Parse::send(const std::string& path, const std::string& tag,
                 void (Parse::*completion)(eng::HttpClient*, eng::HttpResponse*)) {
  if (serverBase().empty()) return;
  auto* client = eng::HttpClient::getInstance();
  client->setTimeoutForConnect(kConnectTimeoutSeconds);
  client->setTimeoutForRead(kTotalTimeoutSeconds);
  client->setMaxResponseSize(kMaxReplyBytes);
  auto* request = new eng::HttpRequest();
  request->setUrl(serverBase() + path);
  request->setRequestType(eng::HttpRequest::Type::GET);
  request->setHeaders({"X-Parse-Application-Id: " + appId(), "Content-Type: application/json"});
  request->setTag(tag);
  // The callback captures the handle and not `this`, because the reply may come after this object
  // is gone.
  std::shared_ptr<Parse*> self = self_;
  request->setResponseCallback([self, completion](eng::HttpClient* c, eng::HttpResponse* r) {
    Parse* parse = *self;
    if (!parse) return;
    // Counted down before the completion runs, so a completion that sends new requests starts from
    // a figure that no longer includes its own.
    --parse->inFlight_;
    (parse->*completion)(c, r);
  });
  ++inFlight_;
  ++sent_;
  client->send(request);
  // Drops the reference that came with `new`; from here on the client's own reference keeps the
  // request alive.
  request->release();
}

void Parse::newRequest() {
  if (serverBase().empty()) {
    // No server configured: both start-up replies count as failed at once.
    challengeReplied_ = countsReplied_ = true;
    return;
  }
  send("/parse/classes/dailyChallenge2", "", &Parse::onHttpRequestCompleted);
  send("/parse/classes/winnableCounts", "", &Parse::onHttpWinnableCompleted);
}

// Passes each usable challenge to the sink and reports the day's set as available only if there
// are exactly three elements and all are playable. A failed or empty reply still counts as an
// answer, but leaves the stored goals alone.
void Parse::onHttpRequestCompleted(eng::HttpClient*, eng::HttpResponse* response) {
  challengeReplied_ = true;
  rapidjson::Document doc;
  const rapidjson::Value* results = resultsOf(response, doc);
  if (!results || results->Empty()) return;

  auto* store = eng::SettingsStore::getInstance();
  int score = 0, moves = 0, game = 0;
  int processed = 0;
  bool allPlayable = true;
  for (rapidjson::SizeType i = 0; i < results->Size(); ++i) {
    const rapidjson::Value& element = (*results)[i];
    ++processed;
    if (!element.IsObject()) {
      allPlayable = false;
      continue;
    }
    std::string deal;
    bool typesGood = true;
    for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m) {
      const std::string_view name(m->name.GetString(), m->name.GetStringLength());
      const rapidjson::Value& v = m->value;
      // The first element's id stands for the whole set. When it differs from the stored one, the
      // nine flags daily_0_0 to daily_2_2 are cleared, so goals reached in the previous set don't
      // count for this one.
      if (name == "objectId" && i == 0) {
        if (!v.IsString() || v.GetStringLength() == 0) {
          typesGood = false;
          continue;
        }
        const std::string id(v.GetString(), v.GetStringLength());
        if (store->getStringForKey("dailyC", "") != id) {
          store->setStringForKey("dailyC", id);
          for (int c = 0; c < kChallenges; ++c)
            for (int g = 0; g < kGoals; ++g) store->setBoolForKey(format("daily_%d_%d", c, g), false);
          store->flush();
        }
      } else if (name == "gameScore" || name == "gameMoves" || name == "gameNumber") {
        // Floats, texts and numbers beyond 32 bits are not taken as targets.
        if (!v.IsInt()) {
          // Only marks the element as bad; the remaining members are still read, and the check
          // after the loop rejects the element.
          typesGood = false;
          continue;
        }
        (name == "gameScore" ? score : name == "gameMoves" ? moves : game) = v.GetInt();
      } else if (name == "gameWin") {
        deal = dealOf(v);
      }
    }
    // A challenge is playable only with a known game and a deal that fits it; anything else goes on
    // without a deal and keeps the day's challenge from being offered.
    if (!typesGood || cardsForGame(game) == 0) {
      allPlayable = false;
      continue;
    }
    if (!dealFitsGame(deal, game)) {
      allPlayable = false;
      deal.clear();
    }
    // Also called with an empty deal when the text didn't fit, so the receiver must be ready for
    // that.
    if (challengeSink_) challengeSink_(static_cast<int>(i), deal, moves, score, game, 0);
  }
  // The sink is only ever told true; nothing here withdraws an earlier announcement.
  if (processed == kChallenges && allPlayable && availabilitySink_) availabilitySink_(true);
}

// Stores how many deals the server has for each game, then loads the deals that are due. Games the
// reply doesn't mention keep the count they had.
void Parse::onHttpWinnableCompleted(eng::HttpClient*, eng::HttpResponse* response) {
  countsReplied_ = true;
  // No reply at all leaves the counts unknown; a reply without counts means there are none.
  if (!response || response->getResponseCode() != 200) return;
  rapidjson::Document doc;
  if (const rapidjson::Value* results = resultsOf(response, doc)) {
    for (const rapidjson::Value& element : results->GetArray()) {
      if (!element.IsObject()) continue;
      for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m) {
        if (m->name.GetStringLength() == 0) continue;
        const std::string_view name(m->name.GetString(), m->name.GetStringLength());
        for (int i = 0; i < kGames; ++i) {
          if (serverTranslation[static_cast<std::size_t>(i)] == kNotServed) continue;
          // The member name carries the server's number: "winnable40" sets the count at catalogue
          // index 8.
          if (name != format("winnable%d", serverTranslation[static_cast<std::size_t>(i)])) continue;
          // A count that is not a whole 32-bit number, or not above 0, offers nothing.
          const int count = m->value.IsInt() ? m->value.GetInt() : 0;
          counts[static_cast<std::size_t>(i)] = count > 0 ? count : 0;
        }
      }
    }
  }
  // Reached for every 200 reply, even one whose body can't be used; loading then goes on with the
  // counts already held.
  countsLoaded_ = true;
  loadWinnableGames();
}

// Gives a position from 0 to count - 1, or 0 when there are no deals. Offset 17 with 5 played and
// a count of 10 gives 7 + 5 = 12, so position 2.
int Parse::walkPosition(int randomOffset, int played, int count) {
  if (count <= 0) return 0;
  const long long c = count;
  // The remainder of a negative number is negative in C++, so `c` is added and the remainder taken
  // again: -3 with a count of 10 becomes 7. The 64-bit type keeps the sums from overflowing.
  const long long a = ((static_cast<long long>(randomOffset) % c) + c) % c;
  const long long b = ((static_cast<long long>(played) % c) + c) % c;
  return static_cast<int>((a + b) % c);
}

int Parse::positionDue(int g) const {
  return walkPosition(randomOffset_, played(g), counts[static_cast<std::size_t>(g)]);
}

// True while fewer deals have been played than the server holds. With an unchanged count and
// offset, the walk thus visits each position once and stops before it would repeat.
bool Parse::gameIsWinnable(int g) const {
  if (g < 0 || g >= kTableSize) return false;
  const int count = counts[static_cast<std::size_t>(g)];
  return count != 0 && played(g) < count;
}

// Empty also when the game still has deals but the due one hasn't arrived, so an empty text
// doesn't mean the stock is used up.
std::string Parse::boardForGame(int g) const {
  if (!gameIsWinnable(g)) return {};
  const auto it = deals.find(format("winnable%d", g));
  return it == deals.end() ? std::string() : it->second;
}

int Parse::countForGame(int g) const {
  return g >= 0 && g < kTableSize ? counts[static_cast<std::size_t>(g)] : 0;
}

int Parse::offsetForGame(int g) const {
  return g >= 0 && g < kTableSize ? offsets[static_cast<std::size_t>(g)] : 0;
}

// Rebuilds `deals` from scratch: for each game with deals left, a stored deal for the due position
// is used and anything else is requested. Those requests finish later, so the map may still have
// gaps on return.
void Parse::loadWinnableGames() {
  auto* store = eng::SettingsStore::getInstance();
  int offset = store->getIntegerForKey("randomOffset", kNoRandomOffset);
  // A stored value below 0 other than "not drawn" is damage; it is drawn again like a fresh one.
  if (offset < 0) {
    offset = eng::RandomHelper::random_int<int>(0, std::numeric_limits<int>::max());
    if (offset < 0) offset = offset == std::numeric_limits<int>::min() ? 0 : -offset;
  }
  // Must be set before the loop, since positionDue reads it.
  randomOffset_ = offset;
  deals.clear();
  for (int g = 0; g < kGames; ++g) {
    if (!gameIsWinnable(g)) continue;
    const int due = positionDue(g);
    offsets[static_cast<std::size_t>(g)] = due;
    // The default of 0 can equal a due position of 0 when nothing was ever stored, but the empty
    // text read next then fails the check and the deal is fetched.
    const int cachedAt = store->getIntegerForKey(format("cachedIWinnable%d", g), 0);
    const std::string cached = store->getStringForKey(format("cachedSWinnable%d", g), "");
    // A cached deal is checked again: the store may have been edited or damaged since.
    if (cachedAt == due && dealFitsGame(cached, g)) {
      deals[format("winnable%d", g)] = cached;
    } else {
      fetchGameAtOffset(g, due);
    }
  }
  // Writing the offset back keeps each game's walk on the same course at the next start; a new
  // offset would make stored positions useless and could bring back deals already played.
  store->setIntegerForKey("randomOffset", randomOffset_);
  store->flush();
}

// Asks for one record by skipping `offset` of them. The offset is also sent as the tag, which is
// how the reply's handler learns which position it answers.
void Parse::fetchGameAtOffset(int g, int offset) {
  if (g < 0 || g >= kGames) return;
  const int number = serverTranslation[static_cast<std::size_t>(g)];
  if (number == kNotServed || offset < 0) return;
  send(format("/parse/classes/winnable%d?skip=%d&limit=1", number, offset), std::to_string(offset),
       &Parse::onWinOneRequestCompleted);
}

// Works out the due position anew from the current number of played deals and requests that deal,
// without looking in the store first.
void Parse::updateWinnableCacheForGame(int g) {
  if (g < 0 || g >= kGames || counts[static_cast<std::size_t>(g)] <= 0) return;
  const int due = positionDue(g);
  offsets[static_cast<std::size_t>(g)] = due;
  fetchGameAtOffset(g, due);
}

// The reverse of serverTranslation, by linear search; -1 for a number no game uses.
int Parse::catalogueForServerNumber(int number) const {
  for (int i = 0; i < kGames; ++i)
    if (serverTranslation[static_cast<std::size_t>(i)] == number) return i;
  return -1;
}

// Accepts a deal only if the game it names is the one requested, the text fits that game, and the
// position is still the one due. Anything else is ignored and the stored deal stays as it was.
void Parse::onWinOneRequestCompleted(eng::HttpClient*, eng::HttpResponse* response) {
  rapidjson::Document doc;
  const rapidjson::Value* results = resultsOf(response, doc);
  if (!results) return;
  const eng::HttpRequest* request = response->getHttpRequest();
  const int position = request ? decimal(request->getTag()) : -1;
  if (position < 0) return;
  // The class the request asked for: the reply must be a deal of that game.
  int asked = -1;
  if (request) {
    const std::string& url = request->getUrl();
    // The search runs from the end, so similar text in the server address isn't mistaken for the
    // class. The 9 skips "/winnable": from "/winnable40?skip=7&limit=1" this takes "40".
    const auto at = url.rfind("/winnable");
    const auto query = url.find('?', at);
    if (at != std::string::npos && query != std::string::npos)
      asked = decimal(url.substr(at + 9, query - at - 9));
  }
  auto* store = eng::SettingsStore::getInstance();
  for (const rapidjson::Value& element : results->GetArray()) {
    if (!element.IsObject()) continue;
    int g = -1;
    std::string deal;
    for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m) {
      const std::string_view name(m->name.GetString(), m->name.GetStringLength());
      if (name == "gameNumber" && m->value.IsInt()) {
        // A reply for server number 40 to a request for 40 gives catalogue index 8; a number that
        // wasn't asked for gives -1, and the element is skipped below.
        g = m->value.GetInt() == asked ? catalogueForServerNumber(m->value.GetInt()) : -1;
      } else if (name == "gameWin") {
        deal = dealOf(m->value);
      }
    }
    if (g < 0 || !dealFitsGame(deal, g)) continue;
    // A late reply for a position the player has already moved past would offer a used deal again.
    if (!gameIsWinnable(g) || position != positionDue(g)) continue;
    deals[format("winnable%d", g)] = deal;
    // Position and text are stored as a pair, because loadWinnableGames trusts the text only for
    // the position saved beside it.
    store->setIntegerForKey(format("cachedIWinnable%d", g), position);
    store->setStringForKey(format("cachedSWinnable%d", g), deal);
    store->flush();
  }
}

// Looks only at the two bytes that open every gzip stream; damage further in is left for inflate
// to find.
bool Parse::isGzippedData(const std::vector<unsigned char>& bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

// Inflates into a buffer of fixed size, so a small input can't claim unlimited memory. Success
// needs the proper end of the stream; input that is cut short or too large when inflated gives an
// empty result.
std::vector<unsigned char> Parse::gunzippedData(const std::vector<unsigned char>& data) {
  if (!isGzippedData(data)) return {};
  std::vector<unsigned char> out(kInflateLimit);
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  if (inflateInit2(&stream, kWindowBitsAutoHeader) != Z_OK) return {};
  int status = Z_OK;
  while (status == Z_OK) {
    // The output place is worked out from total_out on each pass, so a further pass continues
    // where the last one stopped and is offered only the space still left.
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(kInflateLimit - stream.total_out);
    const uLong before = stream.total_out;
    const uInt inputBefore = stream.avail_in;
    status = inflate(&stream, Z_SYNC_FLUSH);
    // With the buffer full and more to come, inflate can make no progress: the payload is refused.
    if (status == Z_OK && stream.total_out == before && stream.avail_in == inputBefore) status = Z_BUF_ERROR;
  }
  const std::size_t produced = stream.total_out;
  // Runs on failure as well, since inflateInit2 has allocated state that must be freed.
  const bool ended = inflateEnd(&stream) == Z_OK;
  if (!ended || status != Z_STREAM_END) return {};
  std::vector<unsigned char> result(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(produced));
  // The added NUL lets dealOf read the bytes as a C string. It also makes a successful result at
  // least one byte long, so an empty vector always means failure.
  result.push_back(0);
  return result;
}
