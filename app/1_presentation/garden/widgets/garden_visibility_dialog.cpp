#include "app/1_presentation/garden/widgets/garden_visibility_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "app/1_presentation/garden/garden_creation_v2/wizard_tiles.h"
#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/utils/country_list.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "app/3_domain/core/text_util.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr int kVisibilityCancel = 0;
constexpr int kVisibilitySave = 1;
constexpr int kPublicDescriptionMax = 500;

struct VisibilityFormState : std::enable_shared_from_this<VisibilityFormState> {
  Garden garden;
  std::string level;
  std::optional<std::string> postalCode;
  std::string countryCode;
  bool showOwner = true;
  std::optional<std::string> description;
  std::vector<std::string> tags;
  bool lookingUp = false;

  QPointer<QWidget> panel;
  QLabel* explain = nullptr;
  QWidget* publicPart = nullptr;
  QLabel* place = nullptr;
  QLabel* flag = nullptr;
  QWidget* tagChips = nullptr;
  QLineEdit* tagField = nullptr;
  QScrollArea* scroll = nullptr;
  QWidget* scrollHint = nullptr;
  QVBoxLayout* tilesBox = nullptr;
  QPointer<QWidget> tiles;

  void build(QWidget* dialog, QVBoxLayout* body);
  QWidget* buildPublicPart(QWidget* parent);
  void showLevel();
  void showPlace();
  void showTags();
  void addTag();
  void updateScrollHint();
  Garden collect() const;
};

void VisibilityFormState::build(QWidget* dialog, QVBoxLayout* body) {
  const auto self = shared_from_this();
  panel = dialog;
  scroll = new QScrollArea(dialog);
  scroll->setObjectName("garden.visibility.scroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumHeight(420);
  auto* content = new QWidget;
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(12, 16, 12, 0);
  rows->setSpacing(12);

  auto* hint = new QLabel(qtr("tGARDEN_VISIBILITY_HINT"), content);
  hint->setWordWrap(true);
  rows->addWidget(hint);
  explain = new QLabel(content);
  explain->setWordWrap(true);
  explain->setStyleSheet("background: rgba(46,125,50,0.35); border-radius: 12px; padding: 10px;");
  explain->setObjectName("garden.visibility.explain");
  rows->addWidget(explain);

  auto* tilesHolder = new QWidget(content);
  tilesBox = new QVBoxLayout(tilesHolder);
  tilesBox->setContentsMargins(0, 0, 0, 0);
  rows->addWidget(tilesHolder);
  publicPart = buildPublicPart(content);
  rows->addWidget(publicPart);
  rows->addSpacing(24);
  rows->addStretch(1);
  scroll->setWidget(content);
  body->addWidget(scroll, 1);

  // The scroll hint lies over the bottom of the list and lets clicks through.
  auto* band = new QLabel(QString::fromUtf8("⌄ ") + qtr("tSCROLL_FOR_MORE"), scroll);
  band->setObjectName("garden.visibility.scrollHint");
  band->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  band->setAttribute(Qt::WA_TransparentForMouseEvents);
  band->setProperty("textRole", "bodySmall");
  band->setStyleSheet(
      "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 transparent, stop:1 palette(window)); color: palette(highlight);");
  band->hide();
  scrollHint = band;
  QScrollBar* bar = scroll->verticalScrollBar();
  QObject::connect(bar, &QScrollBar::valueChanged, band, [this, self] { updateScrollHint(); });
  QObject::connect(bar, &QScrollBar::rangeChanged, band, [this, self] { updateScrollHint(); });
  showLevel();
  showPlace();
  showTags();
}

QWidget* VisibilityFormState::buildPublicPart(QWidget* parent) {
  const auto self = shared_from_this();
  auto* part = new QWidget(parent);
  part->setObjectName("garden.visibility.public");
  auto* layout = new QVBoxLayout(part);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);

  auto* placeBox = new QFrame(part);
  placeBox->setStyleSheet("QFrame { background: rgba(200,200,200,0.4); border-radius: 12px; }");
  auto* placeLayout = new QHBoxLayout(placeBox);
  placeLayout->addWidget(new QLabel(QString::fromUtf8("📍"), placeBox));
  auto* placeTexts = new QVBoxLayout;
  auto* placeCaption = new QLabel(qtr("tGARDEN_V2_PLACE_AUTO"), placeBox);
  placeCaption->setProperty("textRole", "bodySmall");
  placeTexts->addWidget(placeCaption);
  place = new QLabel(placeBox);
  place->setStyleSheet("font-weight: bold;");
  place->setObjectName("garden.visibility.place");
  placeTexts->addWidget(place);
  placeLayout->addLayout(placeTexts, 1);
  flag = new QLabel(placeBox);
  flag->setObjectName("garden.visibility.flag");
  placeLayout->addWidget(flag);
  layout->addWidget(placeBox);

  auto* ownerHint = new QLabel(qtr("tSHOW_OWNER_HINT"), part);
  ownerHint->setWordWrap(true);
  layout->addWidget(ownerHint);
  auto* owner = new QCheckBox(qtr("tSHOW_OWNER"), part);
  owner->setChecked(showOwner);
  ui::setSemanticsLabel(owner, "garden.visibility.showOwner", qtr("tSHOW_OWNER"));
  QObject::connect(owner, &QCheckBox::toggled, owner, [this, self](bool on) { showOwner = on; });
  layout->addWidget(owner);

  auto* descriptionHint = new QLabel(qtr("tPUBLIC_DESCRIPTION_HINT"), part);
  descriptionHint->setWordWrap(true);
  layout->addWidget(descriptionHint);
  auto* text = new QPlainTextEdit(QString::fromStdString(description.value_or("")), part);
  text->setPlaceholderText(qtr("tPUBLIC_DESCRIPTION_HINT"));
  text->setFixedHeight(text->fontMetrics().lineSpacing() * 5 + 16);  // up to 5 visible lines
  ui::setSemanticsLabel(text, "garden.visibility.description", qtr("tPUBLIC_DESCRIPTION_HINT"), false);
  auto* counter = new QLabel(part);
  counter->setAlignment(Qt::AlignRight);
  counter->setObjectName("garden.visibility.descriptionCounter");
  auto clampText = [this, self, text, counter] {
    QString current = text->toPlainText();
    if (current.size() > kPublicDescriptionMax) {
      const QSignalBlocker quiet(text);
      const int cursor = std::min(text->textCursor().position(), kPublicDescriptionMax);
      current.truncate(kPublicDescriptionMax);
      text->setPlainText(current);
      QTextCursor at = text->textCursor();
      at.setPosition(cursor);
      text->setTextCursor(at);
    }
    description = current.toStdString();
    counter->setText(QString::number(current.size()) + "/" + QString::number(kPublicDescriptionMax));
  };
  QObject::connect(text, &QPlainTextEdit::textChanged, text, clampText);
  counter->setText(QString::number(text->toPlainText().size()) + "/" + QString::number(kPublicDescriptionMax));
  layout->addWidget(text);
  layout->addWidget(counter);

  auto* tagsHint = new QLabel(qtr("tTAGS_HINT"), part);
  tagsHint->setWordWrap(true);
  layout->addWidget(tagsHint);
  auto* tagsHeading = new QLabel(qtr("tADD_NEW_TAG"), part);
  tagsHeading->setProperty("textRole", "titleSmall");
  layout->addWidget(tagsHeading);
  auto* examples = new QLabel(qtr("tTAGS_EXAMPLES"), part);
  examples->setProperty("textRole", "bodySmall");
  examples->setWordWrap(true);
  examples->setStyleSheet("color: palette(mid);");
  layout->addWidget(examples);
  auto* tagRow = new QHBoxLayout;
  tagField = new QLineEdit(part);
  tagField->setPlaceholderText(qtr("tTAG_HINT"));
  ui::setSemanticsLabel(tagField, "garden.visibility.tagField", qtr("tINSERT_NEW_TAG"), false);
  auto* add = new QPushButton(QString::fromUtf8("➜"), part);
  add->setToolTip(qtr("tADD"));
  ui::setSemanticsLabel(add, "garden.visibility.addTag", qtr("tADD"));
  QObject::connect(add, &QPushButton::clicked, add, [this, self] { addTag(); });
  QObject::connect(tagField, &QLineEdit::returnPressed, tagField, [this, self] { addTag(); });
  auto* fieldLabel = new QLabel(qtr("tINSERT_NEW_TAG"), part);
  fieldLabel->setBuddy(tagField);
  layout->addWidget(fieldLabel);
  tagRow->addWidget(tagField, 1);
  tagRow->addWidget(add);
  layout->addLayout(tagRow);
  tagChips = new QWidget(part);
  tagChips->setObjectName("garden.visibility.tags");
  new QGridLayout(tagChips);
  layout->addWidget(tagChips);
  return part;
}

void VisibilityFormState::showLevel() {
  explain->setText(qtr("tGARDEN_VISIBILITY_EXPLAIN_" + text::upper(level)));
  // The tiles keep no choice of their own: they are built again with the current level. The old
  // grid may be the sender of the click being handled, so it goes on a later turn.
  if (tiles) {
    tiles->hide();
    tiles->deleteLater();
  }
  const auto self = shared_from_this();
  auto* grid = new GardenVisibilityTiles(gardenVisibilityLevels(), level, [this, self](const std::string& value) {
    level = value;
    showLevel();
    updateScrollHint();
  });
  tilesBox->addWidget(grid);
  tiles = grid;
  publicPart->setVisible(level != "private");
}

void VisibilityFormState::showPlace() {
  if (lookingUp) {
    place->setText(qtr("tGARDEN_V2_PLACE_LOADING"));
  } else {
    const std::string text = gardenPlaceText(postalCode, countryCode);
    place->setText(text.empty() ? qtr("tGARDEN_V2_PLACE_UNKNOWN") : QString::fromStdString(text));
  }
  const QString code = QString::fromStdString(countryCode).toUpper();
  flag->setText(code.size() == 2 ? flagEmoji(code.toStdString()) : QString());
  flag->setVisible(!flag->text().isEmpty());
}

void VisibilityFormState::showTags() {
  auto* grid = static_cast<QGridLayout*>(tagChips->layout());
  while (QLayoutItem* item = grid->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  grid->setSpacing(6);
  const auto self = shared_from_this();
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const QString tag = QString::fromStdString(tags[i]);
    auto* chip = new QPushButton(tag + QString::fromUtf8("  ✕"), tagChips);
    chip->setStyleSheet("QPushButton { border: 1px solid #BDBDBD; border-radius: 14px; padding: 4px 10px; }");
    ui::setSemanticsLabel(chip, "garden.visibility.tag." + QString::number(i), tag);
    QObject::connect(chip, &QPushButton::clicked, chip, [this, self, tag = tags[i]] {
      std::erase(tags, tag);
      showTags();
    });
    grid->addWidget(chip, static_cast<int>(i / 3), static_cast<int>(i % 3));
  }
}

void VisibilityFormState::addTag() {
  const std::string typed = text::trim(tagField->text().toStdString());
  if (typed.empty()) return;  // the field keeps its text
  tags = addGardenTag(std::move(tags), typed);
  tagField->clear();
  showTags();
}

void VisibilityFormState::updateScrollHint() {
  if (!scroll || !scrollHint) return;
  QScrollBar* bar = scroll->verticalScrollBar();
  const bool show = bar->maximum() - bar->value() > 12;
  scrollHint->setGeometry(0, scroll->height() - 46, scroll->width(), 46);
  if (scrollHint->isVisibleTo(scroll) != show) scrollHint->setVisible(show);
}

Garden VisibilityFormState::collect() const {
  GardenPatch patch;
  patch.publicVisibility = level;
  if (postalCode) patch.postalCode = postalCode;
  patch.countryCode = countryCode;
  patch.showOwner = showOwner;
  if (description) patch.publicDescription = description;
  patch.tags = tags;
  return garden.copyWith(patch);
}

}  // namespace

const std::vector<std::string>& gardenVisibilityLevels() { return GardenVisibilityTiles::values(); }

std::vector<std::string> addGardenTag(std::vector<std::string> tags, const std::string& typed) {
  const std::string tag = text::trim(typed);
  if (tag.empty() || std::find(tags.begin(), tags.end(), tag) != tags.end()) return tags;
  tags.push_back(tag);
  return tags;
}

std::string gardenPlaceText(const std::optional<std::string>& postalCode, const std::string& countryCode) {
  std::string out;
  if (postalCode && !postalCode->empty()) out = *postalCode;
  if (!countryCode.empty()) out += (out.empty() ? "" : " \xC2\xB7 ") + countryCode;
  return out;
}

Task<std::optional<Garden>> showGardenVisibilityDialog(QWidget* context, Garden garden) {
  GardenVisibilityDeps deps;
  co_return co_await showGardenVisibilityDialog(context, std::move(garden), std::move(deps));
}

Task<std::optional<Garden>> showGardenVisibilityDialog(QWidget* context, Garden garden, GardenVisibilityDeps deps) {
  if (!deps.reverse) deps.reverse = [](LatLng point) { return GardenAddressSearch::reverse(point); };
  auto form = std::make_shared<VisibilityFormState>();
  form->garden = garden;
  form->level = garden.publicVisibility;
  form->postalCode = garden.postalCode;
  form->countryCode = garden.countryCode;
  form->showOwner = garden.showOwner;
  form->description = garden.publicDescription;
  form->tags = garden.tags;

  DialogSpec spec;
  spec.id = "garden.visibility";
  spec.title = qtr("tGARDEN_VISIBILITY");
  spec.dismissAnswer = kVisibilityCancel;
  spec.actions = {{"garden.visibility.cancel", qtr("tCANCEL"), DialogAction::Style::text, kVisibilityCancel},
                  {"garden.visibility.save", qtr("tSAVE"), DialogAction::Style::filled, kVisibilitySave}};
  spec.content = [form](QWidget* panel, QVBoxLayout* body) { form->build(panel, body); };
  OpenDialog open = openDialog(context, std::move(spec));
  if (!open.panel) co_return std::nullopt;

  // The place at the garden's centre, looked up once per opening; an answer after the dialog
  // closed is dropped.
  if (const std::optional<LatLng> centre = garden.center()) {
    form->lookingUp = true;
    form->showPlace();
    auto reverse = deps.reverse;
    const LatLng point = *centre;
    spawnFn([form, reverse, point]() -> Task<void> {
      const ReverseAddress found = co_await reverse(point);
      if (!form->panel) co_return;
      form->lookingUp = false;
      if (found.postalCode) form->postalCode = found.postalCode;
      if (found.countryCode) form->countryCode = *found.countryCode;
      form->showPlace();
    });
  }
  form->updateScrollHint();
  const int answer = co_await open.answer();
  if (answer != kVisibilitySave) co_return std::nullopt;
  co_return form->collect();
}

}  // namespace grv
