#pragma once
// RepeatInterval: how a note task repeats. Stored by name; none is stored as no value.
#include <optional>
#include <string>
#include <string_view>

namespace grv {

enum class RepeatInterval { none, daily, weekly, biweekly, monthly, yearly };

struct RepeatIntervalExtension {
  // The stored text: the value's name, nullopt for none.
  static std::optional<std::string> toJson(RepeatInterval interval);
  // Absent or empty gives none; otherwise the value whose name equals the text exactly, else none.
  static RepeatInterval fromJson(const std::optional<std::string>& text);
};

std::string_view toName(RepeatInterval interval);
std::string toString(RepeatInterval interval);  // "RepeatInterval.weekly"

}  // namespace grv
