// A table core on a headless director, its settings store at `storePath`: what the programs without a
// window that drive real games (fuzz targets, benchmarks) start from.
#pragma once

#include <string>

#include "engine/engine.h"
#include "table/tarrow_solitaire.h"

inline TarrowSolitaire* startHeadlessTable(const std::string& storePath) {
  eng::SettingsStore::getInstance()->setFilePath(storePath);
  eng::Director* director = eng::Director::getInstance();
  eng::View* view = eng::View::createHeadless({1280, 800});
  view->retain();
  director->setView(view);
  director->runWithScene(eng::Scene::create());
  director->stepFrame(1.0f / 60);
  TarrowSolitaire* table = TarrowSolitaire::createCore();
  director->getRunningScene()->addChild(table);
  return table;
}
