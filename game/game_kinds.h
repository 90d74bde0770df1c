#pragma once

// Run-time type tests the shared move search needs about families that live in variants/. The family
// file registers a test that accepts its class and subclasses:
//   static const bool golfKind = registerGameKind(GameKind::Golf,
//       [](const CardGame* g) { return dynamic_cast<const GolfGame*>(g) != nullptr; });
// so game/ does not depend on the variants.

class CardGame;

enum class GameKind : int {
  Golf,              // GolfGame and its subclasses
  Gaps,              // Gaps and its subclasses
  FortyThieves,      // FortyThieves and its subclasses
  Scorpion,          // Scorpion and its subclasses
  RussianSolitaire,  // RussianSolitaire and its subclasses
  Count,
};

using GameKindTest = bool (*)(const CardGame*);

// Several tests may be registered for one kind; a game is of the kind when any of them accepts it.
bool registerGameKind(GameKind kind, GameKindTest test);
bool isGameOfKind(const CardGame* game, GameKind kind);
