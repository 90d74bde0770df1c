// The client against a server that answers whatever the test says: every bad reply is dropped quietly,
// nothing crashes or hangs, no setting is damaged and no bad deal is stored or offered.
#include <gtest/gtest.h>

#include "fault_server.h"
#include "online_fixture.h"

using namespace online_test;

namespace {

constexpr const char* kDaily = "/parse/classes/dailyChallenge2";
// This path also begins with "/parse/classes/winnable", the prefix of the deal classes, so a count
// of deal fetches by that prefix has to subtract the requests made here.
constexpr const char* kCounts = "/parse/classes/winnableCounts";

// Gives each test its own FaultServer on top of the headless director and fresh settings of
// OnlineTest. A test sets the replies and any stored settings first, then calls start(), then
// looks at what reached the sinks, the store and the server's request counts.
class ParseFaults : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    server = std::make_unique<FaultServer>();
  }
  void TearDown() override {
    // The base class destroys the client and the HttpClient first, so the server is still there
    // while they shut down.
    OnlineTest::TearDown();
    server.reset();
  }

  // Sends the start-up requests with these two replies and waits for both.
  void start(const FaultReply& daily, const FaultReply& countsReply = {200, results({})}) {
    // Both replies must be in place before newRequest(), because a path that is not set answers
    // 404.
    server->set(kDaily, daily);
    server->set(kCounts, countsReply);
    make(server->base()).newRequest();
    // Waits only for the two start-up replies. Deal fetches that follow from the counts may still
    // be running, so tests that look at deals call settle() afterwards. A failed assertion here
    // leaves this helper, not the test that called it.
    ASSERT_TRUE(waitFor([this] { return parse->startupRepliesDone(); }));
  }

  // Three valid challenges for different games. Only the first carries `id` unchanged, and that is
  // the one expected under "dailyC"; the others get "b" and "c" appended.
  std::string three(const std::string& id = "day1") {
    return results({challenge(id, 0, 100, 500, dealFor(0)), challenge(id + "b", 4, 200, 600, dealFor(4)),
                    challenge(id + "c", 21, 300, 700, dealFor(21))});
  }

  std::unique_ptr<FaultServer> server;
};

TEST_F(ParseFaults, ThreeGoodChallengesArriveWithTheRequestForm) {
  start({200, three()});
  // An assertion rather than an expectation, since the lines below index into `caught`.
  ASSERT_EQ(caught.size(), 3u);
  EXPECT_TRUE(available);
  EXPECT_EQ(caught[0].deal, dealFor(0));
  EXPECT_EQ(caught[1].game, 4);
  EXPECT_EQ(caught[1].moves, 200);
  EXPECT_EQ(caught[2].score, 700);
  EXPECT_EQ(caught[2].deal, dealFor(21));
  EXPECT_EQ(store()->getStringForKey("dailyC"), "day1");
  // The daily and the counts request both go out at the start and either may come last, so these
  // checks must hold for both.
  const std::string headers = server->lastHeaders();
  EXPECT_EQ(headers.rfind("GET ", 0), 0u);
  EXPECT_NE(headers.find("X-Parse-Application-Id: " + Parse::applicationId() + "\r\n"), std::string::npos);
  EXPECT_NE(headers.find("Content-Type: application/json\r\n"), std::string::npos);
}

TEST_F(ParseFaults, GoalKeysAreClearedOnlyForANewChallenge) {
  // The stored id equals the one the first reply carries, so the client must take it for the same
  // challenge and leave all nine goals set. The second reply carries "day2", which clears them.
  store()->setStringForKey("dailyC", "day1");
  setGoals(true);
  start({200, three("day1")});
  EXPECT_EQ(goalsSet(), 9);
  // `caught` gathers over every client the test makes, so it is emptied along with dropping the
  // old client.
  parse.reset();
  caught.clear();
  start({200, three("day2")});
  EXPECT_EQ(goalsSet(), 0);
  EXPECT_EQ(store()->getStringForKey("dailyC"), "day2");
}

// Replies to the daily challenge request that must leave the day unavailable and "dailyC" alone.
TEST_F(ParseFaults, BadDailyRepliesAreDroppedQuietly) {
  // A valid challenge, so that the rows using it fail only through the status, the cut or the
  // number of challenges.
  const std::string good = challenge("dayX", 0, 1, 2, dealFor(0));
  struct Row {
    FaultReply reply;
    // Kept apart from availability: two or four good challenges are still handed to the sink one
    // by one, yet the day is not offered, because that takes exactly three.
    std::size_t challenges;  // setChallenge calls expected
    const char* why;
  };
  const std::vector<Row> rows = {
      {{500, three("dayX")}, 0, "status 500"},
      {{404, three("dayX")}, 0, "status 404"},
      {{204, ""}, 0, "no body"},
      {{200, ""}, 0, "empty body with 200"},
      {{200, "<html>not json</html>"}, 0, "not JSON"},
      {{200, "{\"results\":[" + good}, 0, "JSON cut short"},
      {{200, "[1,2,3]"}, 0, "an array at the top"},
      {{200, "\"results\""}, 0, "a string at the top"},
      {{200, "{\"result\":[]}"}, 0, "results missing"},
      {{200, "{\"results\":{\"a\":1}}"}, 0, "results not an array"},
      {{200, "{\"results\":[]}"}, 0, "results empty"},
      {{200, results({good, good})}, 2, "two challenges"},
      {{200, results({good, good, good, good})}, 4, "four challenges"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Every row starts from an old id with all goals set, so a bad reply that touched either would
    // show.
    store()->setStringForKey("dailyC", "old");
    setGoals(true);
    caught.clear();
    available = false;
    parse.reset();
    start(r.reply);
    EXPECT_FALSE(available);
    EXPECT_EQ(caught.size(), r.challenges);
    // The stored id and the goals are checked only for the rows in which no challenge was passed
    // on.
    if (r.challenges == 0) {
      EXPECT_EQ(store()->getStringForKey("dailyC"), "old");
      EXPECT_EQ(goalsSet(), 9);
    }
  }
}

// Three challenges of which one is broken: no crash, the broken one carries no deal (or is not passed
// on at all when its game is unknown), and the day is not offered.
TEST_F(ParseFaults, ABrokenChallengeKeepsTheDayUnavailable) {
  // The good challenges stand at index 0 and 2 with the broken one between them, which shows that
  // a failure neither stops the later challenge nor shifts its index.
  const std::string ok0 = challenge("d", 0, 1, 2, dealFor(0));
  const std::string ok1 = challenge("e", 1, 1, 2, dealFor(1));
  auto raw = [](const std::string& members) { return "{" + members + "}"; };
  // A valid deal for game 0. In the rows with a bad number it keeps the deal from being the cause
  // of the failure.
  const std::string win0 = gameWin(dealFor(0));
  struct Row {
    std::string broken;
    // True where the numbers are usable and only the deal is bad: the sink is then called with an
    // empty deal. False where the game, moves or score cannot be used, or the element is no
    // object: the sink is not called for it.
    bool passedOn;
    const char* why;
  };
  const std::vector<Row> rows = {
      {raw("\"gameNumber\":\"2\",\"gameMoves\":1,\"gameScore\":2,\"gameWin\":" + win0), false,
       "game as text"},
      {raw("\"gameNumber\":2.5,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":" + win0), false, "game as float"},
      {raw("\"gameNumber\":2,\"gameMoves\":1e3,\"gameScore\":2,\"gameWin\":" + win0), false,
       "moves as float"},
      {raw("\"gameNumber\":2,\"gameMoves\":1,\"gameScore\":99999999999999,\"gameWin\":" + win0), false,
       "score beyond 32 bits"},
      {raw("\"gameNumber\":18446744073709551615,\"gameWin\":" + win0), false, "game beyond 64 bits"},
      {raw("\"gameNumber\":77,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":" + win0), false, "game 77"},
      {raw("\"gameNumber\":45,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":" + win0), false, "unserved 45"},
      {raw("\"gameNumber\":-1,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":" + win0), false, "game -1"},
      {"17", false, "a number for an object"},
      {raw("\"gameNumber\":2,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":{\"base64\":\"!!!***\"}"), true,
       "Base64 junk"},
      {raw("\"gameNumber\":2,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":{\"base64\":\"" + b64(dealFor(2)) +
           "\"}"),
       true, "Base64 of plain text"},
      {raw("\"gameNumber\":2,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":{\"base64\":\"" +
           b64(gzip(std::string(5000, '-'))) + "\"}"),
       true, "inflates past the limit"},
      {raw("\"gameNumber\":2,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":{\"base64\":\"" +
           b64(gzip(dealFor(2)).substr(0, 40)) + "\"}"),
       true, "truncated gzip"},
      {raw("\"gameNumber\":4,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":" + win0), true,
       "a 52-card deal for a 104-card game"},
      {raw("\"gameNumber\":2,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":{\"base64\":7}"), true,
       "base64 not text"},
      {raw("\"gameNumber\":2,\"gameMoves\":1,\"gameScore\":2,\"gameWin\":\"AAAA\""), true,
       "gameWin not object"},
      {raw("\"gameNumber\":2,\"gameMoves\":1,\"gameScore\":2"), true, "no gameWin"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    caught.clear();
    available = false;
    parse.reset();
    start({200, results({ok0, r.broken, ok1})});
    EXPECT_FALSE(available);
    ASSERT_EQ(caught.size(), r.passedOn ? 3u : 2u);
    // The deal must be empty exactly at index 1. In the two-call rows this also proves that
    // indexes are kept: if the third challenge were renumbered to 1, its good deal would fail the
    // check.
    for (const Caught& c : caught) EXPECT_EQ(c.deal.empty(), c.i == 1) << "challenge " << c.i;
  }
}

TEST_F(ParseFaults, AStalledServerTimesOutWhileFramesGoOn) {
  // The third member is `stall`: the request is taken but never answered, so only the client's own
  // timeout can end the wait.
  server->set(kDaily, {200, "", true});
  server->set(kCounts, {200, "", true});
  make(server->base()).newRequest();
  int frames = 0;
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor(
      [&] {
        // waitFor calls the predicate once before each frame, so this counts frames. With a sleep
        // of 2 ms per frame, ten seconds allow at most about 5000, which leaves room for slow
        // machines above the 1000 asked for below.
        ++frames;
        return parse->startupRepliesDone();
      },
      60));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // The lower bound shows that the client really waited and did not give up at once. The upper
  // bound is below the 60 seconds allowed to waitFor, so a timeout that comes too late is reported
  // with its length.
  EXPECT_GE(seconds, 10.0);
  EXPECT_LT(seconds, 40.0);
  // The frames kept coming while the requests waited.
  EXPECT_GT(frames, 1000);
  EXPECT_TRUE(caught.empty());
  EXPECT_FALSE(parse->countsLoaded());
  EXPECT_EQ(parse->countForGame(0), 0);
}

// Whether the counts are loaded depends on the status alone, and a body that cannot be used simply
// leaves every count at 0. The row with status 500 carries a usable count, so it would show up if
// the status were ignored.
TEST_F(ParseFaults, AnyReplyOf200SetsTheCountsLoadedOtherStatusesDoNot) {
  struct Row {
    FaultReply reply;
    bool loaded;
  };
  const Row rows[] = {{{200, "garbage"}, true},
                      {{200, "{}"}, true},
                      {{200, "[]"}, true},
                      {{500, "{\"results\":[{\"winnable0\":3}]}"}, false},
                      {{301, ""}, false}};
  for (const Row& r : rows) {
    parse.reset();
    start({404, ""}, r.reply);
    EXPECT_EQ(parse->countsLoaded(), r.loaded) << r.reply.status << " " << r.reply.body;
    EXPECT_EQ(parse->countForGame(0), 0);
  }
}

TEST_F(ParseFaults, AHugeBodyIsCutOffAtTheCap) {
  FaultReply huge{200, ""};
  // 104,857,600 bytes, sent with status 200 to both start-up requests. Any complete 200 reply
  // marks the counts as loaded, so the counts staying unloaded shows that a body cut at the cap is
  // handled as a failed request.
  huge.hugeBytes = 100u * 1024 * 1024;
  start(huge, huge);
  EXPECT_TRUE(caught.empty());
  EXPECT_FALSE(available);
  EXPECT_FALSE(parse->countsLoaded());
  EXPECT_EQ(parse->countForGame(0), 0);
}

TEST_F(ParseFaults, NoServerMeansOfflineAtOnce) {
  // A closed port: the connection is refused.
  auto closed = std::make_unique<FaultServer>();
  // The address is read while the server still exists. Once it is destroyed, nothing listens on
  // that port.
  const std::string base = closed->base();
  closed.reset();
  make(base).newRequest();
  ASSERT_TRUE(waitFor([this] { return parse->startupRepliesDone(); }, 20));
  EXPECT_TRUE(caught.empty());
  EXPECT_FALSE(parse->gameIsWinnable(0));
  EXPECT_EQ(parse->boardForGame(0), "");
}

TEST_F(ParseFaults, CountsOfEveryShape) {
  // Catalogue 0 is server 0, 8 is 40, 9 is 8, 20 is 39, 53 is 48.
  start({404, ""}, {200,
                    "{\"results\":[{\"winnable0\":3,\"winnable40\":-5,\"winnable8\":0,"
                    "\"winnable39\":2147483647,\"winnable48\":1.5,\"winnable1\":\"7\","
                    "\"winnable2\":99999999999,\"winnable999\":4,\"\":9,\"objectId\":\"x\"},7]}"});
  // One object mixes good and bad members, and a bad one must not spoil the rest. The negative,
  // fractional, textual and too large values all read as 0, while 2147483647, the largest int, is
  // kept. The unknown number 999, the empty name and the trailing 7, which is no object, are
  // passed over.
  EXPECT_TRUE(parse->countsLoaded());
  EXPECT_EQ(parse->countForGame(0), 3);
  EXPECT_EQ(parse->countForGame(8), 0);
  EXPECT_EQ(parse->countForGame(9), 0);
  EXPECT_EQ(parse->countForGame(20), 2147483647);
  EXPECT_EQ(parse->countForGame(53), 0);
  EXPECT_EQ(parse->countForGame(1), 0);
  EXPECT_EQ(parse->countForGame(2), 0);
  EXPECT_EQ(parse->countForGame(45), 0);
  EXPECT_FALSE(parse->gameIsWinnable(8));
  EXPECT_TRUE(parse->gameIsWinnable(20));
  // The deal fetches start only after the counts have arrived, so the requests can be counted only
  // once none is in flight.
  ASSERT_TRUE(settle());
  // Fetches went out for the two games with deals, at their due positions, and nowhere else.
  EXPECT_EQ(server->requestsStartingWith("/parse/classes/winnable") - server->requestsFor(kCounts), 2);
  // The store is fresh, so the client picks the offset itself and the expected path has to be
  // worked out from it. With three deals and none played, an offset of 7 would ask for skip=1. The
  // offset is also saved, so that the next start walks on from the same place.
  const int offset = parse->randomOffset();
  EXPECT_GE(offset, 0);
  EXPECT_EQ(store()->getIntegerForKey("randomOffset", -1), offset);
  EXPECT_EQ(server->requestsFor("/parse/classes/winnable0?skip=" + std::to_string(offset % 3) + "&limit=1"),
            1);
}

// Replies to a single deal fetch: only a good deal of the asked game at the due position is kept.
TEST_F(ParseFaults, BadDealRepliesAreNotStored) {
  // Fixes the due position: 12 % 5 is 2 with none played, hence skip=2 in the path below.
  store()->setIntegerForKey("randomOffset", 12);
  store()->flush();
  const std::string path = "/parse/classes/winnable0?skip=2&limit=1";
  // `game` is spliced in as raw JSON, so a row can pass a number, a quoted string or a fraction.
  auto element = [](const std::string& game, const std::string& win) {
    return results({"{\"gameNumber\":" + game + ",\"position\":2,\"gameWin\":" + win + "}"});
  };
  // Salt 3 gives a deal that fits game 0, so in the rows using it only the status or the game
  // number is wrong.
  const std::string win = gameWin(dealFor(0, 3));
  struct Row {
    FaultReply reply;
    const char* why;
  };
  const std::vector<Row> rows = {
      {{500, element("0", win)}, "status 500"},
      {{200, "nope"}, "not JSON"},
      {{200, "{}"}, "no results"},
      {{200, element("1", win)}, "another game's deal"},
      {{200, element("\"0\"", win)}, "game as text"},
      {{200, element("0.0", win)}, "game as float"},
      {{200, element("999", win)}, "game 999"},
      {{200, element("0", gameWin(dealFor(4)))}, "a deal that does not fit"},
      {{200, element("0", "{\"base64\":\"@@@\"}")}, "Base64 junk"},
      {{200, element("0", "{\"base64\":\"" + b64(gzip(std::string(3000, '1'))) + "\"}")}, "too big"},
      {{200, results({"[]", "3"})}, "elements not objects"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // The old client goes before the reply is changed, so no request of the previous row can pick
    // up the new one.
    parse.reset();
    server->set(path, r.reply);
    start({404, ""}, {200, "{\"results\":[{\"winnable0\":5}]}"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->requestsFor(path) > 0, true);
    EXPECT_EQ(parse->boardForGame(0), "");
    // A rejected deal must not reach the cache either, or the next start would offer it. The
    // offset has to stay at 12 for the same position to be asked for again.
    EXPECT_FALSE(store()->hasKey("cachedSWinnable0"));
    EXPECT_EQ(store()->getIntegerForKey("randomOffset", -1), 12);
  }
  // And the same path with a good reply is stored.
  parse.reset();
  // The control case: path, counts and offset are as before and only the reply differs, so the
  // rejections above came from the replies themselves.
  server->set(path, {200, element("0", win)});
  start({404, ""}, {200, "{\"results\":[{\"winnable0\":5}]}"});
  ASSERT_TRUE(settle());
  EXPECT_EQ(parse->boardForGame(0), dealFor(0, 3));
  EXPECT_EQ(store()->getStringForKey("cachedSWinnable0"), dealFor(0, 3));
  // The position is stored beside the deal, because a later start may use the cached deal only
  // while that position is due.
  EXPECT_EQ(store()->getIntegerForKey("cachedIWinnable0", -1), 2);
}

TEST_F(ParseFaults, ACachedDealIsUsedOnlyWhenItsPositionIsDue) {
  struct Row {
    int cachedAt;
    bool fetched;
  };
  // randomOffset 7, count 4, nothing played yet: position 3 is due.
  const Row rows[] = {{3, false}, {2, true}, {0, true}};
  // 7 % 4 is 3, so the deal cached at 3 is used as it is, while those cached at 2 and 0 are
  // replaced by a fetch with skip=3.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cachedAt);
    parse.reset();
    auto fresh = std::make_unique<FaultServer>();
    // A new server for each row starts its request counts at zero. The old one is now held by
    // `fresh` and ends with the iteration; its client was dropped just before.
    std::swap(server, fresh);
    store()->setIntegerForKey("randomOffset", 7);
    store()->setIntegerForKey("cachedIWinnable0", r.cachedAt);
    // The cached deal has salt 5 and the served one salt 6, so the board itself tells which of
    // them was used.
    store()->setStringForKey("cachedSWinnable0", dealFor(0, 5));
    store()->flush();
    server->set("/parse/classes/winnable0?skip=3&limit=1",
                {200, results({"{\"gameNumber\":0,\"gameWin\":" + gameWin(dealFor(0, 6)) + "}"})});
    start({404, ""}, {200, "{\"results\":[{\"winnable0\":4}]}"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->requestsStartingWith("/parse/classes/winnable0?"), r.fetched ? 1 : 0);
    EXPECT_EQ(parse->boardForGame(0), r.fetched ? dealFor(0, 6) : dealFor(0, 5));
  }
}

TEST_F(ParseFaults, ADamagedCachedDealIsFetchedAgain) {
  store()->setIntegerForKey("randomOffset", 0);
  store()->setIntegerForKey("cachedIWinnable0", 0);
  // Each card record is 9 characters after the leading "-9", so 100 characters hold ten whole
  // records and part of an eleventh. The cached position 0 is the due one (offset 0), which leaves
  // the damage as the only reason to fetch.
  store()->setStringForKey("cachedSWinnable0", dealFor(0).substr(0, 100));
  store()->flush();
  server->set("/parse/classes/winnable0?skip=0&limit=1",
              {200, results({"{\"gameNumber\":0,\"gameWin\":" + gameWin(dealFor(0, 9)) + "}"})});
  start({404, ""}, {200, "{\"results\":[{\"winnable0\":4}]}"});
  ASSERT_TRUE(settle());
  EXPECT_EQ(server->requestsFor("/parse/classes/winnable0?skip=0&limit=1"), 1);
  EXPECT_EQ(parse->boardForGame(0), dealFor(0, 9));
}

TEST_F(ParseFaults, TheWalkVisitsEveryPositionThenStops) {
  store()->setIntegerForKey("randomOffset", 12);
  store()->flush();
  // The position serves as the salt, so every position has its own deal and the board can be
  // traced back to it. The class and gameNumber use server number 40, while the client is asked
  // for catalogue game 8.
  for (int p = 0; p < 5; ++p)
    server->set("/parse/classes/winnable40?skip=" + std::to_string(p) + "&limit=1",
                {200, results({"{\"gameNumber\":40,\"gameWin\":" + gameWin(dealFor(8, p)) + "}"})});
  start({404, ""}, {200, "{\"results\":[{\"winnable40\":5}]}"});
  std::vector<int> seen;
  for (int round = 0; round < 5; ++round) {
    // The deal for this round may still be on its way, from the start or from the update at the
    // end of the previous round.
    ASSERT_TRUE(settle());
    ASSERT_TRUE(parse->gameIsWinnable(8));
    const std::string deal = parse->boardForGame(8);
    // Stays -1 when the board matches none of the five deals, which then shows in the sequence
    // compared below.
    int position = -1;
    for (int p = 0; p < 5; ++p)
      if (deal == dealFor(8, p)) position = p;
    seen.push_back(position);
    // The count of started deals has to go up before the cache is updated, since the due position
    // is the offset plus that count, modulo 5: (12 + 1) % 5 is 3. After the fifth deal the game is
    // no longer winnable and no update is asked for.
    StatTracking::incWinnableForGame(8);
    if (parse->gameIsWinnable(8)) parse->updateWinnableCacheForGame(8);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 0, 1}));
  EXPECT_FALSE(parse->gameIsWinnable(8));
  EXPECT_EQ(parse->boardForGame(8), "");
  // One fetch per position: no deal is asked for twice, and none after the walk has ended.
  EXPECT_EQ(server->requestsStartingWith("/parse/classes/winnable40"), 5);
}

TEST_F(ParseFaults, ACompletionAfterTheClientIsGoneDoesNothing) {
  server->set(kDaily, {200, three()});
  server->set(kCounts, {200, "{\"results\":[{\"winnable0\":5}]}"});
  make(server->base()).newRequest();
  // The client goes before a single frame has been stepped, with both requests still out.
  parse.reset();
  // The replies arrive and find no client: nothing is stored.
  for (int i = 0; i < 500; ++i) {
    // 500 frames with 2 ms of sleep give the replies at least a second to arrive and be delivered.
    // The loop cannot wait on a condition, because the expected result is that nothing happens.
    step(1, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(caught.empty());
  // The replies were good ones: a live client would have stored the challenge id and the offset.
  EXPECT_FALSE(store()->hasKey("dailyC"));
  EXPECT_FALSE(store()->hasKey("randomOffset"));
}

}  // namespace
