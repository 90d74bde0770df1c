#pragma once

// Pieces built by hand on a plain layer of the running scene, with the table core behind them.

#include "pieces/card.h"
#include "pieces/playing_card.h"
#include "table/tarrow_solitaire.h"
#include "tests/variants/variant_fixture.h"

class PiecesFixture : public VariantFixture {
 public:
  void SetUp() override {
    VariantFixture::SetUp();
    table_ = TarrowSolitaire::createCore();
    eng::Director::getInstance()->getRunningScene()->addChild(table_);
    BitHolder::resetForNewUndos();
    Card::setCardSize({100, 150});
    layer_ = eng::Layer::create();
    table_->addChild(layer_);
  }
  void TearDown() override {
    layer_->removeFromParentAndCleanup(true);
    BitHolder::resetForNewUndos();
    TarrowSolitaire::setTimeMultiplier(1);
    VariantFixture::TearDown();
  }

  PlayingCard* card(int serial, bool faceUp) {
    PlayingCard* c = PlayingCard::initWithSerialNumber(serial);
    c->setFaceUp(faceUp);
    return c;
  }

  eng::Layer* layer_ = nullptr;
};
