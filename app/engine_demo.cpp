/*
 * Builds and runs a scene that exercises the engine: 300 dancing sprites, a pulsing title, a
 * button that scatters the sprites and a scrolling list. The resource paths and the view are set
 * up first, then the scene is filled, then the director runs it. When the generated card sheet or
 * font is missing, helpers draw card pictures in memory or write a bitmap font to disk. Pictures
 * made here reach the sprites and the button through the texture cache, by key. Without a window
 * the same scene advances by a fixed time step and ends in a saved picture.
 */
#include "engine_demo.h"

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

constexpr float kWidth = 960, kHeight = 640;
constexpr int kSpriteCount = 300;
// At 1/60 second each, 150 frames give 2.5 seconds of animation before the screenshot.
constexpr int kHeadlessFrames = 150;
constexpr float kFrameTime = 1.0f / 60;
constexpr int kCardW = 60, kCardH = 90;
constexpr int kListRows = 12;
constexpr float kTitleFontSize = 28, kButtonFontSize = 26, kRowFontSize = 22;

// A card-like picture: a rounded white face with a coloured band and a corner mark.
eng::Image* makeCardImage(const eng::Color4B& band) {
  // The caller owns this image and must release it. If initWithSize fails, the object is still
  // returned, with nothing drawn, so the result is not null.
  auto* img = new eng::Image();
  if (!img->initWithSize(kCardW, kCardH)) return img;
  constexpr int kRadius = 8;
  for (int y = 0; y < kCardH; ++y) {
    for (int x = 0; x < kCardW; ++x) {
      // dx and dy measure how far a pixel reaches into a corner square and are 0 along the
      // straight parts. Pixel (0,0) gives 8 and 8, and 64 + 64 = 128 exceeds 64, so it is skipped.
      // Pixel (0,8) gives 8 and 0, and 64 does not exceed 64, so it is drawn.
      int dx = std::max({kRadius - x, x - (kCardW - 1 - kRadius), 0});
      int dy = std::max({kRadius - y, y - (kCardH - 1 - kRadius), 0});
      if (dx * dx + dy * dy > kRadius * kRadius) continue;
      // The edge is two pixels thick: the x and y tests cover the straight sides, and the radius
      // of 6 carries the same thickness round the corners.
      bool border = x < 2 || y < 2 || x >= kCardW - 2 || y >= kCardH - 2 ||
                    dx * dx + dy * dy > (kRadius - 2) * (kRadius - 2);
      eng::Color4B c = border ? eng::Color4B(40, 40, 40, 255) : eng::Color4B(250, 250, 245, 255);
      // Rows 31 to 59 take the band colour. The border is excluded, so the dark edge stays
      // unbroken.
      if (!border && y > kCardH / 3 && y < kCardH * 2 / 3) c = band;
      if (!border && x > 6 && x < 16 && y > 6 && y < 16) c = band;
      img->setPixel(x, y, c);
    }
  }
  return img;
}

// A rounded button face for nine-slicing.
eng::Image* makeButtonImage() {
  auto* img = new eng::Image();
  constexpr int kSize = 48, kRadius = 14;
  if (!img->initWithSize(kSize, kSize)) return img;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The same corner test as on the cards. Columns and rows 14 to 33 lie outside the corner
      // squares, which leaves a plain middle for nine-slicing to stretch.
      int dx = std::max({kRadius - x, x - (kSize - 1 - kRadius), 0});
      int dy = std::max({kRadius - y, y - (kSize - 1 - kRadius), 0});
      if (dx * dx + dy * dy > kRadius * kRadius) continue;
      // Runs from 200 in row 0 to 106 in row 47, so the value always fits a byte.
      auto shade = static_cast<std::uint8_t>(200 - y * 2);
      img->setPixel(x, y, eng::Color4B(30, 90, shade, 255));
    }
  }
  return img;
}

// A bitmap font rendered with cairo, used only when the generated game font is not there.
std::string makeFallbackFont(const std::string& dir) {
  constexpr int kAtlasW = 512, kAtlasH = 256, kPad = 2;
  constexpr double kFontSize = 26;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kAtlasW, kAtlasH);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, kFontSize);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Rounded up, so that a fractional ascent does not cut the top of a line.
  const int base = static_cast<int>(std::ceil(fe.ascent));
  const int lineHeight = static_cast<int>(std::ceil(fe.height));
  std::string chars;
  int penX = kPad, penY = kPad, rowH = 0, count = 0;
  // The printable ASCII range, 32 to 126. Each character becomes one line of the font description,
  // and count must match those lines because the header states it.
  for (int c = 32; c < 127; ++c) {
    char text[2] = {static_cast<char>(c), 0};
    cairo_text_extents_t te;
    cairo_text_extents(cr, text, &te);
    // The two extra pixels are a margin of one on each side for antialiased edges: a width of 13.2
    // becomes 14 + 2 = 16.
    int w = static_cast<int>(std::ceil(te.width)) + 2, h = static_cast<int>(std::ceil(te.height)) + 2;
    // A space has no ink and takes no room in the atlas, but its entry is still written because
    // xadvance sets the gap between words.
    if (c == ' ') w = h = 0;
    // Starts a new row below the tallest glyph of the row just filled.
    if (penX + w + kPad > kAtlasW) {
      penX = kPad;
      penY += rowH + kPad;
      rowH = 0;
    }
    if (w > 0) {
      // Cairo draws from the baseline origin, so taking off the bearings puts the top left of the
      // ink one pixel inside the cell at penX, penY.
      cairo_move_to(cr, penX - te.x_bearing + 1, penY - te.y_bearing + 1);
      cairo_show_text(cr, text);
    }
    char line[200];
    // The offsets take off the same one-pixel margin. With a base of 25 and a y_bearing of -18.4,
    // floor gives -19 and yoffset is 25 - 19 - 1 = 5.
    std::snprintf(
        line, sizeof line,
        "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n", c, penX,
        penY, w, h, static_cast<int>(std::floor(te.x_bearing)) - 1,
        base + static_cast<int>(std::floor(te.y_bearing)) - 1, static_cast<int>(std::lround(te.x_advance)));
    chars += line;
    ++count;
    penX += w + kPad;
    rowH = std::max(rowH, h);
  }
  // Cairo requires a flush before the surface's memory is read directly.
  cairo_surface_flush(surface);
  // Cairo's pixels are premultiplied BGRA; the glyphs are white, so alpha alone carries them.
  auto* img = new eng::Image();
  if (img->initWithSize(kAtlasW, kAtlasH)) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kAtlasH; ++y)
      for (int x = 0; x < kAtlasW; ++x) {
        // Rows are found by stride, which cairo chooses and which may be wider than four bytes per
        // pixel times the width.
        unsigned char a = data[y * stride + x * 4 + 3];
        if (a) img->setPixel(x, y, eng::Color4B(255, 255, 255, a));
      }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // dir must end in '/'. The description names the picture without a directory, so the two files
  // belong side by side.
  const std::string png = dir + "demofont.png";
  const std::string fnt = dir + "demofont.fnt";
  bool ok = img->saveToFile(png);
  img->release();
  char header[400];
  std::snprintf(
      header, sizeof header,
      "info face=\"DejaVu Sans\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
      "padding=0,0,0,0 spacing=1,1\ncommon lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n"
      "page id=0 file=\"demofont.png\"\nchars count=%d\n",
      static_cast<int>(kFontSize), lineHeight, base, kAtlasW, kAtlasH, count);
  // The description is written only after the picture was saved. A failure of either gives the
  // caller an empty string.
  ok = ok && eng::FileUtils::getInstance()->writeStringToFile(header + chars, fnt);
  return ok ? fnt : std::string();
}

// Keeps positions 20 units away from each edge of the 960 by 640 area.
eng::Vec2 randomPoint() {
  return eng::Vec2(static_cast<float>(eng::random_int(20, static_cast<int>(kWidth) - 20)),
                   static_cast<float>(eng::random_int(20, static_cast<int>(kHeight) - 20)));
}

// One sprite's endless animation: eased moves, then a scale/fade/skew/rotate flourish.
eng::Action* makeDance(int i, float baseScale) {
  using namespace eng;
  // Between 1.0 and 2.5 seconds. The move takes d and the two later parts d/2 each, so a full
  // round lasts 2d.
  float d = 1.0f + static_cast<float>(random_int(0, 150)) / 100;
  auto* move = EaseInOut::create(MoveTo::create(d, randomPoint()), 2.5f);
  // The index picks the variation: scale 0.6 to 1.4 times the base, opacity 110 to 255 (110 + 5 *
  // 29), skew -18 to 18 and turn -40 to 40 degrees.
  auto* flourish =
      Spawn::create(EaseSineInOut::create(ScaleTo::create(d / 2, baseScale * (0.6f + (i % 5) * 0.2f))),
                    FadeTo::create(d / 2, static_cast<std::uint8_t>(110 + (i % 6) * 29)),
                    EaseInOut::create(SkewTo::create(d / 2, static_cast<float>((i % 7) * 6 - 18), 0), 2),
                    RotateBy::create(d / 2, static_cast<float>((i % 9) * 10 - 40)));
  // Restores scale, opacity and skew for the next round. The turn is not undone, so rotation adds
  // up from round to round.
  auto* back = Spawn::create(EaseBackOut::create(ScaleTo::create(d / 2, baseScale)), FadeIn::create(d / 2),
                             SkewTo::create(d / 2, 0, 0));
  return RepeatForever::create(Sequence::create(move, flourish, back, nullptr));
}

}  // namespace

int runEngineDemo(bool headless, const std::string& screenshot, const std::string& resourceRoot) {
  using namespace eng;
  FileUtils* files = FileUtils::getInstance();
  files->setDefaultResourceRootPath(resourceRoot);
  files->setSearchPaths({"atlases", "particles", "rules", "res"});

  Director* director = Director::getInstance();
  View* view = nullptr;
  if (!headless) {
    view = View::createWithRect("Tarrow Solitaire - engine demo", Rect(0, 0, kWidth, kHeight));
    if (!view) {
      // From here a failed window is treated like --headless: fixed frames, then a screenshot.
      std::printf("No display: running the engine demo headless.\n");
      headless = true;
    }
  }
  if (headless) view = View::createHeadless(Size(kWidth, kHeight));
  if (!view) {
    std::fprintf(stderr, "engine demo: no renderer could be made\n");
    return 1;
  }
  // The design size equals the frame size, so one scene unit is one frame unit.
  view->setDesignResolutionSize(view->getFrameSize().width, view->getFrameSize().height,
                                ResolutionPolicy::SHOW_ALL);
  director->setView(view);
  director->setAnimationInterval(kFrameTime);
  // Seeded before the first random position is drawn, with the same value on every run.
  randomEngine().seed(20261222);

  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(22, 92, 58, 255), kWidth, kHeight), -10);

  // Cards from the generated sheet when it is there, else pictures made here.
  std::vector<SpriteFrame*> frames;
  if (SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ipcardshd.plist")) {
    for (int n = 1; n <= 52; ++n) {
      // A number with no frame in the sheet is skipped, so frames may hold fewer than 52.
      if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(std::to_string(n) + ".png"))
        frames.push_back(f);
    }
  }
  if (frames.empty()) {
    const Color4B bands[4] = {{200, 30, 40, 255}, {30, 30, 30, 255}, {220, 120, 20, 255}, {40, 80, 200, 255}};
    for (int k = 0; k < 4; ++k) {
      Image* img = makeCardImage(bands[k]);
      // Each band needs its own key, or the cache would treat the four pictures as one.
      Texture2D* t = TextureCache::getInstance()->addImage(img, "demo-card-" + std::to_string(k));
      img->release();
      if (t)
        frames.push_back(SpriteFrame::createWithTexture(
            t, Rect(0, 0, static_cast<float>(kCardW), static_cast<float>(kCardH))));
    }
  }
  // Brings any artwork to a height of 90 units; the pictures made here are already 90 high and get
  // a scale of 1.
  const float cardScale = frames.empty() ? 1 : kCardH / frames[0]->getOriginalSize().height;
  Node* cards = Node::create();
  scene->addChild(cards);
  for (int i = 0; i < kSpriteCount; ++i) {
    // The frames are reused in turn: with 52 of them, sprite 52 shows frame 0 again.
    Sprite* s = Sprite::createWithSpriteFrame(
        frames.empty() ? nullptr : frames[static_cast<std::size_t>(i) % frames.size()]);
    s->setPosition(randomPoint());
    s->setScale(cardScale);
    cards->addChild(s, i);
    s->runAction(makeDance(i, cardScale));
  }

  // The label: the game's font when it was generated, else a font made here.
  std::string font = "gamefont.fnt";
  if (!files->isFileExist(font)) {
    // The process id keeps two demos running at once from writing over each other's font files.
    std::string dir = files->getWritablePath() + "demo-font-" + std::to_string(::getpid()) + "/";
    files->createDirectory(dir);
    font = makeFallbackFont(dir);
  }
  Label* title = Label::createWithBMFont(font, "Tarrow engine demo: sprites, actions, widgets",
                                         TextHAlignment::CENTER, 420);
  title->setBMFontSize(kTitleFontSize);
  title->setPosition(kWidth / 2, kHeight - 60);
  title->setColor(Color3B(255, 236, 160));
  scene->addChild(title, 100);
  title->runAction(
      RepeatForever::create(Sequence::create(EaseSineInOut::create(ScaleTo::create(1.2f, 1.08f)),
                                             EaseSineInOut::create(ScaleTo::create(1.2f, 1.0f)), nullptr)));

  // A button that shuffles the cards.
  Image* face = makeButtonImage();
  // The key must equal the name given to Button::create below, which finds the picture by it.
  TextureCache::getInstance()->addImage(face, "demo-button.png");
  face->release();
  auto* button = ui::Button::create("demo-button.png");
  button->setScale9Enabled(true);
  button->setContentSize(Size(200, 56));
  button->setTitleFontName(font);
  button->setTitleFontSize(kButtonFontSize);
  button->setTitleText("Shuffle");
  button->setPosition(Vec2(140, 60));
  // The listener holds a plain pointer to cards, which stays valid because both the node and the
  // button belong to the scene. The new moves are added without stopping the dances.
  button->addClickEventListener([cards](Ref*) {
    for (Node* s : cards->getChildren())
      s->runAction(EaseExponentialOut::create(MoveTo::create(0.6f, randomPoint())));
  });
  scene->addChild(button, 100);

  // A list view of rows.
  auto* list = ui::ListView::create();
  list->setContentSize(Size(220, 300));
  list->setPosition(Vec2(kWidth - 250, 150));
  list->setBackGroundColor(Color3B(10, 40, 30));
  list->setBackGroundColorOpacity(200);
  list->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
  list->setItemsMargin(6);
  // Twelve rows of 44 with gaps of 6 need 594 units, more than the list's 300, so there is
  // something to scroll.
  for (int r = 0; r < kListRows; ++r) {
    auto* row = ui::Layout::create();
    row->setContentSize(Size(200, 44));
    row->setBackGroundColor(r % 2 ? Color3B(40, 110, 80) : Color3B(60, 140, 100));
    row->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    auto* text = ui::Text::create("Row " + std::to_string(r + 1), font, kRowFontSize);
    text->setPosition(Vec2(100, 22));
    row->addChild(text);
    list->pushBackCustomItem(row);
  }
  list->addEventListener([](Ref* sender, ui::ListView::EventType type) {
    // Indexes count from 0 and the row labels from 1.
    if (type == ui::ListView::EventType::ON_SELECTED_ITEM_END)
      std::printf("selected row %ld\n", static_cast<ui::ListView*>(sender)->getCurSelectedIndex() + 1);
  });
  scene->addChild(list, 100);

  director->runWithScene(scene);
  int status = 0;
  if (headless) {
    for (int f = 0; f < kHeadlessFrames; ++f) director->stepFrame(kFrameTime);
    const std::string path = screenshot.empty() ? "engine-demo.png" : screenshot;
    if (director->saveScreenshot(path)) {
      std::printf("%s\n", path.c_str());
    } else {
      status = 1;
    }
  } else {
    status = director->run();
  }
  Director::destroyInstance();
  return status;
}
