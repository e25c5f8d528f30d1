#include "app/1_presentation/garden/widgets/garden_planning_step_guide_widget.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "app/1_presentation/core/images/safe_image.h"
#include "app/1_presentation/garden/widgets/roadmap/roadmap_painting.h"
#include "app/core/app_preferences.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

struct GuideStepDef {
  const char* id;
  const char* titleKey;
  const char* descriptionKey;
  const char* actionKey;  // empty: no button
  const char* picture;    // empty: none
};

constexpr std::array<GuideStepDef, 12> kGuideSteps = {{
    {"intro", "guide_intro_title", "guide_intro_text", "guide_action_intro", ""},
    {"vision", "guide_vision_title", "guide_vision_desc", "guide_action_vision", "assets/photos/dd-circle.jpg"},
    {"realitycheck", "guide_realcheck_title", "guide_realcheck_desc", "", "assets/photos/gv1-look1.jpg"},
    {"mapping", "guide_zones_title", "guide_zones_desc", "guide_action_zones", ""},
    {"mapping", "guide_structures_title", "guide_structures_desc", "guide_action_structures", ""},
    {"existing", "guide_existing_title", "guide_existing_desc", "guide_action_existing", ""},
    {"planning", "guide_planning_title", "guide_planning_desc", "guide_action_planning", ""},
    {"blooming", "guide_bloom_title", "guide_bloom_desc", "guide_action_bloom", ""},
    {"mapping", "guide_map_title", "guide_map_desc", "guide_action_map", ""},
    {"feedback", "guide_feedback_title", "guide_feedback_desc", "guide_action_feedback", ""},
    {"implementation", "guide_implementation_title", "guide_implementation_desc", "guide_action_implementation", ""},
    {"documentation", "guide_documentation_title", "guide_documentation_desc", "guide_action_documentation", ""},
}};

constexpr const char* kGuideFallbackPicture = "assets/logos/Grovanthel_logo-solo2.png";
constexpr Duration kGuideCelebration = std::chrono::milliseconds(600);
constexpr Duration kGuideCelebrationGrow = std::chrono::milliseconds(500);
constexpr Duration kGuideFrame = std::chrono::milliseconds(16);
const QColor kGuideGreen(0xFF388E3C);  // green 700
const QColor kGuideGrey(0xFFE0E0E0);   // grey 300

struct GuideStep {
  std::string id;
  QString title;
  QString description;
  QString action;
  std::string picture;
  bool done = false;
};

std::string guideStepKey(const std::string& id) { return "step_" + id; }

// The elastic-out curve of the celebration's growth.
double guideElasticOut(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr double period = 0.4;
  return std::pow(2.0, -10.0 * t) * std::sin((t - period / 4.0) * (2.0 * std::numbers::pi) / period) + 1.0;
}

class GuideProgress : public QWidget {
 public:
  explicit GuideProgress(QWidget* parent) : QWidget(parent) {
    setFixedHeight(8);
    ui::setSemanticsId(this, "planning-guide.progress", false);
  }
  void setValue(double value) {
    value_ = std::clamp(value, 0.0, 1.0);
    setProperty("value", value_);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kGuideGrey);
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    if (value_ <= 0) return;
    p.setBrush(kGuideGreen);
    p.drawRoundedRect(QRectF(0, 0, std::max(8.0, width() * value_), height()), 4, 4);
  }

 private:
  double value_ = 0;
};

class GuideCelebration : public QWidget {
 public:
  explicit GuideCelebration(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setSemanticsId(this, "planning-guide.celebration", false);
    hide();
  }
  void setScale(double scale) {
    scale_ = scale;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = std::min(width(), height()) * 0.35 * std::max(0.0, scale_);
    if (d <= 0) return;
    const QRectF disc(width() / 2.0 - d / 2.0, height() / 2.0 - d / 2.0, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::withOpacity(kGuideGreen, 0.4));
    p.drawEllipse(disc);
    paintRoadmapCheck(p, disc.adjusted(d * 0.22, d * 0.22, -d * 0.22, -d * 0.22), Qt::white);
  }

 private:
  double scale_ = 0;
};

class PlanningStepGuideView : public QWidget {
 public:
  PlanningStepGuideView(std::function<Task<void>(std::string)> onStep, QWidget* parent)
      : QWidget(parent), onStep_(std::make_shared<std::function<Task<void>(std::string)>>(std::move(onStep))) {
    ui::setSemanticsId(this, "planning-guide", false);
    for (const GuideStepDef& def : kGuideSteps) {
      GuideStep step;
      step.id = def.id;
      step.title = qtr(def.titleKey);
      step.description = qtr(def.descriptionKey);
      step.action = *def.actionKey ? qtr(def.actionKey) : QString();
      step.picture = def.picture;
      steps_.push_back(std::move(step));
    }
    build();
    for (GuideStep& step : steps_) step.done = appPreferences()->getBool(guideStepKey(step.id)).value_or(false);
    render();
  }
  ~PlanningStepGuideView() override {
    celebration_.cancel();
    growth_.cancel();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    const int height = std::clamp(static_cast<int>(700 - 0.4 * event->size().width()), 320, 530);
    if (this->height() != height) setFixedHeight(height);
    place();
  }

 private:
  void build() {
    const auto& colors = ui::currentTheme().colors;
    card_ = new QFrame(this);
    ui::setSemanticsId(card_, "planning-guide.card", false);
    card_->setStyleSheet(QString("QFrame#planning-guide\\.card { background: %1; border-radius: 24px; }").arg(ui::cssColor(colors.surface)));
    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(card_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(40, 20, 40, 20);
    column->setSpacing(10);
    auto* title = new QLabel(qtr("guide_step_title"), content);
    title->setStyleSheet("font-size: 20px; font-weight: bold;");
    title->setWordWrap(true);
    column->addWidget(title);
    auto* subtitle = new QLabel(qtr("guide_step_subtitle"), content);
    subtitle->setStyleSheet("color: grey;");
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    progress_ = new GuideProgress(content);
    column->addWidget(progress_);
    auto* stepRow = new QHBoxLayout;
    check_ = new QCheckBox(content);
    stepRow->addWidget(check_, 0, Qt::AlignTop);
    stepTitle_ = new QLabel(content);
    ui::setSemanticsLabel(stepTitle_, "planning-guide.step-title", stepTitle_->text(), false);
    stepTitle_->setWordWrap(true);
    stepTitle_->setStyleSheet("font-size: 16px; font-weight: 600;");
    stepRow->addWidget(stepTitle_, 1);
    column->addLayout(stepRow);
    description_ = new QLabel(content);
    ui::setSemanticsLabel(description_, "planning-guide.description", description_->text(), false);
    description_->setWordWrap(true);
    column->addWidget(description_);
    pictureSlot_ = new QVBoxLayout;
    pictureSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(pictureSlot_);
    action_ = new QPushButton(content);
    column->addWidget(action_);
    column->addStretch(1);
    scroll->setWidget(content);
    cardLayout->addWidget(scroll);

    previous_ = roundButton("planning-guide.previous", QStringLiteral("\u2039"), qtr("tBACK"));
    next_ = roundButton("planning-guide.next", QStringLiteral("\u203A"), qtr("tNEXT"));
    celebrationView_ = new GuideCelebration(this);

    QObject::connect(previous_, &QToolButton::clicked, this, [this] { goTo(index_ - 1); });
    QObject::connect(next_, &QToolButton::clicked, this, [this] { goTo(index_ + 1); });
    QObject::connect(check_, &QCheckBox::clicked, this, [this](bool checked) { toggle(checked); });
    QObject::connect(action_, &QPushButton::clicked, this, [this] {
      const std::string id = steps_[static_cast<std::size_t>(index_)].id;
      auto onStep = onStep_;
      if (!*onStep) return;
      spawnFn([onStep, id]() -> Task<void> { co_await (*onStep)(id); });
    });
  }
  QToolButton* roundButton(const char* id, const QString& glyph, const QString& label) {
    auto* b = new QToolButton(this);
    b->setText(glyph);
    b->setFixedSize(36, 36);
    b->setStyleSheet(QString("QToolButton { background: %1; color: white; border-radius: 18px; font-size: 22px; border: none; }")
                         .arg(ui::cssColor(kGuideGreen)));
    ui::setSemanticsLabel(b, id, label);
    return b;
  }
  void place() {
    card_->setGeometry(24, 0, std::max(0, width() - 48), height());
    const int y = height() - static_cast<int>(height() * 0.35) - previous_->height() / 2;
    previous_->move(4, y);
    next_->move(width() - next_->width() - 4, y);
    celebrationView_->setGeometry(rect());
    previous_->raise();
    next_->raise();
    celebrationView_->raise();
  }
  void goTo(int index) {
    if (index < 0 || index >= static_cast<int>(steps_.size())) return;
    index_ = index;
    render();
  }
  void toggle(bool checked) {
    GuideStep& step = steps_[static_cast<std::size_t>(index_)];
    step.done = checked;
    const auto stored = appPreferences()->setBool(guideStepKey(step.id), checked);
    if (!stored) logger().error("The planning step could not be stored: " + stored.error().message);
    logger().info("Step toggled: " + step.id + " = " + (checked ? "true" : "false"));
    if (!checked) return render();
    render();
    celebrate();
  }
  void celebrate() {
    celebration_.cancel();
    growth_.cancel();
    setProperty("celebrating", true);
    celebrationView_->setScale(0);
    celebrationView_->show();
    celebrationView_->raise();
    Scheduler& clock = scheduler();
    const DateTime started = clock.now();
    growth_ = clock.every(kGuideFrame, [this, &clock, started] {
      const double t = std::clamp(std::chrono::duration<double>(clock.now() - started).count() /
                                      std::chrono::duration<double>(kGuideCelebrationGrow).count(),
                                  0.0, 1.0);
      celebrationView_->setScale(1.5 * guideElasticOut(t));
      if (t >= 1.0) growth_.cancel();
    });
    celebration_ = clock.after(kGuideCelebration, [this] {
      growth_.cancel();
      setProperty("celebrating", false);
      celebrationView_->hide();
      if (index_ < static_cast<int>(steps_.size()) - 1) ++index_;
      render();
    });
  }
  void render() {
    const GuideStep& step = steps_[static_cast<std::size_t>(index_)];
    setProperty("index", index_);
    const auto done = std::count_if(steps_.begin(), steps_.end(), [](const GuideStep& s) { return s.done; });
    progress_->setValue(static_cast<double>(done) / static_cast<double>(steps_.size()));
    check_->setChecked(step.done);
    ui::setSemanticsLabel(check_, "planning-guide.check", step.title);
    stepTitle_->setText(step.title);
    stepTitle_->setAccessibleName(step.title);
    description_->setText(step.description);
    description_->setAccessibleName(step.description);
    if (picture_) {
      picture_->hide();
      picture_->deleteLater();
      picture_ = nullptr;
    }
    if (!step.picture.empty()) {
      SafeImageOptions options;
      options.fallbackPath = kGuideFallbackPicture;
      options.height = 150;
      picture_ = safeAssetImage(step.picture, options, card_);
      ui::setSemanticsId(picture_, "planning-guide.picture", false);
      picture_->setMinimumWidth(100);
      pictureSlot_->addWidget(picture_);
    }
    action_->setVisible(!step.action.isEmpty());
    action_->setText(step.action);
    ui::setSemanticsLabel(action_, "planning-guide.action", step.action);
    previous_->setVisible(index_ >= 1);
    next_->setVisible(index_ < static_cast<int>(steps_.size()) - 1);
  }

  std::shared_ptr<std::function<Task<void>(std::string)>> onStep_;
  std::vector<GuideStep> steps_;
  int index_ = 0;
  QFrame* card_ = nullptr;
  GuideProgress* progress_ = nullptr;
  QCheckBox* check_ = nullptr;
  QLabel* stepTitle_ = nullptr;
  QLabel* description_ = nullptr;
  QVBoxLayout* pictureSlot_ = nullptr;
  QWidget* picture_ = nullptr;
  QPushButton* action_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  GuideCelebration* celebrationView_ = nullptr;
  TimerHandle celebration_;
  TimerHandle growth_;
};

}  // namespace

QWidget* createGardenPlanningStepGuideWidget(std::function<Task<void>(std::string stepId)> onStep, QWidget* parent) {
  return new PlanningStepGuideView(std::move(onStep), parent);
}

}  // namespace grv
