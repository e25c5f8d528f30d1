#include "app/1_presentation/garden/garden_creation_v2/garden_creation_v2_sheet.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/garden/garden_creation_v2/wizard_owns_gate.h"
#include "app/1_presentation/garden/garden_creation_v2/wizard_tiles.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/safe_map_camera.h"
#include "app/1_presentation/garden/utils/biome_choices.h"
#include "app/1_presentation/garden/widgets/garden_edit_widgets/picture_tile.h"
#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"
#include "app/1_presentation/garden/widgets/garden_edit_widgets/soil_climate_controls.h"
#include "app/1_presentation/garden/widgets/garden_gate_view.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/core/text_util.h"
#include "app/3_domain/services/decimal_input_rule.h"
#include "app/3_domain/services/parse_int_flexible.h"
#include "app/3_domain/services/temperature_display.h"
#include "app/core/services/app_temperature_unit.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr int kWizardStepCount = 6;

QString wizardCss(const QColor& color) { return color.name(QColor::HexArgb); }

QColor wizardAlpha(QColor color, double alpha) {
  color.setAlphaF(alpha);
  return color;
}

std::string wizardPointText(const LatLng& point) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "LatLng(latitude:%.6f, longitude:%.6f)", point.latitude, point.longitude);
  return buffer;
}

QPushButton* wizardButton(const QString& id, const QString& label, QWidget* parent) {
  auto* button = new QPushButton(label, parent);
  ui::setSemanticsLabel(button, id, label);
  return button;
}

QLabel* wizardText(const QString& text, ui::TextRole role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  ui::setTextRole(label, role, ui::currentTheme());
  return label;
}

// The soil type's short label key.
std::string wizardSoilShortKey(SoilType type) {
  switch (type) {
    case SoilType::L: return "tSOILTYPE_LIGHT_SHORT";
    case SoilType::M: return "tSOILTYPE_MEDIUM_SHORT";
    case SoilType::S: return "tSOILTYPE_HEAVY_SHORT";
    case SoilType::T: return "tSOILTYPE_CLAY_SHORT";
  }
  return "tSOILTYPE_MEDIUM_SHORT";
}

std::optional<Ecosystem> wizardEcosystemOf(const std::string& code) {
  for (Ecosystem e : {Ecosystem::F, Ecosystem::S, Ecosystem::M, Ecosystem::O, Ecosystem::W, Ecosystem::E,
                      Ecosystem::U, Ecosystem::C, Ecosystem::K}) {
    if (toCode(e) == code) return e;
  }
  return std::nullopt;
}

}  // namespace

int wizardBiomeColumns(double width) { return width >= 420 ? 4 : 3; }

GardenCreationV2Sheet::GardenCreationV2Sheet(GardenCreationServices services, std::function<void()> onClosed,
                                             QWidget* parent)
    : QWidget(parent), services_(std::move(services)), scheduler_(*services_.scheduler), onClosed_(std::move(onClosed)) {
  setObjectName("garden.create.sheet");
  setFocusPolicy(Qt::StrongFocus);
  std::optional<std::string> country;
  if (services_.users) {
    const auto& user = services_.users->state().user;
    if (user && user->location_country) country = user->location_country;
  }
  mapView_ = CountryMapView::forCountry(country ? std::optional<std::string_view>(*country) : std::nullopt);
  if (services_.gardens) {
    // The holder tells a loaded empty list as GardenListEmpty: that user has no garden yet either.
    const GardenState& state = services_.gardens->state();
    const auto* list = std::get_if<GardenListLoaded>(&state);
    firstGarden_ = (list && list->gardens.empty()) || std::holds_alternative<GardenListEmpty>(state);
    QPointer<GardenCreationV2Sheet> self(this);
    gardenStates_ = services_.gardens->stream().listen([self](const GardenState& state) {
      if (self) self->onGardenState(state);
    });
  }
  logger().info(std::string("GardenCreationV2: opened (firstGarden=") + (firstGarden_ ? "true" : "false") +
                ", steps=" + std::to_string(kWizardStepCount) + ", map=" + country.value_or("default") + ")");
  buildSteps();
  renderAll();
}

GardenCreationV2Sheet::~GardenCreationV2Sheet() {
  wizardOwnsGate = false;
  timeout_.cancel();
  gardenStates_.cancel();
  if (onClosed_) {
    auto done = std::move(onClosed_);
    onClosed_ = nullptr;
    done();
  }
}

LatLng GardenCreationV2Sheet::boundaryMapCenter() const {
  const std::optional<LatLng> start = answers_.pickedPoint ? answers_.pickedPoint : std::optional<LatLng>(mapView_.center);
  return safeInitialCenter(start);
}

double GardenCreationV2Sheet::boundaryMapZoom() const { return answers_.pickedPoint ? 17.5 : mapView_.zoom; }

// ---- building ----

void GardenCreationV2Sheet::buildSteps() {
  const ui::Theme& theme = ui::currentTheme();
  panel_ = new QFrame(this);
  panel_->setObjectName("garden.create.panel");
  scenes_ = new QStackedWidget(panel_);
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(scenes_);

  auto* steps = new QWidget(scenes_);
  auto* column = new QVBoxLayout(steps);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(8);
  auto* header = new QHBoxLayout;
  title_ = new QLabel(steps);
  title_->setObjectName("garden.create.title");
  ui::setTextRole(title_, ui::TextRole::titleLarge, theme);
  auto* closeButton = wizardButton("garden.create.close", QStringLiteral("✕"), steps);
  closeButton->setAccessibleName(qtr("tCLOSE"));
  closeButton->setFlat(true);
  QObject::connect(closeButton, &QPushButton::clicked, this, [this] { showExitWarning(); });
  header->addWidget(title_, 1);
  header->addWidget(closeButton);
  column->addLayout(header);
  auto* divider = new QFrame(steps);
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);

  pages_ = new QStackedWidget(steps);
  pages_->setObjectName("garden.create.pages");
  for (int i = 0; i < kWizardStepCount; ++i) {
    QVBoxLayout* pageColumn = nullptr;
    QWidget* page = stepPage(i, pageColumn);
    switch (wizardSteps()[static_cast<std::size_t>(i)].step) {
      case WizardStep::nameType: buildNameType(pageColumn); break;
      case WizardStep::location: buildLocation(pageColumn); break;
      case WizardStep::boundary: buildBoundary(pageColumn); break;
      case WizardStep::results:
        resultsColumn_ = pageColumn;
        break;
      case WizardStep::landscape: buildLandscape(pageColumn); break;
      case WizardStep::active: buildActive(pageColumn); break;
    }
    pageColumn->addStretch(1);
    pages_->addWidget(page);
  }
  column->addWidget(pages_, 1);

  auto* indicator = new QHBoxLayout;
  indicator->setSpacing(6);
  indicator->addStretch(1);
  for (int i = 0; i < kWizardStepCount; ++i) {
    auto* pill = new QFrame(steps);
    pill->setObjectName(QString("garden.create.pill.%1").arg(i));
    indicator->addWidget(pill);
    pills_.push_back(pill);
  }
  indicator->addStretch(1);
  column->addLayout(indicator);
  auto* bar = new QHBoxLayout;
  backButton_ = wizardButton("garden.create.back", qtr("cancel"), steps);
  skipButton_ = wizardButton("garden.create.skip", qtr("tSKIP"), steps);
  nextButton_ = wizardButton("garden.create.next", qtr("next"), steps);
  nextButton_->setProperty("variant", "filled");
  QObject::connect(backButton_, &QPushButton::clicked, this, [this] { back(); });
  QObject::connect(skipButton_, &QPushButton::clicked, this, [this] { skip(); });
  QObject::connect(nextButton_, &QPushButton::clicked, this, [this] { next(); });
  bar->addWidget(backButton_);
  bar->addStretch(1);
  bar->addWidget(skipButton_);
  bar->addWidget(nextButton_);
  column->addLayout(bar);
  scenes_->addWidget(steps);
}

QWidget* GardenCreationV2Sheet::stepPage(int index, QVBoxLayout*& column) {
  const WizardStepInfo& info = wizardSteps()[static_cast<std::size_t>(index)];
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QString("garden.create.step.") + info.id);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget(scroll);
  column = new QVBoxLayout(content);
  column->setContentsMargins(4, 8, 4, 8);
  column->setSpacing(12);
  if (info.step != WizardStep::results) {
    auto* question = wizardText(qtr(info.questionKey), ui::TextRole::titleMedium, content);
    QFont font = question->font();
    font.setWeight(QFont::DemiBold);
    question->setFont(font);
    column->addWidget(question);
  }
  scroll->setWidget(content);
  return scroll;
}

void GardenCreationV2Sheet::buildNameType(QVBoxLayout* column) {
  QWidget* content = column->parentWidget();
  nameField_ = new QLineEdit(content);
  ui::setSemanticsLabel(nameField_, "garden.create.name", qtr("tENTERGARDENNAME"), false);
  nameField_->setPlaceholderText(qtr("tENTERGARDENNAME"));
  QObject::connect(nameField_, &QLineEdit::textChanged, this,
                   [this](const QString& text) { answers_.nameText = text.toStdString(); });
  column->addWidget(nameField_);
  const auto groups = wizardTypeGroups(firstGarden_);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) {
      auto* line = new QFrame(content);
      line->setFrameShape(QFrame::HLine);
      column->addWidget(line);
    }
    auto* caption = wizardText(qtr(groups[g].captionKey), ui::TextRole::labelMedium, content);
    caption->setObjectName(QString("garden.create.typeGroup.%1").arg(g));
    column->addWidget(caption);
    auto* chips = new QWidget(content);
    auto* grid = new QGridLayout(chips);
    grid->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (GardenType type : groups[g].types) {
      const QString label = qtr(getTranslationForGardenType(type));
      auto* chip = wizardButton(QString("garden.create.type.") + QString::fromUtf8(toCode(type).data(), static_cast<int>(toCode(type).size())),
                                gardenTypeIcon(type) + " " + label, chips);
      chip->setAccessibleName(label);
      chip->setCheckable(true);
      QObject::connect(chip, &QPushButton::clicked, this, [this, type] {
        answers_.gardenType = type;
        renderNameType();
      });
      grid->addWidget(chip, i / 3, i % 3);
      typeChips_.emplace_back(type, chip);
      ++i;
    }
    column->addWidget(chips);
  }
  column->addWidget(new WizardFaqTile(qtr("tGARDEN_V2_FAQ_TYPE_Q"), qtr("tGARDEN_TYPE_HINT"), "garden.create.faq.type", content));
}

void GardenCreationV2Sheet::buildLocation(QVBoxLayout* column) {
  QWidget* content = column->parentWidget();
  const ui::Theme& theme = ui::currentTheme();
  auto* why = wizardText(qtr("tGARDEN_V2_LOCATION_WHY"), ui::TextRole::bodyMedium, content);
  why->setStyleSheet(QString("color: %1;").arg(wizardCss(theme.colors.onSurfaceVariant)));
  column->addWidget(why);

  searchPart_ = new QWidget(content);
  auto* search = new QVBoxLayout(searchPart_);
  search->setContentsMargins(0, 0, 0, 0);
  gpsButton_ = wizardButton("garden.create.gps", QStringLiteral("⌖ ") + qtr("tGARDEN_V2_USE_GPS"), searchPart_);
  gpsButton_->setAccessibleName(qtr("tGARDEN_V2_USE_GPS"));
  gpsButton_->setProperty("variant", "filled");
  QObject::connect(gpsButton_, &QPushButton::clicked, this, [this] { useGps(); });
  search->addWidget(gpsButton_);
  auto* orRow = new QHBoxLayout;
  auto* left = new QFrame(searchPart_);
  left->setFrameShape(QFrame::HLine);
  auto* right = new QFrame(searchPart_);
  right->setFrameShape(QFrame::HLine);
  orRow->addWidget(left, 1);
  orRow->addWidget(new QLabel(qtr("tGARDEN_V2_OR"), searchPart_));
  orRow->addWidget(right, 1);
  search->addLayout(orRow);
  auto* fieldRow = new QHBoxLayout;
  addressField_ = new QLineEdit(searchPart_);
  ui::setSemanticsLabel(addressField_, "garden.create.address", qtr("tGARDEN_V2_ADDRESS_HINT"), false);
  addressField_->setPlaceholderText(qtr("tGARDEN_V2_ADDRESS_HINT"));
  QObject::connect(addressField_, &QLineEdit::returnPressed, this, [this] { searchAddress(); });
  searchButton_ = wizardButton("garden.create.address.search", QStringLiteral("→"), searchPart_);
  searchButton_->setAccessibleName(qtr("tSEARCH"));
  QObject::connect(searchButton_, &QPushButton::clicked, this, [this] { searchAddress(); });
  fieldRow->addWidget(addressField_, 1);
  fieldRow->addWidget(searchButton_);
  search->addLayout(fieldRow);
  auto* hits = new QWidget(searchPart_);
  hitsColumn_ = new QVBoxLayout(hits);
  hitsColumn_->setContentsMargins(0, 0, 0, 0);
  search->addWidget(hits);
  noHits_ = new QLabel(qtr("tGARDEN_V2_ADDRESS_NO_HITS"), searchPart_);
  noHits_->setObjectName("garden.create.address.noHits");
  noHits_->setStyleSheet(QString("color: %1;").arg(wizardCss(theme.colors.error)));
  search->addWidget(noHits_);
  auto* skipLocation = wizardButton("garden.create.location.skip", qtr("tGARDEN_V2_SKIP_LOCATION"), searchPart_);
  skipLocation->setFlat(true);
  QObject::connect(skipLocation, &QPushButton::clicked, this, [this] { next(); });
  search->addWidget(skipLocation, 0, Qt::AlignHCenter);
  column->addWidget(searchPart_);

  auto* card = new QFrame(content);
  card->setObjectName("garden.create.location.picked");
  card->setStyleSheet(QString("QFrame#garden\\.create\\.location\\.picked { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(wizardCss(wizardAlpha(theme.colors.primary, 0.08)),
                               wizardCss(wizardAlpha(theme.colors.primary, 0.30))));
  auto* cardRow = new QHBoxLayout(card);
  cardRow->addWidget(new QLabel(QStringLiteral("✔"), card));
  auto* cardTexts = new QVBoxLayout;
  pickedLabel_ = new QLabel(card);
  pickedLabel_->setObjectName("garden.create.location.label");
  pickedLabel_->setWordWrap(true);
  QFont bold = pickedLabel_->font();
  bold.setWeight(QFont::DemiBold);
  pickedLabel_->setFont(bold);
  pickedCoordinates_ = new QLabel(card);
  pickedCoordinates_->setObjectName("garden.create.location.coordinates");
  cardTexts->addWidget(pickedLabel_);
  cardTexts->addWidget(pickedCoordinates_);
  cardRow->addLayout(cardTexts, 1);
  auto* change = wizardButton("garden.create.location.change", qtr("tGARDEN_V2_CHANGE"), card);
  change->setFlat(true);
  QObject::connect(change, &QPushButton::clicked, this, [this] { clearLocation(); });
  cardRow->addWidget(change);
  pickedCard_ = card;
  column->addWidget(card);
}

void GardenCreationV2Sheet::buildBoundary(QVBoxLayout* column) {
  QWidget* content = column->parentWidget();
  const ui::Theme& theme = ui::currentTheme();
  // The boundary map comes with the detail-page maps; until then its place says so and the size
  // is entered by hand.
  mapPlaceholder_ = new QLabel(content);
  mapPlaceholder_->setObjectName("garden.create.positionTile");
  mapPlaceholder_->setAlignment(Qt::AlignCenter);
  mapPlaceholder_->setWordWrap(true);
  mapPlaceholder_->setFixedHeight(300);
  mapPlaceholder_->setStyleSheet(QString("QLabel { background: %1; border: 1px dashed %2; border-radius: 12px; color: %3; }")
                                     .arg(wizardCss(wizardAlpha(theme.colors.primary, 0.06)),
                                          wizardCss(wizardAlpha(theme.colors.primary, 0.40)), wizardCss(theme.colors.primary)));
  column->addWidget(mapPlaceholder_);
  auto* sizeRow = new QHBoxLayout;
  auto* ruler = new QLabel(QStringLiteral("📏"), content);
  ruler->setStyleSheet(QString("color: %1;").arg(wizardCss(theme.colors.primary)));
  sizeRow->addWidget(ruler);
  sizeLabel_ = wizardText(QString(), ui::TextRole::titleMedium, content);
  sizeLabel_->setObjectName("garden.create.size");
  QFont bold = sizeLabel_->font();
  bold.setBold(true);
  sizeLabel_->setFont(bold);
  sizeRow->addWidget(sizeLabel_, 1);
  column->addLayout(sizeRow);
  column->addWidget(new WizardFaqTile(qtr("tGARDEN_V2_FAQ_BOUNDARY_Q"), qtr("tGARDEN_V2_FAQ_BOUNDARY_A"),
                                      "garden.create.faq.boundary", content));
  auto* manual = wizardButton("garden.create.size.manual", QStringLiteral("✎ ") + qtr("tGARDEN_V2_SIZE_MANUAL"), content);
  manual->setAccessibleName(qtr("tGARDEN_V2_SIZE_MANUAL"));
  manual->setFlat(true);
  QObject::connect(manual, &QPushButton::clicked, this, [this] { openManualSizeDialog(); });
  column->addWidget(manual, 0, Qt::AlignLeft);
}

void GardenCreationV2Sheet::buildLandscape(QVBoxLayout* column) {
  QWidget* content = column->parentWidget();
  biomeGrid_ = new QWidget(content);
  biomeGrid_->setObjectName("garden.create.biomes");
  new QGridLayout(biomeGrid_);
  for (const BiomeData& biome : getAllBiomes()) {
    const auto ecosystem = wizardEcosystemOf(biome.code);
    if (!ecosystem) continue;
    const QString label = qtr(biome.labelKey);
    PictureTileStyle style;
    style.height = 104;
    style.pictureSide = 44;
    style.radius = 8;
    style.fill = QColor::fromRgba(biome.color);
    auto* tile = new PictureTile(QString::fromStdString("garden.create.biome." + biome.code), label, biome.picture, style,
                                 biomeGrid_);
    tile->setCheckable(true);
    // The grid shares the width out between its columns.
    tile->setMinimumWidth(0);
    tile->setMaximumWidth(QWIDGETSIZE_MAX);
    QObject::connect(tile, &QPushButton::clicked, this, [this, e = *ecosystem] {
      answers_.toggleLandscape(e);
      renderLandscape();
    });
    biomeTiles_.emplace_back(*ecosystem, tile);
  }
  column->addWidget(biomeGrid_);
  column->addWidget(new WizardFaqTile(qtr("tGARDEN_V2_FAQ_LANDSCAPE_Q"), qtr("tBIOME_HINT"), "garden.create.faq.landscape",
                                      content));
}

void GardenCreationV2Sheet::buildActive(QVBoxLayout* column) {
  QWidget* content = column->parentWidget();
  auto* toggle = new QCheckBox(qtr("tACTIVE"), content);
  ui::setSemanticsLabel(toggle, "garden.create.active", qtr("tACTIVE"), false);
  toggle->setChecked(answers_.active);
  QObject::connect(toggle, &QCheckBox::toggled, this, [this](bool on) { answers_.active = on; });
  column->addWidget(toggle);
  column->addWidget(new WizardFaqTile(qtr("tGARDEN_V2_FAQ_ACTIVE_Q"), qtr("tACTIVE_HINT"), "garden.create.faq.active", content));
}

// ---- showing ----

void GardenCreationV2Sheet::renderAll() {
  renderHeader();
  renderNameType();
  renderLocation();
  renderBoundary();
  renderResults();
  renderLandscape();
}

void GardenCreationV2Sheet::renderHeader() {
  const ui::Theme& theme = ui::currentTheme();
  const WizardStepInfo& info = wizardSteps()[static_cast<std::size_t>(currentIndex_)];
  title_->setText(qtr(info.titleKey));
  pages_->setCurrentIndex(currentIndex_);
  for (int i = 0; i < kWizardStepCount; ++i) {
    QFrame* pill = pills_[static_cast<std::size_t>(i)];
    const bool current = i == currentIndex_;
    pill->setFixedSize(current ? 22 : 8, 8);
    const QColor color = current ? theme.colors.primary
                         : i < currentIndex_ ? wizardAlpha(theme.colors.primary, 0.45)
                                             : wizardAlpha(theme.colors.onSurface, 0.30 * 0.38);
    pill->setStyleSheet(QString("background: %1; border-radius: 4px;").arg(wizardCss(color)));
  }
  const bool first = currentIndex_ == 0;
  const bool last = currentIndex_ == kWizardStepCount - 1;
  backButton_->setText(first ? QStringLiteral("✕ ") + qtr("cancel") : QStringLiteral("← ") + qtr("back"));
  backButton_->setAccessibleName(first ? qtr("cancel") : qtr("back"));
  skipButton_->setVisible(!last);
  nextButton_->setText(last ? QStringLiteral("✔ ") + qtr("tWIZARD_CREATE_NOW") : qtr("next") + QStringLiteral(" →"));
  nextButton_->setAccessibleName(last ? qtr("tWIZARD_CREATE_NOW") : qtr("next"));
}

void GardenCreationV2Sheet::renderNameType() {
  for (auto& [type, chip] : typeChips_) chip->setChecked(type == answers_.gardenType);
}

void GardenCreationV2Sheet::renderLocation() {
  const bool picked = answers_.pickedPoint.has_value();
  searchPart_->setVisible(!picked);
  pickedCard_->setVisible(picked);
  gpsButton_->setEnabled(!locating_);
  gpsButton_->setText((locating_ ? QStringLiteral("… ") : QStringLiteral("⌖ ")) + qtr("tGARDEN_V2_USE_GPS"));
  searchButton_->setText(searching_ ? QStringLiteral("…") : QStringLiteral("→"));
  searchButton_->setEnabled(!searching_);
  while (QLayoutItem* item = hitsColumn_->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      old->hide();
      old->setParent(nullptr);
      old->deleteLater();
    }
    delete item;
  }
  for (std::size_t i = 0; i < hits_.size(); ++i) {
    auto* card = wizardButton(QString("garden.create.hit.%1").arg(i),
                              QStringLiteral("📍 ") + QString::fromStdString(hits_[i].displayName), hitsColumn_->parentWidget());
    card->setAccessibleName(QString::fromStdString(hits_[i].displayName));
    card->setStyleSheet("text-align: left;");
    QObject::connect(card, &QPushButton::clicked, this, [this, i] { selectAddress(i); });
    hitsColumn_->addWidget(card);
  }
  noHits_->setVisible(hits_.empty() && searched_ && !searching_);
  if (picked) {
    pickedLabel_->setText(QString::fromStdString(answers_.pickedLabel.value_or(std::string())));
    pickedCoordinates_->setText(QString::number(answers_.pickedPoint->latitude, 'f', 5) + ", " +
                                QString::number(answers_.pickedPoint->longitude, 'f', 5));
  }
}

void GardenCreationV2Sheet::renderBoundary() {
  const LatLng centre = boundaryMapCenter();
  mapPlaceholder_->setText(qtr("tGARDEN_V2_BOUNDARY_MAP_LATER") + "\n" + QString::number(centre.latitude, 'f', 5) + ", " +
                           QString::number(centre.longitude, 'f', 5));
  const QString size = translations().formatInteger(answers_.draft.size.value_or(0)) + QStringLiteral(" m²");
  sizeLabel_->setText(qtr("tGARDEN_V2_YOUR_SIZE", {{"size", size.toStdString()}}));
}

void GardenCreationV2Sheet::renderResults() {
  if (!resultsColumn_) return;
  if (resultsContent_) {
    // Taken out at once (a refine button inside may be the caller), deleted on a later turn.
    resultsColumn_->removeWidget(resultsContent_);
    resultsContent_->hide();
    resultsContent_->setParent(nullptr);
    resultsContent_->deleteLater();
  }
  const ui::Theme& theme = ui::currentTheme();
  resultsContent_ = new QWidget(resultsColumn_->parentWidget());
  resultsContent_->setObjectName("garden.create.results");
  auto* column = new QVBoxLayout(resultsContent_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  const auto point = answers_.effectivePoint();
  auto* question = wizardText(qtr(point ? "tGARDEN_V2_Q_RESULTS" : "tGARDEN_V2_Q_RESULTS_NO_LOCATION"),
                              ui::TextRole::titleMedium, resultsContent_);
  question->setObjectName("garden.create.results.question");
  column->addWidget(question);
  if (point) {
    // The location analysis panel comes with the garden dashboard; its place names the point.
    auto* summary = wizardText(QString::number(point->latitude, 'f', 5) + ", " + QString::number(point->longitude, 'f', 5),
                               ui::TextRole::bodySmall, resultsContent_);
    summary->setObjectName("garden.create.results.location");
    column->addWidget(summary);
    if (sampling_) {
      auto* busy = wizardText(QStringLiteral("… ") + qtr("tGARDEN_V2_SAMPLING"), ui::TextRole::bodySmall, resultsContent_);
      busy->setObjectName("garden.create.results.sampling");
      column->addWidget(busy);
    }
    column->addSpacing(22);
  }
  auto* caption = wizardText(qtr("tGARDEN_V2_RELEVANT_TITLE"), ui::TextRole::titleSmall, resultsContent_);
  column->addWidget(caption);
  auto* sub = wizardText(qtr("tGARDEN_V2_RELEVANT_SUB"), ui::TextRole::bodySmall, resultsContent_);
  sub->setStyleSheet(QString("color: %1;").arg(wizardCss(theme.colors.onSurfaceVariant)));
  column->addWidget(sub);

  QPointer<GardenCreationV2Sheet> self(this);
  auto row = [&](const char* id, const QString& icon, const QString& label, const QString& value, bool detected,
                 bool& open, const std::function<void(QVBoxLayout*)>& editors) {
    auto* panel = new QFrame(resultsContent_);
    panel->setObjectName(QString("garden.create.row.") + id);
    panel->setStyleSheet(QString("QFrame#garden\\.create\\.row\\.%1 { background: %2; border-radius: 12px; }")
                             .arg(id, wizardCss(wizardAlpha(theme.colors.primary, 0.05))));
    auto* rowColumn = new QVBoxLayout(panel);
    auto* line = new QHBoxLayout;
    auto* iconLabel = new QLabel(icon, panel);
    iconLabel->setStyleSheet(QString("color: %1;").arg(wizardCss(theme.colors.primary)));
    line->addWidget(iconLabel);
    auto* texts = new QVBoxLayout;
    texts->addWidget(wizardText(label, ui::TextRole::labelSmall, panel));
    auto* valueLabel = wizardText(value, ui::TextRole::bodyMedium, panel);
    valueLabel->setObjectName(QString("garden.create.row.%1.value").arg(id));
    QFont bold = valueLabel->font();
    bold.setBold(true);
    valueLabel->setFont(bold);
    texts->addWidget(valueLabel);
    line->addLayout(texts, 1);
    if (detected) {
      auto* badge = new QLabel(QStringLiteral("✨ ") + qtr("tGARDEN_V2_AUTO_DETECTED"), panel);
      badge->setObjectName(QString("garden.create.row.%1.detected").arg(id));
      badge->setStyleSheet(QString("background: %1; color: %2; border-radius: 10px; padding: 2px 8px; font-weight: 600;")
                               .arg(wizardCss(wizardAlpha(theme.colors.primary, 0.12)), wizardCss(theme.colors.primary)));
      line->addWidget(badge);
    }
    auto* refine = wizardButton(QString("garden.create.row.%1.refine").arg(id),
                                qtr(open ? "tGARDEN_V2_DONE" : "tGARDEN_V2_REFINE"), panel);
    refine->setFlat(true);
    bool* flag = &open;
    QObject::connect(refine, &QPushButton::clicked, this, [self, flag] {
      if (!self) return;
      *flag = !*flag;
      self->renderResults();
    });
    line->addWidget(refine);
    rowColumn->addLayout(line);
    if (open) editors(rowColumn);
    column->addWidget(panel);
  };
  const GardenCreationAnswers& a = answers_;
  row("hardiness", QStringLiteral("❄"), qtr("tHARDINESS_ZONE"),
      qtr("tGARDEN_V2_ZONE_VALUE", {{"zone", std::to_string(a.hardinessZone)}}), a.zoneDetected(), zoneOpen_,
      [&](QVBoxLayout* editors) {
        editors->addWidget(createHardinessGardenSlider(a.hardinessZone, [self](double zone) {
          if (self) self->editAnswers([zone](GardenCreationAnswers& x) { x.editZone(zone); });
        }, resultsContent_));
        editors->addWidget(new WizardFaqTile(qtr("tGARDEN_V2_FAQ_HARDINESS_Q"),
                                             qtr("tHARDNIESS_ZONE_HINT", TemperatureDisplay::textArgs(AppTemperatureUnit::current())),
                                             "garden.create.faq.hardiness", resultsContent_));
      });
  QString soilValue = qtr(wizardSoilShortKey(a.soilType));
  if (std::find(a.soilConditions.begin(), a.soilConditions.end(), SoilConditions::R) != a.soilConditions.end())
    soilValue += QStringLiteral(" · ") + qtr("tSOILSTONE");
  row("soil", QStringLiteral("⛰"), qtr("tGARDEN_V2_TILE_SOIL"), soilValue, a.soilDetected(), soilOpen_,
      [&](QVBoxLayout* editors) {
        editors->addWidget(createSoilTypeSelectorSingle(a.soilType, [self](SoilType type) {
          if (self) self->editAnswers([type](GardenCreationAnswers& x) { x.editSoilType(type); });
        }, resultsContent_));
        editors->addWidget(createSoilConditionSelectorMulti(a.soilConditions, [self](std::vector<SoilConditions> list) {
          if (self) self->editAnswers([list](GardenCreationAnswers& x) { x.editConditions(list); });
        }, resultsContent_));
        editors->addWidget(new WizardFaqTile(qtr("tGARDEN_V2_FAQ_SOIL_Q"), qtr("tGARDEN_V2_FAQ_SOIL_A"),
                                             "garden.create.faq.soil", resultsContent_));
      });
  const QString fertilityValue = qtr("tSOIL_FERTILE_" + std::to_string(a.soilFertility)) + QStringLiteral(" · pH ") +
                                 QString::number(a.phValue, 'f', 1);
  row("fertility", QStringLiteral("🌱"), qtr("tGARDEN_V2_TILE_FERTILITY"), fertilityValue, a.fertilityDetected(),
      fertilityOpen_, [&](QVBoxLayout* editors) {
        editors->addWidget(createSoilFertilitySlider(a.soilFertility, [self](int level) {
          if (self) self->editAnswers([level](GardenCreationAnswers& x) { x.editFertility(level); });
        }, resultsContent_));
        editors->addWidget(new WizardFaqTile(qtr("tGARDEN_V2_FAQ_FERTILITY_Q"), qtr("tGARDEN_V2_FAQ_FERTILITY_A"),
                                             "garden.create.faq.fertility", resultsContent_));
        editors->addWidget(createPhValueSlider(a.phValue, [self](double ph) {
          if (self) self->editAnswers([ph](GardenCreationAnswers& x) { x.editPh(ph); });
        }, resultsContent_));
        editors->addWidget(new WizardFaqTile(qtr("tGARDEN_V2_FAQ_PH_Q"), qtr("tGARDEN_V2_FAQ_PH_A"),
                                             "garden.create.faq.ph", resultsContent_));
      });
  resultsColumn_->insertWidget(0, resultsContent_);
}

void GardenCreationV2Sheet::renderLandscape() {
  if (!biomeGrid_) return;
  auto* grid = static_cast<QGridLayout*>(biomeGrid_->layout());
  // The width the steps give their content: the sheet's less its margins (the grid itself has no
  // width before its page was first shown).
  const int columns = wizardBiomeColumns(std::max(0, width() - 40));
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  int i = 0;
  for (auto& [ecosystem, tile] : biomeTiles_) {
    grid->removeWidget(tile);
    grid->addWidget(tile, i / columns, i % columns);
    ++i;
    const bool chosen =
        std::find(answers_.landscapeTypes.begin(), answers_.landscapeTypes.end(), ecosystem) != answers_.landscapeTypes.end();
    tile->setChecked(chosen);
    static_cast<PictureTile*>(tile)->setMarked(chosen);
  }
  biomeGrid_->setProperty("columns", columns);
}

void GardenCreationV2Sheet::placePanel() {
  if (!panel_) return;
  const int h = creating_ ? height() : static_cast<int>(height() * 0.95);
  panel_->setGeometry(0, height() - h, width(), h);
  const ui::Theme& theme = ui::currentTheme();
  const int radius = creating_ ? 0 : 20;
  panel_->setStyleSheet(QString("QFrame#garden\\.create\\.panel { background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px; }")
                            .arg(wizardCss(theme.scaffoldBackground)).arg(radius));
}

void GardenCreationV2Sheet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placePanel();
  renderLandscape();
}

void GardenCreationV2Sheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
    systemBack();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void GardenCreationV2Sheet::snack(const QString& text) {
  if (auto* host = ui::OverlayHost::of(this)) host->showSnackbar(text);
}

// ---- actions ----

void GardenCreationV2Sheet::goTo(int index) {
  if (index < 0 || index >= kWizardStepCount || creating_) return;
  currentIndex_ = index;
  renderHeader();
  if (wizardSteps()[static_cast<std::size_t>(index)].step == WizardStep::results) {
    sampleSite();
    renderResults();
  }
  if (wizardSteps()[static_cast<std::size_t>(index)].step == WizardStep::boundary) renderBoundary();
}

void GardenCreationV2Sheet::next() {
  if (creating_) return;
  if (currentIndex_ < kWizardStepCount - 1) return goTo(currentIndex_ + 1);
  createGarden();
}

void GardenCreationV2Sheet::back() {
  if (creating_) return;
  if (currentIndex_ > 0) return goTo(currentIndex_ - 1);
  showExitWarning();
}

void GardenCreationV2Sheet::systemBack() {
  if (creating_) return;
  back();
}

void GardenCreationV2Sheet::skip() {
  if (creating_) return;
  QPointer<GardenCreationV2Sheet> self(this);
  DialogSpec spec;
  spec.id = "garden.create.skipDialog";
  spec.title = qtr("tWIZARD_SKIP_TITLE");
  spec.text = qtr("tWIZARD_SKIP_TEXT");
  spec.dismissAnswer = 0;
  spec.actions = {DialogAction{"garden.create.skipDialog.cancel", qtr("cancel"), DialogAction::Style::text, 0},
                  DialogAction{"garden.create.skipDialog.create", qtr("tWIZARD_CREATE_NOW"), DialogAction::Style::filled, 1}};
  spawnFn([self, spec]() -> Task<void> {
    const int answer = co_await showChoiceDialog(self.data(), spec);
    if (self && answer == 1) self->createGarden();
  });
}

void GardenCreationV2Sheet::showExitWarning() {
  if (creating_) return;
  QPointer<GardenCreationV2Sheet> self(this);
  DialogSpec spec;
  spec.id = "garden.create.exitDialog";
  spec.title = qtr("tDISCARD_GARDEN_TITLE");
  spec.text = qtr("tDISCARD_GARDEN_TEXT");
  spec.dismissAnswer = 0;
  spec.actions = {DialogAction{"garden.create.exitDialog.stay", qtr("tSTAY"), DialogAction::Style::text, 0},
                  DialogAction{"garden.create.exitDialog.discard", qtr("tDISCARD"), DialogAction::Style::danger, 1}};
  spawnFn([self, spec]() -> Task<void> {
    const int answer = co_await showChoiceDialog(self.data(), spec);
    if (self && answer == 1) self->closeSheet();
  });
}

void GardenCreationV2Sheet::searchAddress() {
  const std::string query = text::trim(addressField_->text().toStdString());
  if (query.size() < 3 || searching_) return;
  addressField_->clearFocus();
  searching_ = true;
  searched_ = true;
  renderLocation();
  QPointer<GardenCreationV2Sheet> self(this);
  auto search = services_.search;
  spawnFn([self, search, query]() -> Task<void> {
    std::vector<AddressHit> found;
    try {
      found = co_await search(query);
    } catch (const std::exception& error) {
      logger().info(std::string("GardenCreationV2: address search failed → ") + error.what());
    }
    if (!self) co_return;
    self->searching_ = false;
    self->hits_ = std::move(found);
    self->renderLocation();
  });
}

void GardenCreationV2Sheet::selectAddress(std::size_t hitIndex) {
  if (hitIndex >= hits_.size()) return;
  const AddressHit hit = hits_[hitIndex];
  answers_.pickedPoint = hit.point;
  answers_.pickedLabel = hit.displayName;
  hits_.clear();
  searched_ = false;
  logger().info("GardenCreationV2: address selected → " + wizardPointText(hit.point));
  sampleSite();
  renderLocation();
  renderBoundary();
}

void GardenCreationV2Sheet::useGps() {
  if (locating_) return;
  locating_ = true;
  renderLocation();
  QPointer<GardenCreationV2Sheet> self(this);
  auto locate = services_.locate;
  spawnFn([self, locate]() -> Task<void> {
    std::optional<GeoPoint> position;
    try {
      position = co_await locate();
    } catch (const std::exception& error) {
      logger().info(std::string("getCurrentLocation failed → ") + error.what());
    }
    if (!self) co_return;
    self->locating_ = false;
    if (position) {
      self->answers_.pickedPoint = position->toLatLng();
      self->answers_.pickedLabel = grv::tr("tGARDEN_V2_LOCATION_FROM_GPS");
      self->hits_.clear();
      logger().info("GardenCreationV2: GPS location " + wizardPointText(position->toLatLng()));
      self->sampleSite();
      self->renderBoundary();
    } else {
      self->snack(qtr("tGARDEN_V2_GPS_FAILED"));
    }
    self->renderLocation();
  });
}

void GardenCreationV2Sheet::clearLocation() {
  answers_.pickedPoint.reset();
  answers_.pickedLabel.reset();
  hits_.clear();
  searched_ = false;
  addressField_->clear();
  renderLocation();
  renderBoundary();
}

void GardenCreationV2Sheet::onBoundarySaved(const Json& reported) {
  if (!answers_.setBoundary(reported)) return;
  logger().info("GardenCreationV2: boundary set → size=" + std::to_string(answers_.draft.size.value_or(0)) + " m²");
  sampleSite();
  renderBoundary();
}

void GardenCreationV2Sheet::openManualSizeDialog() {
  QPointer<GardenCreationV2Sheet> self(this);
  const std::int64_t current = answers_.draft.size.value_or(1000);
  auto field = std::make_shared<QPointer<QLineEdit>>();
  DialogSpec spec;
  spec.id = "garden.create.sizeDialog";
  spec.title = qtr("tGARDEN_V2_SIZE_MANUAL");
  spec.dismissAnswer = 0;
  spec.actions = {DialogAction{"garden.create.sizeDialog.cancel", qtr("cancel"), DialogAction::Style::text, 0},
                  DialogAction{"garden.create.sizeDialog.done", qtr("tGARDEN_V2_DONE"), DialogAction::Style::filled, 1}};
  spec.content = [field, current](QWidget* panel, QVBoxLayout* body) {
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(QString::number(current), panel);
    ui::setSemanticsLabel(edit, "garden.create.sizeDialog.field", qtr("tGARDEN_V2_SIZE_MANUAL_HINT"), false);
    edit->setPlaceholderText(qtr("tGARDEN_V2_SIZE_MANUAL_HINT"));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The shared decimal rule: digits and one decimal point, no sign.
    auto previous = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, previous](const QString& typed) {
      EditingValue before{previous->toStdU16String(), static_cast<int>(previous->size()), static_cast<int>(previous->size())};
      EditingValue after{typed.toStdU16String(), edit->cursorPosition(), edit->cursorPosition()};
      const EditingValue kept = DecimalTextInputFormatter().formatEditUpdate(before, after);
      const QString text = QString::fromStdU16String(kept.text);
      if (text != typed) {
        edit->setText(text);
        edit->setCursorPosition(std::max(0, kept.selectionExtent));
      }
      *previous = edit->text();
    });
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(QStringLiteral("m²"), panel));
    body->addLayout(row);
    edit->setFocus();
    *field = edit;
  };
  OpenDialog dialog = openDialog(this, spec);
  if (!dialog.panel) return;
  if (*field) {
    auto closeWith = dialog.close;
    QObject::connect(field->data(), &QLineEdit::returnPressed, field->data(), [closeWith] { closeWith(1); });
  }
  spawnFn([self, dialog, field]() -> Task<void> {
    const int answer = co_await dialog.answer();
    if (!self || answer != 1) co_return;
    const QString typed = *field ? (*field)->text() : QString();
    const std::optional<std::int64_t> size = parseIntFlexible(typed.toStdString());
    if (self->answers_.setManualSize(size)) {
      logger().info("GardenCreationV2: size set manually → " + std::to_string(*size) + " m²");
      self->renderBoundary();
    }
  });
}

void GardenCreationV2Sheet::sampleSite() {
  const auto point = answers_.nextSamplePoint();
  if (!point) return;
  sampling_ = true;
  QPointer<GardenCreationV2Sheet> self(this);
  auto sample = services_.sample;
  const LatLng at = *point;
  spawnFn([self, sample, at]() -> Task<void> {
    std::optional<GardenSiteSample> taken;
    try {
      taken = co_await sample(at);
    } catch (const std::exception& error) {
      logger().error(std::string("GardenCreationV2: site sampling failed → ") + error.what());
    }
    if (!self) co_return;
    self->sampling_ = false;
    if (taken) {
      self->answers_.applySample(std::move(*taken));
      logger().info(self->answers_.sampledLogLine());
    }
    self->renderResults();
  });
}

void GardenCreationV2Sheet::editAnswers(const std::function<void(GardenCreationAnswers&)>& change) {
  change(answers_);
  renderResults();
}

// ---- creating ----

void GardenCreationV2Sheet::createGarden() {
  if (creating_ || closed_) return;
  if (!services_.requireOnline(this, qtr("tNO_INTERNET_CONNECTION_GARDEN"))) return;
  const Garden record = answers_.buildRecord(grv::tr("tMYGARDEN"), scheduler_.now().toUtc());
  logger().info(GardenCreationAnswers::createLogLine(record));
  createdAt_ = scheduler_.now();
  wizardOwnsGate = true;
  creating_ = true;
  pendingGarden_ = record;
  createdGarden_.reset();
  showGate();
  timeout_.cancel();
  QPointer<GardenCreationV2Sheet> self(this);
  timeout_ = scheduler_.after(kCreationTimeout, [self] {
    if (!self || !self->creating_) return;
    logger().warning("GardenCreationV2: no answer after 25 s → closing the sheet");
    self->closeSheet();
  });
  if (services_.gardens) {
    services_.gardens->add(CreateGardenEvent{record});
  } else {
    logger().error("GardenCreationV2: no garden state holder to create the garden");
  }
}

void GardenCreationV2Sheet::showGate() {
  const Garden shown = createdGarden_ ? *createdGarden_ : pendingGarden_ ? *pendingGarden_ : answers_.draft;
  QPointer<GardenCreationV2Sheet> self(this);
  std::function<void()> enter;
  if (createdGarden_) enter = [self] {
    if (self) self->enterGarden();
  };
  if (!gate_) {
    gate_ = new GardenGateView(shown, !createdGarden_, enter, scheduler_, scenes_);
    scenes_->addWidget(gate_);
  } else {
    gate_->setGarden(shown, !createdGarden_, enter);
  }
  scenes_->setCurrentWidget(creating_ ? static_cast<QWidget*>(gate_) : scenes_->widget(0));
  placePanel();
}

void GardenCreationV2Sheet::onGardenState(const GardenState& state) {
  if (!creating_ || closed_) return;
  if (const auto* created = std::get_if<GardenCreatedSuccessfully>(&state)) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.now() - createdAt_).count();
    logger().info("GardenCreationV2: created → gate ready (loading " + std::to_string(waited) + "ms)");
    timeout_.cancel();
    createdGarden_ = created->garden;
    showGate();
  } else if (const auto* failed = std::get_if<GardenFailure>(&state)) {
    logger().info("GardenCreationV2: creation failed → " + failed->failure.debugLabel());
    timeout_.cancel();
    wizardOwnsGate = false;
    creating_ = false;
    pendingGarden_.reset();
    showGate();
    renderHeader();
  }
}

void GardenCreationV2Sheet::enterGarden() {
  if (!createdGarden_ || !createdGarden_->id) return;
  const std::int64_t id = *createdGarden_->id;
  logger().info("User walks into newly created garden: " + std::to_string(id));
  wizardOwnsGate = false;
  Router* router = services_.router;
  closeSheet();
  if (router) (void)router->push(GardenDetailRoute(id));
}

void GardenCreationV2Sheet::closeSheet() {
  if (closed_) return;
  closed_ = true;
  timeout_.cancel();
  wizardOwnsGate = false;
  if (onClosed_) {
    auto done = std::move(onClosed_);
    onClosed_ = nullptr;
    done();
  }
  if (auto* host = ui::OverlayHost::of(this); host && host->closeModal(this)) return;
  deleteLater();
}

}  // namespace grv
