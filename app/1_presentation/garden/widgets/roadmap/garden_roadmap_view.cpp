#include "app/1_presentation/garden/widgets/roadmap/garden_roadmap_view.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/1_presentation/garden/widgets/roadmap/garden_quest_ui.h"
#include "app/1_presentation/garden/widgets/roadmap/roadmap_painting.h"
#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

QString roadmapQuestId(GardenQuest quest) { return QString::fromLatin1(gardenQuestId(quest).data(), static_cast<int>(gardenQuestId(quest).size())); }

// A thin bar with rounded ends filled to `value`.
class RoadmapProgressBar : public QWidget {
 public:
  RoadmapProgressBar(double value, QColor track, QColor fill, int height, QWidget* parent)
      : QWidget(parent), value_(std::clamp(value, 0.0, 1.0)), track_(track), fill_(fill) {
    setFixedHeight(height);
    setMinimumWidth(60);
    setProperty("value", value_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = std::min(6.0, height() / 2.0);
    p.setBrush(track_);
    p.drawRoundedRect(QRectF(rect()), r, r);
    if (value_ <= 0) return;
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(0, 0, std::max(height() * 1.0, width() * value_), height()), r, r);
  }

 private:
  double value_;
  QColor track_;
  QColor fill_;
};

// The header's level: the level above "/ total" in a ringed circle.
class RoadmapLevelCircle : public QWidget {
 public:
  RoadmapLevelCircle(int level, int total, QWidget* parent) : QWidget(parent), level_(level), total_(total) {
    setFixedSize(54, 54);
    ui::setSemanticsLabel(this, "garden.roadmap.level", QString::number(level) + " / " + QString::number(total), false);
    setProperty("level", level);
    setProperty("total", total);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ui::withOpacity(Qt::white, 0.15));
    p.setPen(QPen(roadmapAmber(), 2));
    p.drawEllipse(QRectF(1, 1, 52, 52));
    QFont big = p.font();
    big.setPixelSize(20);
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 6, 54, 26), Qt::AlignCenter, QString::number(level_));
    QFont small = p.font();
    small.setPixelSize(11);
    small.setBold(false);
    p.setFont(small);
    p.setPen(ui::withOpacity(Qt::white, 0.8));
    p.drawText(QRectF(0, 30, 54, 16), Qt::AlignCenter, "/ " + QString::number(total_));
  }

 private:
  int level_;
  int total_;
};

// The circle of a quest node with the line down to the next node.
class RoadmapQuestMarker : public QWidget {
 public:
  RoadmapQuestMarker(const GardenQuestUi& ui, bool done, bool locked, bool active, bool last, QWidget* parent)
      : QWidget(parent), ui_(ui), done_(done), locked_(locked), active_(active), last_(last) {
    setFixedWidth(40);
    setMinimumHeight(40);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& colors = ui::currentTheme().colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!last_) {
      p.setPen(QPen(done_ ? ui::withOpacity(ui_.accent, 0.5) : colors.outlineVariant, 2));
      p.drawLine(QPointF(20, 40), QPointF(20, height()));
    }
    const QColor border = done_ || active_ ? ui_.accent : ui::withOpacity(colors.onSurface, 0.25);
    p.setPen(QPen(border, 2));
    p.setBrush(done_ ? ui_.accent : colors.surface);
    p.drawEllipse(QRectF(1, 1, 38, 38));
    const QRectF icon(10, 10, 20, 20);
    const QColor iconColor = done_ ? QColor(Qt::white) : border;
    if (done_)
      paintRoadmapCheck(p, icon, iconColor);
    else if (locked_)
      paintRoadmapPadlock(p, icon, iconColor, false);
    else
      paintRoadmapGlyph(p, icon, iconColor, ui_.symbol);
  }

 private:
  GardenQuestUi ui_;
  bool done_, locked_, active_, last_;
};

// A small padlock beside the line of what a quest opens up.
class RoadmapPadlockIcon : public QWidget {
 public:
  RoadmapPadlockIcon(QColor color, bool open, QWidget* parent) : QWidget(parent), color_(color), open_(open) { setFixedSize(13, 13); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRoadmapPadlock(p, QRectF(rect()), color_, open_);
  }

 private:
  QColor color_;
  bool open_;
};

QLabel* roadmapLabel(const QString& text, QWidget* parent, const QString& css, bool wrap = true) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(wrap);
  label->setStyleSheet(css);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

QWidget* roadmapHeader(const GardenRoadmapState& state, std::optional<int> reward, QWidget* parent) {
  auto* header = new QFrame(parent);
  ui::setSemanticsId(header, "garden.roadmap.header", false);
  header->setStyleSheet(
      "QFrame#garden\\.roadmap\\.header { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2D5016, stop:1 #4E7D2C);"
      " border-top-left-radius: 20px; border-top-right-radius: 20px; }");
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(14);
  const int level = state.level();
  const int total = static_cast<int>(state.order.size());
  row->addWidget(new RoadmapLevelCircle(level, total, header), 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  column->addWidget(roadmapLabel(qtr("tGQUEST_ROADMAP_TITLE"), header, "color: white; font-weight: bold; font-size: 16px;"));
  column->addWidget(roadmapLabel(qtr("tGQUEST_ROADMAP_SUBTITLE"), header, "color: rgba(255, 255, 255, 217);"));
  column->addSpacing(10);
  auto* progress = new RoadmapProgressBar(state.overallFraction(), ui::withOpacity(Qt::white, 0.25), roadmapAmber(), 7, header);
  ui::setSemanticsId(progress, "garden.roadmap.progress", false);
  column->addWidget(progress);
  if (reward && level < total) {
    column->addSpacing(8);
    auto* hint = new QWidget(header);
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(4);
    hintRow->addWidget(roadmapLabel(QStringLiteral("\u2605"), hint, "color: #E8A020; font-size: 14px;", false));
    // g++ 12 at -O3 takes the checked optional's value for uninitialised inside the inlined text code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    const QString text = qtr("tGQUEST_REWARD_HINT", {{"quibets", std::to_string(*reward)}});
#pragma GCC diagnostic pop
    auto* label = roadmapLabel(text, hint, "color: rgba(255, 255, 255, 230);");
    ui::setSemanticsLabel(label, "garden.roadmap.reward-hint", text, false);
    hintRow->addWidget(label, 1);
    column->addWidget(hint);
  }
  row->addLayout(column, 1);
  return header;
}

// A quest's card: a button whose size follows the texts laid out inside it (a plain button sizes
// itself by its own text, which it has none of, and would squeeze the wrapped lines together).
class RoadmapQuestBox : public QPushButton {
 public:
  using QPushButton::QPushButton;
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
  QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint(); }
  bool hasHeightForWidth() const override { return layout() ? layout()->hasHeightForWidth() : QPushButton::hasHeightForWidth(); }
  int heightForWidth(int width) const override {
    return layout() ? layout()->totalHeightForWidth(width) : QPushButton::heightForWidth(width);
  }
};

QWidget* roadmapQuestNode(const GardenRoadmapState& state, GardenQuest quest, bool last, GardenType gardenType,
                          std::shared_ptr<GardenRoadmapViewCallbacks> callbacks, QWidget* parent) {
  const auto& colors = ui::currentTheme().colors;
  const GardenQuestUi& u = gardenQuestUi(quest);
  const bool done = state.done.contains(quest);
  const bool locked = gardenQuestLocked(state, quest);
  const bool active = state.nextQuest() == quest && !locked;
  const bool tappable = !done && !locked;

  auto* node = new QWidget(parent);
  auto* row = new QHBoxLayout(node);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(new RoadmapQuestMarker(u, done, locked, active, last, node));

  const QString title = qtr(u.titleKey);
  auto* box = new RoadmapQuestBox(node);
  box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  ui::setSemanticsLabel(box, "garden.roadmap.quest." + roadmapQuestId(quest), title);
  box->setProperty("done", done);
  box->setProperty("locked", locked);
  box->setProperty("active", active);
  box->setEnabled(tappable);
  box->setFlat(true);
  box->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  box->setStyleSheet(active ? QString("QPushButton { background: %1; border: 1px solid %2; border-radius: 12px; text-align: left; }")
                                  .arg(ui::cssColor(ui::withOpacity(u.accent, 0.08)), ui::cssColor(ui::withOpacity(u.accent, 0.4)))
                            : QString("QPushButton { background: transparent; border: none; border-radius: 12px; text-align: left; }"));
  auto* content = new QVBoxLayout(box);
  content->setContentsMargins(10, 8, 10, 8);
  content->setSpacing(2);
  const QString muted = ui::cssColor(colors.onSurfaceVariant);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(4);
  auto* titleLabel = roadmapLabel(title, box,
                                  QString("font-weight: 600; font-size: 14px; %1 %2")
                                      .arg(done || locked ? "color: " + muted + ";" : QString(),
                                           done ? "text-decoration: line-through;" : ""));
  ui::setSemanticsLabel(titleLabel, "garden.roadmap.quest." + roadmapQuestId(quest) + ".title", titleLabel->text(), false);
  titleRow->addWidget(titleLabel, 1);
  if (tappable)
    titleRow->addWidget(roadmapLabel(QStringLiteral("\u203A"), box, "font-size: 22px; color: " + ui::cssColor(u.accent) + ";", false));
  content->addLayout(titleRow);
  if (!done) {
    TranslationArgs args;
    if (quest == GardenQuest::realityCheck) args["type"] = gardenTypeDativeYour(gardenType);
    auto* description = roadmapLabel(qtr(u.descriptionKey, args), box, "font-size: 12px; color: " + muted + ";");
    ui::setSemanticsLabel(description, "garden.roadmap.quest." + roadmapQuestId(quest) + ".description", description->text(), false);
    content->addWidget(description);
    auto* lockRow = new QHBoxLayout;
    lockRow->setSpacing(4);
    const QColor lockColor = locked ? colors.onSurfaceVariant : u.accent;
    lockRow->addWidget(new RoadmapPadlockIcon(lockColor, !locked, box));
    auto* lockText = roadmapLabel(qtr(locked ? "tGQUEST_LOCKED_HINT" : u.rewardKey), box,
                                  "font-size: 11px; font-weight: 500; color: " + ui::cssColor(lockColor) + ";");
    ui::setSemanticsLabel(lockText, "garden.roadmap.quest." + roadmapQuestId(quest) + ".unlock", lockText->text(), false);
    lockRow->addWidget(lockText, 1);
    content->addLayout(lockRow);
  }
  QObject::connect(box, &QPushButton::clicked, box, [callbacks, quest] {
    if (callbacks->onQuestTap) callbacks->onQuestTap(quest);
  });
  auto* boxColumn = new QVBoxLayout;
  boxColumn->setContentsMargins(0, 2, 0, 14);
  boxColumn->addWidget(box);
  row->addLayout(boxColumn, 1);
  return node;
}

QWidget* roadmapFinishedCard(const GardenRoadmapState& state, int reward, std::shared_ptr<GardenRoadmapViewCallbacks> callbacks,
                             QWidget* parent) {
  const auto& colors = ui::currentTheme().colors;
  auto* card = new QWidget(parent);
  ui::setSemanticsId(card, "garden.roadmap.finished", false);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(roadmapLabel(qtr("tGQUEST_ALL_DONE_TITLE"), card,
                                 "font-size: 18px; font-weight: bold; color: " + ui::cssColor(colors.primary) + ";"));
  column->addSpacing(6);
  column->addWidget(roadmapLabel(qtr("tGQUEST_ALL_DONE_BODY"), card, "color: " + ui::cssColor(colors.onSurfaceVariant) + ";"));
  if (state.rewardClaimed) {
    column->addSpacing(10);
    auto* line = new QWidget(card);
    auto* lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(0, 0, 0, 0);
    lineRow->setSpacing(6);
    lineRow->addWidget(roadmapLabel(QStringLiteral("\u2605"), line, "color: #E8A020; font-size: 20px;", false));
    const QString text = qtr("tGQUEST_REWARD_GRANTED", {{"quibets", std::to_string(reward)}});
    auto* granted = roadmapLabel(text, line, "");
    ui::setSemanticsLabel(granted, "garden.roadmap.reward-granted", text, false);
    lineRow->addWidget(granted, 1);
    column->addWidget(line);
  }
  column->addSpacing(14);
  const QString videosText = qtr("tGQUEST_ALL_DONE_VIDEOS");
  auto* videos = new QPushButton(QStringLiteral("\u25B6  ") + videosText, card);
  videos->setProperty("variant", "outlined");
  ui::setSemanticsLabel(videos, "garden.roadmap.videos", videosText);
  column->addWidget(videos);
  column->addSpacing(8);
  const QString finishText = qtr("tGQUEST_ALL_DONE_CONFIRM");
  auto* finish = new QPushButton(finishText, card);
  ui::setSemanticsLabel(finish, "garden.roadmap.finish", finishText);
  column->addWidget(finish);
  QObject::connect(videos, &QPushButton::clicked, videos, [callbacks] {
    if (callbacks->onLearnMore) callbacks->onLearnMore();
  });
  QObject::connect(finish, &QPushButton::clicked, finish, [callbacks] {
    if (callbacks->onRetire) callbacks->onRetire();
  });
  return card;
}

// The level badge of the page header: an amber disc with a progress ring, an arrow (or a check
// once all are done) and the level.
class RoadmapLevelBadgeButton : public QAbstractButton {
 public:
  RoadmapLevelBadgeButton(const GardenRoadmapState& state, QWidget* parent)
      : QAbstractButton(parent), level_(state.level()), fraction_(state.overallFraction()), allDone_(state.allDone()) {
    setFixedSize(48, 48);
    const int total = static_cast<int>(state.order.size());
    const QString tip = qtr("tGQUEST_LEVEL_BADGE_TOOLTIP", {{"level", std::to_string(level_)}, {"total", std::to_string(total)}});
    setToolTip(tip);
    ui::setSemanticsLabel(this, "garden.level-badge", tip);
    setProperty("level", level_);
    setProperty("total", total);
    setProperty("allDone", allDone_);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(3, 5, 42, 42));  // the disc's shadow
    p.setBrush(roadmapAmber());
    p.drawEllipse(QRectF(3, 3, 42, 42));
    const QRectF ring(2.5, 2.5, 43, 43);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ui::withOpacity(Qt::white, 0.35), 3));
    p.drawEllipse(ring);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, 90 * 16, -static_cast<int>(std::clamp(fraction_, 0.0, 1.0) * 360 * 16));
    const QRectF icon(18.5, 9, 11, 11);
    if (allDone_)
      paintRoadmapCheck(p, icon, Qt::white);
    else
      paintRoadmapGlyph(p, icon, Qt::white, QStringLiteral("\u2191"));
    QFont font = p.font();
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 19, 48, 20), Qt::AlignCenter, QString::number(level_));
  }

 private:
  int level_;
  double fraction_;
  bool allDone_;
};

}  // namespace

bool gardenQuestLocked(const GardenRoadmapState& state, GardenQuest quest) {
  if (quest == GardenQuest::vision || quest == GardenQuest::realityCheck) return false;
  const auto at = std::find(state.order.begin(), state.order.end(), quest);
  if (at == state.order.end()) return true;
  return !std::all_of(state.order.begin(), at, [&state](GardenQuest q) { return state.done.contains(q); });
}

QWidget* createGardenRoadmapView(const GardenRoadmapState& state, GardenType gardenType, GardenRoadmapViewCallbacks callbacks,
                                 int rewardAmount, bool singleGarden, QWidget* parent) {
  const auto& colors = ui::currentTheme().colors;
  auto shared = std::make_shared<GardenRoadmapViewCallbacks>(std::move(callbacks));
  auto* card = new QFrame(parent);
  ui::setSemanticsId(card, "garden.roadmap", false);
  card->setStyleSheet(QString("QFrame#garden\\.roadmap { background: %1; border: 1px solid %2; border-radius: 20px; }")
                          .arg(ui::cssColor(colors.surface), ui::cssColor(ui::withOpacity(colors.outlineVariant, 0.5))));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const std::optional<int> reward = singleGarden && !state.skipped ? std::optional<int>(rewardAmount) : std::nullopt;
  column->addWidget(roadmapHeader(state, reward, card));

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 14, 16, 16);
  body->setSpacing(0);
  for (std::size_t i = 0; i < state.order.size(); ++i)
    body->addWidget(roadmapQuestNode(state, state.order[i], i + 1 == state.order.size(), gardenType, shared, card));
  const int total = static_cast<int>(state.order.size());
  if (state.level() < total) {
    const QString text = qtr("tGQUEST_SKIP_LINK");
    auto* skip = new QPushButton(text, card);
    skip->setFlat(true);
    skip->setProperty("variant", "text");
    skip->setStyleSheet("QPushButton { text-decoration: underline; font-size: 12px; color: " + ui::cssColor(colors.onSurfaceVariant) +
                        "; border: none; background: transparent; }");
    ui::setSemanticsLabel(skip, "roadmap.skipLink", text);
    QObject::connect(skip, &QPushButton::clicked, skip, [shared] {
      if (shared->onSkip) shared->onSkip();
    });
    body->addWidget(skip, 0, Qt::AlignHCenter);
  } else {
    body->addWidget(roadmapFinishedCard(state, rewardAmount, shared, card));
  }
  column->addLayout(body);
  return card;
}

QWidget* createGardenLevelBadge(const GardenRoadmapState& state, std::function<void()> onTap, QWidget* parent) {
  auto* badge = new RoadmapLevelBadgeButton(state, parent);
  QObject::connect(badge, &QAbstractButton::clicked, badge, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
  return badge;
}

}  // namespace grv
