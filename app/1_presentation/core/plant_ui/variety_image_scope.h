#pragma once
// VarietyImageScope: carries a variety's picture down to every plant picture inside a variety's
// page. The page wraps its body in a scope holding the species' plant id, the variety's first
// picture address (empty when it has none) and the picture cache slot ("variety_" and the
// variety's slug, or its id without slug). A PlantImageWidget inside it that shows that plant
// without an address of its own shows the variety's picture in the scope's slot instead.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/async/stream.h"

namespace grv {

struct VarietyImageScopeData {
  std::int64_t plantId = 0;
  std::string imageUrl;
  std::string slot;
  bool operator==(const VarietyImageScopeData&) const = default;
};

class VarietyImageScope : public QWidget {
 public:
  // Lays `child` (may be null) out to fill the scope.
  VarietyImageScope(VarietyImageScopeData data, QWidget* child = nullptr, QWidget* parent = nullptr);

  // "variety_" followed by the slug, unchanged.
  static std::string slotForSlug(std::string_view slug) { return "variety_" + std::string(slug); }
  // The nearest scope above `widget` (the widget itself not counted), or null.
  static VarietyImageScope* maybeOf(const QWidget* widget);
  // Dependants are told of a new value when its plant id, address or slot differs.
  static bool updateShouldNotify(const VarietyImageScopeData& before, const VarietyImageScopeData& after) {
    return !(before == after);
  }

  const VarietyImageScopeData& data() const { return data_.value(); }
  void setData(VarietyImageScopeData data) { data_.setValue(std::move(data)); }
  // Hears every change of the value (see updateShouldNotify) while the subscription lives.
  Subscription listen(std::function<void(const VarietyImageScopeData&)> onChange) const {
    return data_.addListener(std::move(onChange));
  }

 private:
  ValueNotifier<VarietyImageScopeData> data_;
};

}  // namespace grv
