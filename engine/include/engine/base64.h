// Standard Base64 (RFC 4648 alphabet, '=' padding). Whitespace in the input is skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Decodes `length` characters into a buffer allocated with malloc (free it with free()); returns the
// number of bytes, or 0 with *out = nullptr for malformed input.
int base64Decode(const unsigned char* in, unsigned int length, unsigned char** out);
// std::nullopt for malformed input.
std::optional<std::vector<unsigned char>> base64Decode(std::string_view text);
std::string base64Encode(const unsigned char* data, std::size_t length);
std::string base64Encode(std::string_view data);

}  // namespace eng
