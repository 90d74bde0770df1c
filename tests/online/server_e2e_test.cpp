// The client against the real challenge server, started by the online_server fixture (a fresh cluster
// seeded with five deals per served game). The cases run in order in one process: one of them
// publishes a new challenge, which the others must not see half-way.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "online_fixture.h"

using namespace online_test;

namespace {

constexpr int kPerGame = 5;

std::string stateDir() {
  const char* dir = std::getenv("TARROW_SERVER_DIR");
  return dir ? dir : "";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string firstLine(const std::string& path) {
  std::string line;
  std::ifstream in(path);
  std::getline(in, line);
  return line;
}

// An object as the server stores it: its day and slot (challenges) or position (deals), and its deal.
struct Stored {
  std::string id, day, deal;
  int order = -1;
};

struct Seeded {
  std::string deal;
  int moves, score;
  bool solved;  // made by the solver: it carries the replayed solution
};

// The seeded deals of each catalogue game in position order, read back from the lines that seeded them.
std::map<int, std::vector<Seeded>> seededDeals() {
  std::map<int, std::vector<Seeded>> out;
  std::ifstream in(stateDir() + "/seed.jsonl");
  for (std::string line; std::getline(in, line);) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    if (d.HasParseError() || !d.IsObject()) continue;
    const bool solved = d.HasMember("script") && d["script"].IsString() && d["script"].GetStringLength() > 0;
    out[d["game"].GetInt()].push_back(
        {d["deal"].GetString(), d["moves"].GetInt(), d["score"].GetInt(), solved});
  }
  return out;
}

int countLines(const std::string& text, const std::string& start) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.rfind(start, 0) == 0;
  return n;
}

class RealServer : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    ASSERT_FALSE(stateDir().empty()) << "TARROW_SERVER_DIR is not set";
    base = firstLine(stateDir() + "/address");
    ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    seeded = seededDeals();
    ASSERT_EQ(seeded.size(), 53u);
  }

  // A new client (as at a start of the game) on the same settings store; waits for everything it sent.
  void startClient() {
    parse.reset();
    caught.clear();
    available = false;
    make(base).newRequest();
    ASSERT_TRUE(waitFor([this] { return parse->startupRepliesDone(); }));
    ASSERT_TRUE(settle());
  }

  // The requests the server has logged, once the log has stopped growing.
  std::string accessLog() {
    std::string last = readFile(stateDir() + "/access.log");
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::string now = readFile(stateDir() + "/access.log");
      if (now == last && i >= 4) break;
      last = now;
    }
    return last;
  }

  int dealFetches() {
    return countLines(accessLog(), "GET /parse/classes/winnable") -
           countLines(accessLog(), "GET /parse/classes/winnableCounts");
  }

  struct Reply {
    long code;
    std::string body;
  };
  Reply call(eng::HttpRequest::Type type, const std::string& path, const std::string& body,
             std::vector<std::string> headers) {
    Reply out{0, ""};
    bool done = false;
    auto* request = new eng::HttpRequest();
    request->setUrl(base + path);
    request->setRequestType(type);
    headers.push_back("Content-Type: application/json");
    request->setHeaders(headers);
    if (!body.empty()) request->setRequestData(body.data(), body.size());
    request->setResponseCallback([&](eng::HttpClient*, eng::HttpResponse* r) {
      out = {r->getResponseCode(), r->getResponseDataString()};
      done = true;
    });
    eng::HttpClient::getInstance()->send(request);
    request->release();
    EXPECT_TRUE(waitFor([&] { return done; }));
    return out;
  }

  std::vector<std::string> asMaster() {
    return {"X-Parse-Application-Id: " + Parse::applicationId(),
            "X-Parse-Master-Key: " + firstLine(stateDir() + "/secrets/master.key")};
  }

  // Every object of the class as the master reads it: no trigger narrows or orders its reads.
  std::vector<Stored> everyObject(const std::string& cls) {
    const Reply reply =
        call(eng::HttpRequest::Type::GET, "/parse/classes/" + cls + "?limit=1000", "", asMaster());
    EXPECT_EQ(reply.code, 200) << reply.body;
    rapidjson::Document d;
    d.Parse(reply.body.c_str());
    std::vector<Stored> out;
    if (!d.IsObject() || !d.HasMember("results")) return out;
    for (const auto& o : d["results"].GetArray()) {
      Stored s;
      s.id = o["objectId"].GetString();
      if (o.HasMember("day")) s.day = o["day"].GetString();
      if (o.HasMember("slot")) s.order = o["slot"].GetInt();
      if (o.HasMember("position")) s.order = o["position"].GetInt();
      const auto bytes = eng::base64Decode(o["gameWin"]["base64"].GetString());
      const auto text = bytes ? Parse::gunzippedData(*bytes) : std::vector<unsigned char>();
      if (!text.empty()) s.deal = reinterpret_cast<const char*>(text.data());
      out.push_back(s);
    }
    return out;
  }

  // Writes members of an object with the master key.
  void rewrite(const std::string& cls, const std::string& id, const std::string& members) {
    const Reply reply =
        call(eng::HttpRequest::Type::PUT, "/parse/classes/" + cls + "/" + id, members, asMaster());
    EXPECT_EQ(reply.code, 200) << cls << " " << id << " " << reply.body;
  }

  // The challenge objects of the day the client last received.
  std::vector<Stored> todaysChallenge() {
    const std::vector<Stored> all = everyObject("dailyChallenge2");
    std::string day;
    for (const Stored& s : all)
      if (s.id == store()->getStringForKey("dailyC")) day = s.day;
    std::vector<Stored> out;
    for (const Stored& s : all)
      if (!day.empty() && s.day == day) out.push_back(s);
    return out;
  }

  void restartServer() {
    const std::string env = "TARROW_ACCESS_LOG='" + stateDir() + "/access.log' ";
    const std::string restart = env + "bash '" TARROW_SOURCE_DIR "/scripts/server.sh' stop && " + env +
                                "bash '" TARROW_SOURCE_DIR "/scripts/server.sh' start >/dev/null";
    ASSERT_EQ(std::system(restart.c_str()), 0);
    base = firstLine(stateDir() + "/address");
  }

  std::string base;
  std::map<int, std::vector<Seeded>> seeded;
};

TEST_F(RealServer, KlondikeOneCardIsSeededFromTheSolverWhenItIsBuilt) {
  if (!TARROW_HAVE_SOLVER) GTEST_SKIP() << "no tarrow-solver in this build";
  ASSERT_EQ(seeded[1].size(), static_cast<std::size_t>(kPerGame));
  for (const Seeded& s : seeded[1]) {
    EXPECT_TRUE(s.solved);
    EXPECT_GT(s.moves, 0);
    EXPECT_TRUE(online::dealFitsGame(s.deal, 1));
  }
}

TEST_F(RealServer, TheDaysThreeChallengesArriveEasyToHard) {
  startClient();
  ASSERT_EQ(caught.size(), 3u);
  // Each challenge arrives at the index of its slot (easy, medium, hard).
  const std::vector<Stored> today = todaysChallenge();
  ASSERT_EQ(today.size(), 3u);
  for (const Stored& s : today) {
    ASSERT_TRUE(s.order >= 0 && s.order < 3) << s.id;
    EXPECT_EQ(caught[static_cast<std::size_t>(s.order)].deal, s.deal) << "slot " << s.order;
  }
  EXPECT_TRUE(available);
  EXPECT_FALSE(store()->getStringForKey("dailyC").empty());
  for (std::size_t i = 0; i < 3; ++i) {
    const Caught& c = caught[i];
    EXPECT_EQ(c.i, static_cast<int>(i));
    ASSERT_TRUE(online::dealFitsGame(c.deal, c.game)) << "challenge " << i;
    // The deal is one of the seeded deals of its game, with that deal's solution figures as targets.
    bool found = false;
    for (const Seeded& s : seeded[c.game])
      found = found || (s.deal == c.deal && s.moves == c.moves && s.score == c.score);
    EXPECT_TRUE(found) << "challenge " << i << " game " << c.game;
    if (i > 0) {
      EXPECT_NE(c.game, caught[i - 1].game);
      EXPECT_LE(caught[i - 1].moves, c.moves);
    }
  }
}

TEST_F(RealServer, GoalsSurviveARestartAndClearWhenANewChallengeIsPublished) {
  startClient();
  const std::string day = store()->getStringForKey("dailyC");
  ASSERT_FALSE(day.empty());
  setGoals(true);
  startClient();
  EXPECT_EQ(store()->getStringForKey("dailyC"), day);
  EXPECT_EQ(goalsSet(), 9);
  EXPECT_TRUE(available);

  const std::string publish = "bash '" TARROW_SOURCE_DIR "/scripts/server.sh' publish-now >/dev/null";
  ASSERT_EQ(std::system(publish.c_str()), 0);
  startClient();
  EXPECT_NE(store()->getStringForKey("dailyC"), day);
  EXPECT_FALSE(store()->getStringForKey("dailyC").empty());
  EXPECT_EQ(goalsSet(), 0);
  EXPECT_TRUE(available);
}

TEST_F(RealServer, CountsArriveAndDealsAreFetchedThenTakenFromTheCache) {
  const int before = dealFetches();
  startClient();
  EXPECT_TRUE(parse->countsLoaded());
  const int offset = parse->randomOffset();
  for (const auto& [g, deals] : seeded) {
    EXPECT_EQ(parse->countForGame(g), kPerGame) << "game " << g;
    const int due = Parse::walkPosition(offset, 0, kPerGame);
    EXPECT_EQ(parse->boardForGame(g), deals[static_cast<std::size_t>(due)].deal) << "game " << g;
  }
  EXPECT_EQ(dealFetches() - before, 53);

  // The next start finds every due deal in the cache and asks for none.
  const int cachedBefore = dealFetches();
  startClient();
  EXPECT_EQ(dealFetches(), cachedBefore);
  for (const auto& [g, deals] : seeded)
    EXPECT_EQ(parse->boardForGame(g), deals[static_cast<std::size_t>(offset % kPerGame)].deal)
        << "game " << g;
}

TEST_F(RealServer, TheWalkGoesThroughTheCollectionInOrderFromTheOffset) {
  store()->setIntegerForKey("randomOffset", 12);
  store()->flush();
  startClient();
  const int game = 8;
  const auto& deals = seeded[game];
  std::vector<int> positions;
  for (int round = 0; round < kPerGame; ++round) {
    ASSERT_TRUE(parse->gameIsWinnable(game));
    const std::string deal = parse->boardForGame(game);
    int at = -1;
    for (std::size_t p = 0; p < deals.size(); ++p)
      if (deals[p].deal == deal) at = static_cast<int>(p);
    positions.push_back(at);
    // What the table does when the player starts the deal.
    StatTracking::incWinnableForGame(game);
    if (parse->gameIsWinnable(game)) parse->updateWinnableCacheForGame(game);
    ASSERT_TRUE(settle());
  }
  EXPECT_EQ(positions, (std::vector<int>{2, 3, 4, 0, 1}));
  EXPECT_FALSE(parse->gameIsWinnable(game));
  EXPECT_EQ(parse->boardForGame(game), "");
}

TEST_F(RealServer, ThePublicMayReadTheseClassesAndNothingElse) {
  const std::string app = "X-Parse-Application-Id: " + Parse::applicationId();
  using T = eng::HttpRequest::Type;
  struct Row {
    T type;
    std::string path, body;
  };
  const std::vector<Row> writes = {
      {T::POST, "/parse/classes/winnable0", "{\"gameNumber\":0,\"position\":99}"},
      {T::POST, "/parse/classes/dailyChallenge2", "{\"gameNumber\":1}"},
      {T::POST, "/parse/classes/winnableCounts", "{\"winnable0\":1000}"},
      {T::POST, "/parse/classes/SomethingNew", "{\"a\":1}"},
      {T::POST, "/parse/users", "{\"username\":\"u\",\"password\":\"p\"}"},
      {T::POST, "/parse/batch",
       "{\"requests\":[{\"method\":\"POST\",\"path\":\"/parse/classes/winnable0\",\"body\":{}}]}"},
      {T::POST, "/parse/functions/publishChallenge", "{\"replace\":true}"},
      {T::PUT, "/parse/classes/winnableCounts/x", "{\"winnable0\":1}"},
      {T::DELETE, "/parse/classes/winnable0/x", ""},
  };
  for (const Row& r : writes) {
    const Reply reply = call(r.type, r.path, r.body, {app});
    EXPECT_TRUE(reply.code >= 400 && reply.code < 500)
        << r.path << " answered " << reply.code << " " << reply.body;
  }
  const std::vector<std::string> closedReads = {"/parse/classes/_User", "/parse/classes/_Role",
                                                "/parse/classes/_Installation", "/parse/schemas"};
  for (const std::string& path : closedReads) {
    const Reply reply = call(T::GET, path, "", {app});
    EXPECT_NE(reply.code, 200) << path << " " << reply.body;
  }
  EXPECT_EQ(call(T::GET, "/parse/classes/winnable0?skip=0&limit=1", "", {app}).code, 200);
  // Without the application id nothing is answered.
  EXPECT_NE(call(T::GET, "/parse/classes/winnable0", "", {}).code, 200);

  // The permissions themselves, as the server keeps them.
  const std::string key = firstLine(stateDir() + "/secrets/master.key");
  ASSERT_FALSE(key.empty());
  for (const std::string cls : {"winnable40", "dailyChallenge2", "winnableCounts"}) {
    const Reply schema = call(T::GET, "/parse/schemas/" + cls, "", {app, "X-Parse-Master-Key: " + key});
    ASSERT_EQ(schema.code, 200) << cls;
    rapidjson::Document d;
    d.Parse(schema.body.c_str());
    ASSERT_TRUE(d.IsObject() && d.HasMember("classLevelPermissions")) << schema.body;
    const auto& clp = d["classLevelPermissions"];
    for (const char* op : {"create", "update", "delete", "addField"})
      EXPECT_EQ(clp[op].MemberCount(), 0u) << cls << " " << op;
    for (const char* op : {"find", "get", "count"}) EXPECT_TRUE(clp[op]["*"].GetBool()) << cls << " " << op;
  }
  // The refused writes changed nothing.
  startClient();
  EXPECT_EQ(parse->countForGame(0), kPerGame);
}

// The day turns: the stored challenge now belongs to a past day (its objects stay in the table). The
// public is not served it; a server start finds today's missing and publishes a new one.
TEST_F(RealServer, APastDaysChallengeIsNotServedAndAStartPublishesTodays) {
  startClient();
  const std::string day = store()->getStringForKey("dailyC");
  ASSERT_TRUE(available);
  setGoals(true);
  const std::vector<Stored> today = todaysChallenge();
  ASSERT_EQ(today.size(), 3u);
  for (const Stored& s : today) rewrite("dailyChallenge2", s.id, "{\"day\":\"2000-01-01\"}");

  startClient();
  EXPECT_TRUE(caught.empty());
  EXPECT_FALSE(available);
  EXPECT_EQ(store()->getStringForKey("dailyC"), day);
  EXPECT_EQ(goalsSet(), 9);

  // Past days' objects stay where they are: the start adds today's three.
  const std::size_t storedBefore = everyObject("dailyChallenge2").size();
  restartServer();
  startClient();
  EXPECT_TRUE(available);
  EXPECT_EQ(caught.size(), 3u);
  EXPECT_NE(store()->getStringForKey("dailyC"), day);
  EXPECT_EQ(goalsSet(), 0);
  const std::vector<Stored> published = todaysChallenge();
  EXPECT_EQ(published.size(), 3u);
  for (const Stored& s : published) EXPECT_NE(s.day, "2000-01-01");
  EXPECT_EQ(everyObject("dailyChallenge2").size(), storedBefore + 3);
}

// A restart on the same day serves the same challenge, so the player's goals stay.
TEST_F(RealServer, AServerRestartOnTheSameDayKeepsTheChallengeAndTheGoals) {
  startClient();
  const std::string day = store()->getStringForKey("dailyC");
  setGoals(true);
  restartServer();
  startClient();
  EXPECT_TRUE(available);
  EXPECT_EQ(store()->getStringForKey("dailyC"), day);
  EXPECT_EQ(goalsSet(), 9);
}

}  // namespace
