#pragma once
// Small text helpers shared by the domain records.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace grv::text {

inline bool isBlankChar(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Surrounding white space removed.
inline std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlankChar(s[b])) ++b;
  while (e > b && isBlankChar(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

inline bool isBlank(std::string_view s) { return std::all_of(s.begin(), s.end(), isBlankChar); }

// ASCII lower case (other bytes are kept).
inline std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

inline std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

inline bool contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

// Whether any of the texts in `needles` occurs in `haystack`.
template <class Texts>
bool containsAny(std::string_view haystack, const Texts& needles) {
  for (std::string_view n : needles)
    if (haystack.find(n) != std::string_view::npos) return true;
  return false;
}

}  // namespace grv::text
