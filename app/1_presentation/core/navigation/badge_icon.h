#pragma once
// BadgeIcon: a navigation icon with a live count chip. It follows the app's BadgeCubit (when one
// is registered) and lays a red chip with the selected count over the icon's top right corner:
// nothing below 1, the number up to 99, "99+" from 100.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/async/stream.h"

class QLabel;

namespace grv {

class BadgeCubit;
struct BadgeState;

// The chip's text for a count: empty below 1 (no chip), "99+" from 100.
QString badgeCountText(int count);

class BadgeIcon : public QWidget {
 public:
  using CountSelector = std::function<int(const BadgeState&)>;

  // `count` none: never a chip. `cubit` none: the locator's BadgeCubit, when registered.
  // `chipPixelSize`: the chip text's size (10 for section entries, 11 for the main community icon).
  BadgeIcon(QString glyph, CountSelector count, QWidget* parent = nullptr, int chipPixelSize = 10,
            std::shared_ptr<BadgeCubit> cubit = nullptr);

  // The chip's text; empty while no chip is drawn.
  QString chipText() const;
  bool chipShown() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showCounts(const BadgeState& state);
  void placeChip();

  CountSelector count_;
  QWidget* glyph_ = nullptr;
  QLabel* chip_ = nullptr;
  Subscription sub_;
};

}  // namespace grv
