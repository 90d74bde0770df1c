// Review sheets: everything the generator made, laid out on a few large PNGs for a person to look at.
#pragma once

#include <map>
#include <string>

#include "sheet.hpp"

namespace artgen {

[[nodiscard]] bool write_contact_sheets(const std::map<std::string, Sheet>& sheets, const Image& font_page,
                                        const std::string& dir);

}  // namespace artgen
