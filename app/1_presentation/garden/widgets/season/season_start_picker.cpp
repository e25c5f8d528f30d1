#include "app/1_presentation/garden/widgets/season/season_start_picker.h"

#include <QCalendarWidget>
#include <QColor>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <map>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "platform/log/logger.h"
#include "app/3_domain/services/season_phases.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

struct SeasonRowSpec {
  const char* key;
  int firstPhase;
};
constexpr std::array<SeasonRowSpec, 4> kSeasonRows = {{{"winter", 0}, {"spring", 1}, {"summer", 4}, {"autumn", 7}}};

int seasonCurrentYear() { return DateTime::now().year(); }

QDate seasonRowDate(int day) { return QDate(seasonCurrentYear(), 1, 1).addDays(std::clamp(day - 1, 0, 365)); }

QString seasonPhaseName(int phase) { return qtr(getSeasonPhaseKey(phase)); }

QString seasonRowText(const SeasonRowSpec& row, int day) {
  return seasonPhaseName(row.firstPhase) + ": " + translations().locale().toString(seasonRowDate(day), "MMM d") +
         QString::fromUtf8("  📅");
}

struct SeasonPickerState {
  std::map<std::string, int> days;
  std::map<std::string, QPointer<QPushButton>> rows;
};

// The date picker for one season: the chosen day number, none when cancelled.
Task<std::optional<int>> pickSeasonDay(QWidget* context, SeasonRowSpec row, int day) {
  const int year = seasonCurrentYear();
  auto calendar = std::make_shared<QPointer<QCalendarWidget>>();
  DialogSpec spec;
  spec.id = "garden.season.picker";
  spec.title = qtr("tPickDateFor") + " " + seasonPhaseName(row.firstPhase);
  spec.actions = {{"garden.season.picker.cancel", qtr("tCANCEL"), DialogAction::Style::text, 0},
                  {"garden.season.picker.ok", qtr("tOK"), DialogAction::Style::filled, 1}};
  spec.content = [calendar, year, day](QWidget* panel, QVBoxLayout* body) {
    auto* view = new QCalendarWidget(panel);
    view->setLocale(translations().locale());
    view->setMinimumDate(QDate(year, 1, 1));
    view->setMaximumDate(QDate(year, 12, 31));
    // A start day of 366 in a common year lies past the year: the picker opens on its last date.
    view->setSelectedDate(std::min(QDate(year, 1, 1).addDays(day - 1), QDate(year, 12, 31)));
    ui::setSemanticsLabel(view, "garden.season.picker.calendar", qtr("tPickDateFor"), false);
    body->addWidget(view);
    *calendar = view;
  };
  OpenDialog open = openDialog(context, std::move(spec));
  const int answer = co_await open.answer();
  if (answer != 1 || !*calendar) co_return std::nullopt;
  const int picked = (*calendar)->selectedDate().dayOfYear();
  co_return picked;
}

}  // namespace

QString seasonPhaseDateRangeLabel(const Garden& garden, int phase, std::optional<std::string> localeName) {
  const SeasonDayRange range = seasonPhaseDayRange(garden, phase);
  const QLocale locale = localeName ? QLocale(QString::fromStdString(*localeName)) : translations().locale();
  auto dateOf = [](int day) {
    const DateTime d = dateForDayOfYear(day);
    return QDate(d.year(), d.month(), d.day());
  };
  const QDate first = dateOf(range.start);
  const QDate last = dateOf(range.end == range.start ? range.end : range.end - 1);
  return locale.toString(first, "d. MMM") + QString::fromUtf8(" – ") + locale.toString(last, "d. MMM");
}

QWidget* createCurrentSeasonButton(Garden garden, QWidget* parent, GardenDialogDeps deps) {
  const int phase = getSeasonPhaseForGarden(garden);
  const QString label = qtr("tCURRENTSEASON") + ": " + seasonPhaseName(phase);
  auto* button = new QPushButton(label, parent);
  const QColor colour = QColor::fromRgba(getSeasonPhaseColor(phase));
  button->setStyleSheet("QPushButton { border: 2px solid " + colour.name() + "; border-radius: 16px; padding: 6px 14px; }");
  ui::setSemanticsLabel(button, "garden.season.current", label);
  auto resolved = std::make_shared<GardenDialogDeps>(resolveGardenDialogDeps(std::move(deps)));
  QObject::connect(button, &QPushButton::clicked, button, [button, garden, resolved] {
    QPointer<QPushButton> from = button;
    spawnFn([from, garden, resolved]() -> Task<void> {
      if (!from) co_return;
      const std::optional<Garden> picked = co_await showSeasonStartPickerDialog(from.data(), garden);
      if (!picked) co_return;
      if (!resolved->gardens) {
        logger().error("Season start picker: no garden state holder; the start days were not saved");
        co_return;
      }
      GardenEvent event = EditGardenEvent{*picked, false};
      resolved->gardens->add(std::move(event));
    });
  });
  return button;
}

Task<std::optional<Garden>> showSeasonStartPickerDialog(QWidget* context, Garden garden) {
  auto state = std::make_shared<SeasonPickerState>();
  const SeasonStartDays start = SeasonStartDays::of(garden);
  state->days = {{"winter", start.winter}, {"spring", start.spring}, {"summer", start.summer}, {"autumn", start.autumn}};

  DialogSpec spec;
  spec.id = "garden.season";
  spec.title = qtr("tSetSeasonStartDates");
  spec.dismissAnswer = 0;
  spec.actions = {{"garden.season.cancel", qtr("tCANCEL"), DialogAction::Style::text, 0},
                  {"garden.season.save", qtr("tSAVE"), DialogAction::Style::text, 1}};
  spec.content = [state](QWidget* panel, QVBoxLayout* body) {
    for (const SeasonRowSpec& row : kSeasonRows) {
      const QString text = seasonRowText(row, state->days[row.key]);
      auto* button = new QPushButton(text, panel);
      button->setProperty("variant", "text");
      ui::setSemanticsLabel(button, QString("garden.season.") + row.key, text);
      QObject::connect(button, &QPushButton::clicked, button, [state, row, button] {
        QPointer<QPushButton> from = button;
        spawnFn([state, row, from]() -> Task<void> {
          if (!from) co_return;
          const std::optional<int> picked = co_await pickSeasonDay(from.data(), row, state->days[row.key]);
          if (!picked) co_return;
          state->days[row.key] = *picked;
          if (QPushButton* shown = state->rows[row.key]) {
            const QString updated = seasonRowText(row, *picked);
            shown->setText(updated);
            ui::setSemanticsLabel(shown, QString("garden.season.") + row.key, updated);
          }
        });
      });
      state->rows[row.key] = button;
      body->addWidget(button);
    }
  };
  OpenDialog open = openDialog(context, std::move(spec));
  const int answer = co_await open.answer();
  if (answer != 1) co_return std::nullopt;
  GardenPatch patch;
  patch.winterStart0 = state->days["winter"];
  patch.springStart1 = state->days["spring"];
  patch.summerStart4 = state->days["summer"];
  patch.autumnStart7 = state->days["autumn"];
  co_return garden.copyWith(patch);
}

}  // namespace grv
