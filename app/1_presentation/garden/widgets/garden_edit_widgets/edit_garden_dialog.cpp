#include "app/1_presentation/garden/widgets/garden_edit_widgets/edit_garden_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/garden/utils/biome_choices.h"
#include "app/1_presentation/garden/widgets/garden_edit_widgets/picture_tile.h"
#include "app/1_presentation/garden/widgets/garden_edit_widgets/soil_climate_controls.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/3_domain/services/decimal_input_rule.h"
#include "app/3_domain/services/parse_int_flexible.h"
#include "platform/async/task.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr int kEditGardenCancel = 0;
constexpr int kEditGardenSave = 1;
constexpr int kEditGardenBoundary = 2;
constexpr const char* kEditGardenOfflineKey = "tNO_INTERNET_CONNECTION_BY_EDIT";

QString gardenSizeText(std::int64_t size) {
  return qtr("tGARDEN_V2_YOUR_SIZE", {{"0", (translations().formatInteger(size) + QString::fromUtf8(" m²")).toStdString()}});
}

std::optional<Ecosystem> ecosystemOfCode(const std::string& code) {
  for (Ecosystem e : {Ecosystem::F, Ecosystem::S, Ecosystem::M, Ecosystem::O, Ecosystem::W, Ecosystem::E,
                      Ecosystem::U, Ecosystem::C, Ecosystem::K})
    if (toCode(e) == code) return e;
  return std::nullopt;
}

// The open dialog's working values and the controls that show them.
struct EditGardenFormState : std::enable_shared_from_this<EditGardenFormState> {
  Garden garden;
  EditGardenValues values;
  GardenDialogDeps deps;
  QLabel* sizeLabel = nullptr;
  std::function<bool(int)> close;

  void build(QWidget* panel, QVBoxLayout* body);
  QWidget* sizeSection(QWidget* parent);
  QWidget* biomePicker(QWidget* parent);
};

void EditGardenFormState::build(QWidget* panel, QVBoxLayout* body) {
  // Every callback keeps the form state alive: the panel may outlive the dialog's answer.
  const auto self = shared_from_this();
  auto* scroll = new QScrollArea(panel);
  scroll->setObjectName("garden.edit.scroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumHeight(420);
  auto* content = new QWidget;
  auto* rows = new QVBoxLayout(content);
  rows->setSpacing(14);

  auto* name = new QLineEdit(QString::fromStdString(values.name), content);
  name->setPlaceholderText(qtr("tNAME"));
  ui::setSemanticsLabel(name, "garden.edit.name", qtr("tNAME"), false);
  QObject::connect(name, &QLineEdit::textChanged, content, [this, self](const QString& text) { values.name = text.toStdString(); });
  auto* nameLabel = new QLabel(qtr("tNAME"), content);
  nameLabel->setBuddy(name);
  rows->addWidget(nameLabel);
  rows->addWidget(name);

  rows->addWidget(sizeSection(content));

  auto* typeLabel = new QLabel(qtr("tGARDEN_TYPE"), content);
  auto* type = new QComboBox(content);
  ui::setSemanticsLabel(type, "garden.edit.type", qtr("tGARDEN_TYPE"), false);
  typeLabel->setBuddy(type);
  for (GardenType t : kAllGardenTypes) type->addItem(qtr(gardenTypeLabelKey(t)), static_cast<int>(t));
  type->setCurrentIndex(static_cast<int>(std::find(std::begin(kAllGardenTypes), std::end(kAllGardenTypes), values.gardenType) -
                                         std::begin(kAllGardenTypes)));
  QObject::connect(type, &QComboBox::currentIndexChanged, content, [this, self](int index) {
    if (index >= 0 && index < static_cast<int>(std::size(kAllGardenTypes))) values.gardenType = kAllGardenTypes[index];
  });
  rows->addWidget(typeLabel);
  rows->addWidget(type);

  rows->addWidget(createHardinessGardenSlider(values.hardinessZone, [this, self](double zone) { values.hardinessZone = static_cast<int>(zone); }, content));
  rows->addWidget(createSoilTypeSelectorSingle(values.soilType, [this, self](SoilType t) { values.soilType = t; }, content));
  rows->addWidget(createSoilConditionSelectorMulti(
      values.soilConditions, [this, self](std::vector<SoilConditions> list) { values.soilConditions = std::move(list); }, content));
  rows->addWidget(createSoilFertilitySlider(values.soilFertility, [this, self](int level) { values.soilFertility = level; }, content));
  rows->addWidget(createPhValueSlider(values.phValue, [this, self](double ph) { values.phValue = ph; }, content));

  auto* biomeHeading = new QLabel(qtr("tBIOME"), content);
  biomeHeading->setProperty("textRole", "titleSmall");
  rows->addWidget(biomeHeading);
  rows->addWidget(biomePicker(content));

  auto* active = new QCheckBox(qtr("tACTIVE"), content);
  active->setChecked(values.isActive);
  ui::setSemanticsLabel(active, "garden.edit.active", qtr("tACTIVE"));
  QObject::connect(active, &QCheckBox::toggled, content, [this, self](bool on) { values.isActive = on; });
  auto* activeHint = new QLabel(qtr("tACTIVE_HINT"), content);
  activeHint->setProperty("textRole", "bodySmall");
  activeHint->setWordWrap(true);
  rows->addWidget(active);
  rows->addWidget(activeHint);
  rows->addStretch(1);

  scroll->setWidget(content);
  body->addWidget(scroll, 1);
}

QWidget* EditGardenFormState::sizeSection(QWidget* parent) {
  // Every callback keeps the form state alive: the panel may outlive the dialog's answer.
  const auto self = shared_from_this();
  auto* section = new QWidget(parent);
  auto* layout = new QVBoxLayout(section);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(qtr("tGARDEN_SIZE"), section);
  heading->setProperty("textRole", "titleSmall");
  layout->addWidget(heading);
  sizeLabel = new QLabel(QString::fromUtf8("📏 ") + gardenSizeText(values.size), section);
  ui::setSemanticsLabel(sizeLabel, "garden.edit.size", sizeLabel->text(), false);
  layout->addWidget(sizeLabel);
  if (garden.id) {  // only a stored garden has a boundary to edit
    const bool hasBoundary = !garden.geoLatLngPoints().empty();
    const QString label = qtr(hasBoundary ? "tGARDEN_EDIT_BOUNDARY" : "tGARDEN_DRAW_BOUNDARY");
    auto* boundary = new QPushButton(QString::fromUtf8("🗺 ") + label, section);
    boundary->setProperty("variant", "outlined");
    ui::setSemanticsLabel(boundary, "garden.edit.boundary", label);
    QObject::connect(boundary, &QPushButton::clicked, section, [this, self, boundary] {
      if (!gardenDialogOnline(boundary, deps, kEditGardenOfflineKey)) return;
      const Garden collected = values.collect(garden);
      if (deps.gardens) {
        GardenEvent event = EditGardenEvent{collected, false};
        deps.gardens->add(std::move(event));
      } else {
        logger().error("Garden edit: no garden state holder to store the edits before the map opens");
      }
      if (close) close(kEditGardenBoundary);
    });
    layout->addWidget(boundary, 0, Qt::AlignLeft);
  }
  auto* manual = new QPushButton(QString::fromUtf8("✎ ") + qtr("tGARDEN_V2_SIZE_MANUAL"), section);
  manual->setProperty("variant", "text");
  ui::setSemanticsLabel(manual, "garden.edit.sizeManual", qtr("tGARDEN_V2_SIZE_MANUAL"));
  QPointer<QLabel> label = sizeLabel;
  QObject::connect(manual, &QPushButton::clicked, section, [this, self, manual, label] {
    QPointer<QPushButton> from = manual;
    spawnFn([this, self, from, label]() -> Task<void> {
      if (!from) co_return;
      const std::optional<std::int64_t> size = co_await showManualSizeDialog(from, values.size);
      if (!size || !label) co_return;
      values.size = *size;
      label->setText(QString::fromUtf8("📏 ") + gardenSizeText(*size));
      ui::setSemanticsLabel(label, "garden.edit.size", label->text(), false);
    });
  });
  layout->addWidget(manual, 0, Qt::AlignLeft);
  return section;
}

QWidget* EditGardenFormState::biomePicker(QWidget* parent) {
  // Every callback keeps the form state alive: the panel may outlive the dialog's answer.
  const auto self = shared_from_this();
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName("garden.edit.biomes");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedHeight(120 + scroll->horizontalScrollBar()->sizeHint().height());
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* strip = new QWidget;
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (const BiomeData& biome : getAllBiomes()) {
    const std::optional<Ecosystem> code = ecosystemOfCode(biome.code);
    if (!code) continue;
    PictureTileStyle style;
    style.fill = QColor::fromRgba(biome.color);
    auto* tile = new PictureTile("garden.edit.biome." + QString::fromStdString(biome.code), qtr(biome.labelKey),
                                 biome.picture, style);
    auto isOn = [this, self, e = *code] {
      return std::find(values.landscapeType.begin(), values.landscapeType.end(), e) != values.landscapeType.end();
    };
    tile->setMarked(isOn());
    QObject::connect(tile, &QPushButton::clicked, tile, [this, self, tile, isOn, e = *code] {
      values.landscapeType = toggleBiome(std::move(values.landscapeType), e);
      tile->setMarked(isOn());
    });
    row->addWidget(tile);
  }
  row->addStretch(1);
  scroll->setWidget(strip);
  return scroll;
}

}  // namespace

EditGardenValues EditGardenValues::from(const Garden& garden) {
  EditGardenValues v;
  v.name = garden.name;
  v.size = garden.size.value_or(1000);
  v.gardenType = garden.gardenType;
  v.hardinessZone = static_cast<int>(std::clamp<std::int64_t>(garden.hardinessZone.value_or(7), -1000, 1000));
  v.soilType = garden.soilType;
  v.soilFertility = static_cast<int>(std::clamp<std::int64_t>(garden.soilFertility.value_or(5), -1000, 1000));
  v.soilConditions = garden.soilConditions;
  v.landscapeType = garden.landscapeType;
  v.isActive = garden.isActive.value_or(true);
  v.phValue = garden.phValue.value_or(6.0);
  return v;
}

Garden EditGardenValues::collect(const Garden& garden) const {
  GardenPatch patch;
  patch.name = name;
  patch.gardenType = gardenType;
  patch.hardinessZone = hardinessZone;
  patch.soilType = soilType;
  patch.soilFertility = soilFertility;
  patch.soilConditions = soilConditions;
  patch.landscapeType = landscapeType;
  patch.size = size;
  patch.isActive = isActive;
  patch.phValue = phValue;
  return garden.copyWith(patch);
}

std::vector<Ecosystem> toggleBiome(std::vector<Ecosystem> biomes, Ecosystem biome) {
  auto it = std::find(biomes.begin(), biomes.end(), biome);
  if (it != biomes.end()) biomes.erase(it);
  else biomes.push_back(biome);
  return biomes;
}

Task<std::optional<std::int64_t>> showManualSizeDialog(QWidget* context, std::int64_t current) {
  auto field = std::make_shared<QPointer<QLineEdit>>();
  DialogSpec spec;
  spec.id = "garden.size";
  spec.title = qtr("tGARDEN_V2_SIZE_MANUAL");
  spec.actions = {{"garden.size.cancel", qtr("tCANCEL"), DialogAction::Style::text, 0},
                  {"garden.size.done", qtr("tGARDEN_V2_DONE"), DialogAction::Style::filled, 1}};
  spec.content = [field, current](QWidget* panel, QVBoxLayout* body) {
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(QString::number(current), panel);
    edit->setPlaceholderText(qtr("tGARDEN_V2_SIZE_MANUAL_HINT"));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ui::setSemanticsLabel(edit, "garden.size.field", qtr("tGARDEN_V2_SIZE_MANUAL_HINT"), false);
    // Digits and one decimal separator, no sign: the shared decimal input rule on every edit.
    auto last = std::make_shared<EditingValue>();
    last->text = edit->text().toStdU16String();
    last->selectionBase = last->selectionExtent = static_cast<int>(last->text.size());
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, last](const QString& typed) {
      EditingValue next;
      next.text = typed.toStdU16String();
      next.selectionBase = next.selectionExtent = edit->cursorPosition();
      const EditingValue kept = DecimalTextInputFormatter().formatEditUpdate(*last, next);
      if (kept.text != next.text) {
        edit->setText(QString::fromStdU16String(kept.text));
        if (kept.selectionBase >= 0) edit->setCursorPosition(kept.selectionBase);
      }
      *last = kept;
    });
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(QString::fromUtf8("m²"), panel));
    body->addLayout(row);
    *field = edit;
    edit->setFocus();
  };
  OpenDialog open = openDialog(context, std::move(spec));
  if (*field) {
    // A size that is no whole number above 0 is refused with a message, and the dialog stays open.
    auto error = new QLabel(qtr("tGARDEN_SIZE_INVALID"), open.panel);
    error->setObjectName(QStringLiteral("garden.size.error"));
    error->setStyleSheet(QStringLiteral("color: %1;").arg(ui::currentTheme().colors.error.name()));
    error->setWordWrap(true);
    error->hide();
    if (auto* layout = (*field)->parentWidget() ? (*field)->parentWidget()->layout() : nullptr) layout->addWidget(error);
    auto close = open.close;
    auto confirm = [field, close, error = QPointer<QLabel>(error)] {
      const std::optional<std::int64_t> typed = *field ? parseIntFlexible((*field)->text().toStdString()) : std::nullopt;
      if (typed && *typed > 0) {
        close(1);
      } else if (error) {
        error->show();
      }
    };
    QObject::connect(field->data(), &QLineEdit::returnPressed, field->data(), confirm);
    if (QPushButton* done = open.takeOverButton("garden.size.done")) QObject::connect(done, &QPushButton::clicked, done, confirm);
  }
  const int answer = co_await open.answer();
  if (answer != 1 || !*field) co_return std::nullopt;
  const std::optional<std::int64_t> size = parseIntFlexible((*field)->text().toStdString());
  if (!size || *size <= 0) co_return std::nullopt;
  co_return size;
}

Task<std::optional<Garden>> showEditGardenDialog(QWidget* context, Garden garden) {
  GardenDialogDeps deps;
  co_return co_await showEditGardenDialog(context, std::move(garden), std::move(deps));
}

Task<std::optional<Garden>> showEditGardenDialog(QWidget* context, Garden garden, GardenDialogDeps depsIn) {
  auto form = std::make_shared<EditGardenFormState>();
  form->deps = resolveGardenDialogDeps(std::move(depsIn));
  if (!gardenDialogOnline(context, form->deps, kEditGardenOfflineKey)) co_return std::nullopt;
  form->garden = garden;
  form->values = EditGardenValues::from(garden);
  QPointer<QWidget> opener = context;

  DialogSpec spec;
  spec.id = "garden.edit";
  spec.title = qtr("tEDITGARDEN");
  spec.dismissAnswer = kEditGardenCancel;
  spec.actions = {{"garden.edit.cancel", qtr("tCANCEL"), DialogAction::Style::text, kEditGardenCancel},
                  {"garden.edit.save", qtr("tSAVE"), DialogAction::Style::filled, kEditGardenSave}};
  spec.content = [form](QWidget* panel, QVBoxLayout* body) { form->build(panel, body); };
  OpenDialog open = openDialog(context, std::move(spec));
  form->close = open.close;
  if (QPushButton* save = open.takeOverButton("garden.edit.save")) {
    auto close = open.close;
    QObject::connect(save, &QPushButton::clicked, save, [form, save, close] {
      // Offline the edits stay on screen: the user may save again once the connection is back.
      if (!gardenDialogOnline(save, form->deps, kEditGardenOfflineKey)) return;
      close(kEditGardenSave);
    });
  }
  const int answer = co_await open.answer();
  form->close = nullptr;
  if (answer != kEditGardenSave && answer != kEditGardenBoundary) co_return std::nullopt;
  Garden result = form->values.collect(form->garden);
  if (answer == kEditGardenBoundary && opener) {
    auto openMap = form->deps.openMap;
    spawnFn([opener, openMap, result]() -> Task<void> {
      if (opener && openMap) co_await openMap(opener.data(), result);
    });
  }
  co_return result;
}

}  // namespace grv
