#pragma once
// The input rule of number fields: only ASCII digits and one decimal separator pass, decimal
// commas and similar separators are read as ".", and the cursor stays where the user typed.
// Text and positions are in UTF-16 code units, as the text field holds them.
#include <optional>
#include <string>

namespace grv {

struct EditingValue {
  std::u16string text;
  int selectionBase = -1;  // -1: no cursor
  int selectionExtent = -1;
  int composingStart = -1;
  int composingEnd = -1;
  bool operator==(const EditingValue&) const = default;
};

class DecimalTextInputFormatter {
 public:
  // maxDecimals: digits allowed after the separator; none for any, 0 for whole numbers.
  explicit DecimalTextInputFormatter(std::optional<int> maxDecimals = std::nullopt) : maxDecimals_(maxDecimals) {}
  EditingValue formatEditUpdate(const EditingValue& oldValue, const EditingValue& newValue) const;

 private:
  std::optional<int> maxDecimals_;
};

}  // namespace grv
