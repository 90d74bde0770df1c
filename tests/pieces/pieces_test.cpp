/*
 * Checks the rules that cards and their holders rest on, from serial arithmetic and image names to
 * turning, picking up and registration. The first two tests compare tables of plain values without
 * a fixture, while the PieceTest cases work with real pieces on the fixture's layer.
 * CustomBackTest brings its own standard back and frame image, gives Card a two-coloured picture
 * and reads pixels back from the composed texture and from a captured frame. Card size and custom
 * back are static state shared by the cards, so a change to them outlives the piece that a test
 * made.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "pieces/bit_holder.h"
#include "pieces/deck.h"
#include "pieces/dragged_stack.h"
#include "pieces/menu_bit.h"
#include "pieces/stack.h"
#include "tests/pieces/pieces_fixture.h"

namespace {

TEST(SerialArithmetic, SuitRankColourAndPokerRank) {
  struct Row {
    int serial, suit, rank, colour, poker;
  };
  // The rows sit at the suit borders: 26 is still suit 1 with rank 13, while 27 opens suit 2 with
  // rank 1. An ace keeps rank 1 but has poker rank 14, and colour 1 belongs to suits 0 and 3.
  const Row rows[] = {
      {1, 0, 1, 1, 14},   {13, 0, 13, 1, 13}, {14, 1, 1, 0, 14},  {26, 1, 13, 0, 13}, {27, 2, 1, 0, 14},
      {39, 2, 13, 0, 13}, {40, 3, 1, 1, 14},  {52, 3, 13, 1, 13}, {2, 0, 2, 1, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.serial);
    EXPECT_EQ(serial::suitOf(r.serial), r.suit);
    EXPECT_EQ(serial::rankOf(r.serial), r.rank);
    EXPECT_EQ(serial::colorOf(r.serial), r.colour);
    EXPECT_EQ(serial::pokerRankOf(r.serial), r.poker);
  }
}

TEST(FaceSets, FrontFrameNames) {
  struct Row {
    int faceSet;
    const char* name;
  };
  // Sets 0 and 2 share the unprefixed name, and 9, which has no prefix of its own, falls back to
  // it as well.
  for (const Row& r : {Row{0, "27.png"}, Row{1, "c27.png"}, Row{2, "27.png"}, Row{3, "i27.png"},
                       Row{4, "ii27.png"}, Row{5, "e27.png"}, Row{9, "27.png"}}) {
    EXPECT_EQ(PlayingCard::frontFrameName(27, r.faceSet), r.name) << r.faceSet;
  }
}

class PieceTest : public PiecesFixture {};

TEST_F(PieceTest, CardStartsFaceDownRegisteredAndSized) {
  PlayingCard* c = PlayingCard::initWithSerialNumber(40);
  EXPECT_FALSE(c->isFaceUp());
  EXPECT_EQ(c->getTag(), Card::kCardTag);
  EXPECT_TRUE(TarrowSolitaire::isTouchable(c));
  EXPECT_EQ(c->suit(), 3);
  // The size on the table is content size times scale, so this holds whatever the size of the
  // card's picture.
  EXPECT_FLOAT_EQ(c->getContentSize().width * c->getScaleX(), 100);
  EXPECT_FLOAT_EQ(c->getContentSize().height * c->getScaleY(), 150);
}

TEST_F(PieceTest, SmallCardsPreferenceScalesTheCardSize) {
  TarrowSolitaire::pref_setPreference(prefSmallCards, true);
  Card::setCardSize({60, 90});
  // The preference counts at the moment the size is set. Turning it off afterwards leaves the
  // reduced size in place: 60 x 0.75 = 45 and 90 x 0.75 = 67.5.
  TarrowSolitaire::pref_setPreference(prefSmallCards, false);
  EXPECT_FLOAT_EQ(Card::cardSize().width, 45);
  EXPECT_FLOAT_EQ(Card::cardSize().height, 67.5f);
  EXPECT_EQ(Card::getCardScaleX(), 0) << "the next card sets the scale again";
}

TEST_F(PieceTest, CustomBackIsKeptButNotComposedWhileItsPreferenceIsOff) {
  TarrowSolitaire::pref_setPreference(prefCustomBack, false);
  eng::SpriteFrame* picture = eng::SpriteFrame::create("tws_cardback.png", {0, 0, 64, 96});
  ASSERT_NE(picture, nullptr);
  Card::setCustomBack(picture);
  // The picture is stored whatever the preference says; only composing it, and using it as the
  // back, depends on the preference.
  EXPECT_EQ(Card::getCustomBackPicture(), picture);
  EXPECT_EQ(Card::getComposedBack(), nullptr);
  EXPECT_NE(Card::cardBack(), Card::getCustomBackPicture());
  Card::setCustomBack(nullptr);
}

// The back composed from a picture whose top half is red and bottom half blue shows red at the top,
// on screen and in the composed texture, whether the picture is an ordinary texture or was itself
// drawn into a render target.
class CustomBackTest : public PieceTest {
 protected:
  // With these sizes the sampled rows 12 and 36 lie well inside the red half (0 to 23) and the
  // blue half (24 to 47), clear of the seam and of the outline.
  static constexpr int kWide = 32, kHigh = 48;
  static constexpr eng::Color4B kTop{255, 0, 0, 255}, kBottom{0, 0, 255, 255}, kOutline{128, 128, 128, 255};

  void SetUp() override {
    PieceTest::SetUp();
    auto* plain = new eng::Image();
    ASSERT_TRUE(plain->initWithSize(kWide, kHigh, eng::Color4B(255, 255, 255, 255)));
    eng::Texture2D* backTexture = eng::TextureCache::getInstance()->addImage(plain, "test-standard-back");
    plain->release();
    auto* cache = eng::SpriteFrameCache::getInstance();
    ASSERT_EQ(cache->getSpriteFrameByName(Card::kStandardBack), nullptr) << "the test brings its own back";
    cache->addSpriteFrame(eng::SpriteFrame::createWithTexture(backTexture, eng::Rect(0, 0, kWide, kHigh)),
                          Card::kStandardBack);
    // The frame drawn over the picture: a grey outline, clear inside, found as an image file.
    char pattern[] = "/tmp/custom-back-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array, and
    // it holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    overlayDir_ = std::string(pattern) + "/";
    auto* overlay = new eng::Image();
    ASSERT_TRUE(overlay->initWithSize(kWide, kHigh, eng::Color4B(0, 0, 0, 0)));
    for (int x = 0; x < kWide; ++x) {
      // Only the first and last rows get the outline. The middle stays clear, so the picture shows
      // through where the colours are sampled.
      overlay->setPixel(x, 0, kOutline);
      overlay->setPixel(x, kHigh - 1, kOutline);
    }
    EXPECT_TRUE(overlay->saveToFile(overlayDir_ + Card::kBackFrameImage));
    overlay->release();
    // The list is saved before the test folder joins it, so that TearDown can put back exactly
    // what was there.
    savedSearchPaths_ = eng::FileUtils::getInstance()->getSearchPaths();
    eng::FileUtils::getInstance()->addSearchPath(overlayDir_, true);
    // Composing depends on this preference, so it has to be on before a test hands over its
    // picture.
    TarrowSolitaire::pref_setPreference(prefCustomBack, true);
  }
  void TearDown() override {
    Card::setCustomBack(nullptr);
    TarrowSolitaire::pref_setPreference(prefCustomBack, false);
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName(Card::kStandardBack);
    eng::FileUtils::getInstance()->setSearchPaths(savedSearchPaths_);
    std::error_code ignored;
    // The overload with an error code is used so that a failed deletion does not throw out of
    // TearDown.
    std::filesystem::remove_all(overlayDir_, ignored);
    PieceTest::TearDown();
  }

  static eng::Texture2D* halvesTexture() {
    auto* img = new eng::Image();
    // The whole image starts blue and the loop below paints rows 0 to 23 red. EXPECT is used
    // because the ASSERT macros return without a value, which a function returning a pointer
    // cannot do.
    EXPECT_TRUE(img->initWithSize(kWide, kHigh, kBottom));
    for (int y = 0; y < kHigh / 2; ++y)
      for (int x = 0; x < kWide; ++x) img->setPixel(x, y, kTop);  // image rows count from the top
    eng::Texture2D* t = eng::TextureCache::getInstance()->addImage(img, "test-halves");
    img->release();
    return t;
  }

  static bool near(const eng::Color4B& a, const eng::Color4B& b) {
    // The tolerance of 8 per channel absorbs small rounding differences from drawing and reading
    // back; alpha is not compared.
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
  }
  static std::string describe(const eng::Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  }

  // Checks the composed back's texture and a sprite of it drawn upright on the screen.
  void expectUpright() {
    eng::SpriteFrame* back = Card::getComposedBack();
    // A failed ASSERT leaves only this helper, not the test that called it, so code placed after
    // the call would still run.
    ASSERT_NE(back, nullptr);
    eng::Renderer* renderer = eng::Director::getInstance()->getRenderer();
    eng::Image* texels = renderer->readTexture(back->getTexture());
    ASSERT_NE(texels, nullptr);
    // Row 12 has to be red and row 36 blue; a back composed upside down would swap the two.
    const eng::Color4B upper = texels->getPixel(kWide / 2, kHigh / 4);
    const eng::Color4B lower = texels->getPixel(kWide / 2, 3 * kHigh / 4);
    texels->release();
    EXPECT_TRUE(near(upper, kTop)) << "top of the composed texture is " << describe(upper);
    EXPECT_TRUE(near(lower, kBottom)) << "bottom of the composed texture is " << describe(lower);

    auto* shown = eng::Sprite::createWithSpriteFrame(back);
    shown->setAnchorPoint({0, 0});
    shown->setPosition(10, 10);
    // The high z-order draws the sprite above the rest of the scene, so nothing covers the sampled
    // pixels.
    eng::Director::getInstance()->getRunningScene()->addChild(shown, 100000);
    eng::Image* screen = eng::Director::getInstance()->captureFrame();
    // The sprite is removed before the capture is checked, so a failed capture does not leave it
    // in the scene.
    shown->removeFromParent();
    ASSERT_NE(screen, nullptr);
    // The sprite stands 10 points above the bottom edge, and one point is taken as one pixel. On a
    // screen 720 high its lowest row is 709, so the upper sample is row 673 (36 higher) and the
    // lower one row 697 (12 higher).
    const int bottomRow = screen->getHeight() - 1 - 10;  // screen rows count from the top
    const eng::Color4B seenTop = screen->getPixel(10 + kWide / 2, bottomRow - 3 * kHigh / 4);
    const eng::Color4B seenBottom = screen->getPixel(10 + kWide / 2, bottomRow - kHigh / 4);
    screen->release();
    EXPECT_TRUE(near(seenTop, kTop)) << "top of the back on screen is " << describe(seenTop);
    EXPECT_TRUE(near(seenBottom, kBottom)) << "bottom of the back on screen is " << describe(seenBottom);
  }

  std::string overlayDir_;
  std::vector<std::string> savedSearchPaths_;
};

TEST_F(CustomBackTest, APictureFromAnImageFileIsComposedUpright) {
  eng::Texture2D* picture = halvesTexture();
  Card::setCustomBack(eng::SpriteFrame::createWithTexture(picture, eng::Rect(0, 0, kWide, kHigh)));
  expectUpright();
}

TEST_F(CustomBackTest, APictureDrawnIntoARenderTargetIsComposedUpright) {
  auto* target = eng::RenderTexture::create(kWide, kHigh);
  ASSERT_NE(target, nullptr);
  auto* source = eng::Sprite::createWithTexture(halvesTexture());
  // With its anchor in the corner and its position left at the origin, the sprite covers the
  // target exactly.
  source->setAnchorPoint({0, 0});
  target->beginWithClear(0, 0, 0, 0);
  source->visit();
  target->end();
  Card::setCustomBack(target->getSprite()->getSpriteFrame());
  expectUpright();
}

TEST_F(PieceTest, PrettyTurnOfAFaceUpCardDoesNothing) {
  PlayingCard* c = card(5, true);
  layer_->addChild(c);
  // Turning a card to the side it already shows starts no animation and asks for no raise delay.
  c->setFaceUpPretty(true);
  EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(c->getRaiseDelay(), 0);
  c->setFaceUpPretty(false);
  EXPECT_FALSE(c->isFaceUp()) << "the flag changes at once";
  EXPECT_GT(c->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(c->getRaiseDelay(), Card::kTurnRaiseDelay);
}

TEST_F(PieceTest, RegistryNumbersAndOutOfRangeLookups) {
  Deck* a = Deck::create();
  Deck* b = Deck::create();
  // Numbering starts at 0 because the fixture resets the registry before each test.
  EXPECT_EQ(a->getHolderNumber(), 0);
  EXPECT_EQ(b->getHolderNumber(), 1);
  EXPECT_EQ(BitHolder::getUndoBitFor(1), b);
  EXPECT_EQ(BitHolder::getUndoBitFor(-1), nullptr);
  EXPECT_EQ(BitHolder::getUndoBitFor(BitHolder::getNumberBits()), nullptr);
  BitHolder::removeFromUndo(a);
  // Removal closes the gap in the list, so index 0 now finds b although b still reports 1. After a
  // removal, a holder's stored number and its index in the list can differ.
  EXPECT_EQ(BitHolder::getUndoBitFor(0), b);
  EXPECT_EQ(b->getHolderNumber(), 1) << "stored numbers do not change";
}

TEST_F(PieceTest, PieceInsideADraggedRunHasNoHolder) {
  Stack* stack = Stack::initWithStartPosAndSpacing({50, 75}, {0, 30});
  layer_->addChild(stack);
  stack->setFrame({0, 0, 100, 600});
  stack->setDragsRuns(true);
  PlayingCard* low = card(8, true);
  PlayingCard* high = card(20, true);
  stack->addBit(low);
  stack->addBit(high);
  EXPECT_EQ(low->getHolder(), stack);
  auto* run = dynamic_cast<DraggedStack*>(stack->canDragBit(low));
  ASSERT_NE(run, nullptr);
  // While lifted, the card belongs to the run and reports no holder; the run itself still names
  // the stack it came from. Cancelling gives the card its holder back.
  EXPECT_EQ(low->getHolder(), nullptr);
  EXPECT_EQ(run->getHolder(), stack);
  stack->cancelDragBit(run);
  EXPECT_EQ(low->getHolder(), stack);
  EXPECT_EQ(stack->getCardCount(), 2);
}

TEST_F(PieceTest, PickingUpRemembersTheFirstZOrderAndKeepsALaterOne) {
  PlayingCard* c = card(3, true);
  layer_->addChild(c, 4);
  c->setPickedUp(true);
  EXPECT_EQ(c->getLocalZOrder(), Bit::kLiftedZ);
  // Picking up a card that is already lifted must not store kLiftedZ as the order to return to, or
  // putting it down would leave it at the lifted level instead of 4.
  c->setPickedUp(true);
  c->setPickedUp(false);
  EXPECT_EQ(c->getLocalZOrder(), 4);
  c->setPickedUp(true);
  // An order set while the card is lifted wins over the remembered one, so 77 stays and 4 is not
  // restored.
  c->setLocalZOrder(77);
  c->setPickedUp(false);
  EXPECT_EQ(c->getLocalZOrder(), 77);
}

TEST_F(PieceTest, HighlightIsMadeOnceAndRemovedOnce) {
  Deck* deck = Deck::create();
  layer_->addChild(deck);
  // Counts are compared with this starting value because a deck may already have children of its
  // own.
  const size_t before = deck->getChildrenCount();
  deck->setHighlighted(false);
  EXPECT_EQ(deck->getChildrenCount(), before);
  deck->setHighlighted(true);
  deck->setHighlighted(true);
  EXPECT_EQ(deck->getChildrenCount(), before + 1);
  deck->setHighlighted(false);
  EXPECT_EQ(deck->getChildrenCount(), before);
}

TEST_F(PieceTest, MenuBitIsPlacedOnWholePoints) {
  MenuBit* bit = MenuBit::menuBitInSuperLayer(layer_, "ip_undo.png", 7, {0, 0, 40, 20}, {10.7f, 20.2f});
  ASSERT_NE(bit, nullptr);
  // Fractions are cut off, not rounded to the nearest point: 10.7 becomes 10.
  EXPECT_EQ(bit->getPosition(), eng::Vec2(10, 20));
  EXPECT_EQ(bit->getTag(), 7);
  EXPECT_TRUE(TarrowSolitaire::isTouchable(bit));
  EXPECT_EQ(MenuBit::labelMenuBitInSuperLayer(layer_, "x.png", "label", 1, {}, {}), nullptr);
}

}  // namespace
