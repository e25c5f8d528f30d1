#pragma once
// Shared pieces of the navigation tests: rail preferences in a temporary file, an app router
// shown in a window, the locator's BadgeCubit, the entries of a frame.
#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/1_presentation/core/navigation/rail_mode_controller.h"
#include "app/1_presentation/core/navigation/responsive_main_scaffold.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/badge/badge_cubit.h"
#include "app/core/user_preferences.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/prefs/preferences.h"

namespace grv::navtest {

// The English texts (labels and tooltips are compared as shown).
inline void loadEnglish() { ASSERT_TRUE(translations().loadFromAssets("en")); }

// UserPreferences over a preferences file (a fresh temporary one unless given), with the rail
// mode read anew; both are forgotten at the end.
struct RailPrefs {
  QTemporaryDir dir;
  std::shared_ptr<Preferences> store;
  explicit RailPrefs(std::string file = {}) {
    loadEnglish();
    if (file.empty()) file = dir.filePath("preferences.json").toStdString();
    store = std::make_shared<Preferences>(file);
    UserPreferences::instance().init(store);
    RailModeController::resetForTesting();
  }
  ~RailPrefs() {
    RailModeController::resetForTesting();
    UserPreferences::instance().resetForTesting();
    if (store) static_cast<void>(store->flush());
  }
};

// The app's router with a session, its page host filling a window of the given width.
struct RouterFixture {
  AppRouter router{[] { return true; }};
  QWidget window;
  explicit RouterFixture(int width = 1300) {
    router.setAnimationsEnabled(false);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.host());
    window.resize(width, 800);
    window.show();
  }
  ~RouterFixture() {
    // The host belongs to the window; the router must not outlive its pages' taps.
    router.host()->setParent(nullptr);
  }
  // The frame of the page on top (the home page wraps its frame with the app-bar actions).
  ResponsiveMainScaffold* topFrame() {
    QApplication::processEvents();
    QWidget* page = router.currentPage();
    if (auto* frame = dynamic_cast<ResponsiveMainScaffold*>(page)) return frame;
    for (auto* child : page ? page->findChildren<QWidget*>() : QList<QWidget*>()) {
      if (auto* frame = dynamic_cast<ResponsiveMainScaffold*>(child)) return frame;
    }
    return nullptr;
  }
};

// The locator's BadgeCubit (registered once for the test process), counts reset at the end.
struct RegisteredBadges {
  std::shared_ptr<BadgeCubit> cubit;
  RegisteredBadges() {
    if (!sl().isRegistered<BadgeCubit>()) sl().registerSingleton<BadgeCubit>(std::make_shared<BadgeCubit>(nullptr));
    cubit = sl().get<BadgeCubit>();
  }
  ~RegisteredBadges() { cubit->emit(BadgeState{}); }
};

// The entries of one group of a frame ("main", "section", "bottom", "gardenProfile"), in order.
inline std::vector<QAbstractButton*> itemsOf(QWidget* root, const QString& group) {
  std::vector<QAbstractButton*> items;
  for (auto* button : root->findChildren<QAbstractButton*>()) {
    if (button->property("navGroup").toString() == group && button->isVisibleTo(root)) items.push_back(button);
  }
  std::sort(items.begin(), items.end(), [](QAbstractButton* a, QAbstractButton* b) {
    return a->property("navIndex").toInt() < b->property("navIndex").toInt();
  });
  return items;
}

}  // namespace grv::navtest
