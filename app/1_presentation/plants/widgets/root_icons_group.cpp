#include "app/1_presentation/plants/widgets/root_icons_group.h"

#include <cmath>

#include "app/1_presentation/core/images/safe_image.h"
#include "platform/i18n/translations.h"

namespace grv {

std::vector<RootIconsGroup::Symbol> RootIconsGroup::symbolsOf(const Plant& plant) {
  std::vector<Symbol> symbols;
  const std::string flat = plant.getRootFlatImg();
  if (!flat.empty()) {
    const bool runners = flat.find("runners") != std::string::npos;
    symbols.push_back({flat, 0.622, -0.008, 0.19, qtr(runners ? "tROOTTYPE_FLATRUNNERS" : "tROOTTYPE_FLAT")});
  }
  if (plant.roottype.find('T') != std::string::npos)
    symbols.push_back({"assets/images/root_deep.png", 0.622, 0.006, 0.18, qtr("tROOTTYPE_DEEP")});
  const std::string heart = plant.getRootHeartImg();
  if (!heart.empty()) {
    const bool tuber = heart.find("tuber") != std::string::npos;
    symbols.push_back({heart, 0.625, 0.006, 0.17, qtr(tuber ? "tROOTTYPE_TUBER" : "tROOTTYPE_HEART")});
  }
  if (plant.lopping) symbols.push_back({"assets/images/root_coppice.png", 0.575, 0.01, 0.17, qtr("tCOPPICE")});
  const QString fertility = qtr("tNEEDS") + " " + qtr("tSOILFERTILITY") + ": " +
                            qtr("tSOILFERTILITY" + std::to_string(plant.soilfertility));
  symbols.push_back({plant.getSoilfertilityImg(), 0.75, 0.0655, 0.06, fertility});
  return symbols;
}

RootIconsGroup::RootIconsGroup(const Plant& plant, QWidget* parent) : QWidget(parent), symbols_(symbolsOf(plant)) {
  for (const auto& symbol : symbols_) {
    QWidget* view = assetOrEmpty(symbol.path, std::nullopt, std::nullopt, this);
    view->setToolTip(symbol.tooltip);
    views_.push_back(view);
  }
}

void RootIconsGroup::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const double w = width();
  const double h = height();
  for (std::size_t i = 0; i < symbols_.size(); ++i) {
    const auto& symbol = symbols_[i];
    const int side = static_cast<int>(std::lround(symbol.width * w));
    const int x = static_cast<int>(std::lround(w - symbol.right * w - side));
    const int y = static_cast<int>(std::lround(symbol.top * h));
    if (views_[i]->maximumWidth() == 0) continue;  // a picture that failed takes no space
    views_[i]->setFixedSize(side, side);
    views_[i]->move(x, y);
  }
}

}  // namespace grv
