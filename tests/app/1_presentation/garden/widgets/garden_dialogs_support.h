#pragma once
// The garden dialogs headless: the app bar's test world (embedded backend in memory, connectivity,
// a user, an overlay host) with a garden state holder over the fake garden store, the clock on
// the fake scheduler, and helpers that type, click and wait for a dialog's answer.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "app/2_application/garden_bloc/garden_bloc.h"
#include "platform/async/task.h"
#include "platform/i18n/translations.h"
#include "tests/app/1_presentation/widgets/app_bar_support.h"

namespace grv::gardendialogtest {

struct GardenDialogsSetup : appbartest::AppBarSetup {
  std::shared_ptr<GardenBloc> bloc;
  std::vector<GardenState> states;
  Subscription statesSub;

  GardenDialogsSetup() {
    time.install();
    translations() = Translations();
    user("member");
    online(true);
    GardenBlocServices services;
    services.users = users;
    services.locator = &locator;
    services.hasSession = [] { return true; };
    services.describeSession = [] { return std::string("test"); };
    services.translate = [](std::string_view key, const TranslationArgs&) { return std::string(key); };
    services.scheduler = &time;
    bloc = std::make_shared<GardenBloc>(gardens, std::make_shared<gardenbloctest::FilterPlants>(),
                                        std::make_shared<gardenbloctest::TaskNotes>(),
                                        std::make_shared<gardenbloctest::RecordingReminders>(), services);
    statesSub = bloc->stream().listen([this](const GardenState& s) { states.push_back(s); });
    overlay->show();
  }
  ~GardenDialogsSetup() {
    statesSub.cancel();
    bloc->close();
    settle();
    installScheduler(nullptr);
  }

  GardenDialogDeps dialogDeps() {
    GardenDialogDeps d;
    d.gardens = bloc;
    d.connectivity = connectivity;
    d.openMap = [this](QWidget*, Garden g) -> Task<void> {
      mapsOpened.push_back(std::move(g));
      co_return;
    };
    d.openWizard = [this](QWidget*) -> Task<void> {
      ++wizardsOpened;
      co_return;
    };
    return d;
  }
  std::vector<Garden> mapsOpened;
  int wizardsOpened = 0;

  void settle() {
    for (int i = 0; i < 10; ++i) {
      time.flush();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  QWidget* top() { return overlay->topModal(); }
  QString topId() { return top() ? top()->objectName() : QString(); }
  template <class W = QWidget>
  W* find(const char* id) {
    QWidget* panel = top();
    return panel ? panel->findChild<W*>(QString::fromUtf8(id)) : nullptr;
  }
  // Clicks a button of the top panel and lets the loop run.
  void click(const char* id) {
    auto* button = find<QPushButton>(id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
    settle();
  }
  // Types the text into a field key by key, as a user would.
  void type(const char* id, const QString& text) {
    auto* field = find<QLineEdit>(id);
    ASSERT_NE(field, nullptr) << id;
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
  }
  // The garden states' kinds seen, as names.
  std::vector<Garden> createdGardens() const {
    std::vector<Garden> out;
    for (const auto& s : states)
      if (const auto* created = std::get_if<GardenCreatedSuccessfully>(&s)) out.push_back(created->garden);
    return out;
  }
};

// Starts a dialog's task and keeps its answer.
template <class T>
struct Answer {
  bool done = false;
  T value{};
  void start(Task<T> task) {
    spawnFn([this, t = std::make_shared<Task<T>>(std::move(task))]() -> Task<void> {
      value = co_await std::move(*t);
      done = true;
    });
  }
};

}  // namespace grv::gardendialogtest
