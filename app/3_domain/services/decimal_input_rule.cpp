#include "app/3_domain/services/decimal_input_rule.h"

#include <algorithm>

namespace grv {

EditingValue DecimalTextInputFormatter::formatEditUpdate(const EditingValue&, const EditingValue& newValue) const {
  const std::u16string& in = newValue.text;
  std::u16string kept;
  bool separatorKept = false;
  int decimals = 0;
  int cursor = 0;
  const bool separatorAllowed = !maxDecimals_ || *maxDecimals_ >= 1;
  for (size_t i = 0; i < in.size(); ++i) {
    char16_t c = in[i];
    if (c == u',' || c == u'\u066B' || c == u'\u060C' || c == u'\u2396') c = u'.';
    bool keep = false;
    if (c >= u'0' && c <= u'9') {
      keep = !(separatorKept && maxDecimals_ && decimals >= *maxDecimals_);
      if (keep && separatorKept) ++decimals;
    } else if (c == u'.') {
      keep = !separatorKept && separatorAllowed;
      if (keep) separatorKept = true;
    }
    if (keep) {
      kept.push_back(c);
      if (static_cast<int>(i) < newValue.selectionBase) ++cursor;
    }
  }
  const int length = static_cast<int>(kept.size());
  if (kept == in && newValue.selectionBase >= 0 && newValue.selectionBase <= length &&
      newValue.selectionExtent <= length)
    return newValue;
  const int at = newValue.selectionBase < 0 ? length : std::clamp(cursor, 0, length);
  return EditingValue{kept, at, at, -1, -1};
}

}  // namespace grv
