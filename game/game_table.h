#pragma once

#include "engine/engine.h"

// A layer class with no behaviour of its own.
class GameTable : public eng::Layer {
 public:
  GameTable() = default;
  ~GameTable() override = default;
};
