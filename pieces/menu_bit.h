#pragma once

#include <string>

#include "pieces/bit.h"

// A touchable menu-bar piece; the table's touch code treats it as a button.
class MenuBit : public Bit {
 public:
  static MenuBit* create();
  ~MenuBit() override;

  // A piece from the named frame, sized to rect's size, placed at the floored position and registered
  // as touchable. The rect's origin is not used.
  static MenuBit* menuBitInSuperLayer(eng::Node* parent, const std::string& frameName, int tag,
                                      const eng::Rect& rect, const eng::Vec2& position);
  // Labelled menu pieces are not used on this table: creates nothing.
  static MenuBit* labelMenuBitInSuperLayer(eng::Node* parent, const std::string& frameName,
                                           const std::string& label, int tag, const eng::Rect& rect,
                                           const eng::Vec2& position);

 protected:
  MenuBit() = default;
};
