#pragma once
// The sheet of the garden creation wizard (GardenCreationV2Page::open shows it). Its answers live
// here and die with it; nothing is stored before the garden is created. Work that waits (search,
// position, sampling, dialogs) holds the sheet only weakly: what arrives after it closed is
// dropped.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/1_presentation/garden/garden_creation_v2/garden_creation_answers.h"
#include "app/1_presentation/garden/garden_creation_v2/garden_creation_services.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/country_map_view.h"
#include "app/2_application/garden_bloc/garden_state.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace grv {

class GardenGateView;

class GardenCreationV2Sheet : public QWidget {
 public:
  static constexpr Duration kCreationTimeout = std::chrono::seconds(25);

  // `services` resolved; `onClosed` runs once when the sheet closes or is destroyed.
  GardenCreationV2Sheet(GardenCreationServices services, std::function<void()> onClosed, QWidget* parent = nullptr);
  ~GardenCreationV2Sheet() override;

  const GardenCreationAnswers& answers() const { return answers_; }
  int currentIndex() const { return currentIndex_; }
  bool firstGarden() const { return firstGarden_; }
  bool creating() const { return creating_; }
  bool sampling() const { return sampling_; }
  const std::vector<AddressHit>& hits() const { return hits_; }
  const CountryMapView& mapView() const { return mapView_; }
  const std::optional<Garden>& pendingGarden() const { return pendingGarden_; }
  const std::optional<Garden>& createdGarden() const { return createdGarden_; }
  // Where the boundary map starts: the picked point (zoom 17.5), else the country's view.
  LatLng boundaryMapCenter() const;
  double boundaryMapZoom() const;

  // ---- actions (the buttons call them) ----
  void next();
  void back();
  void skip();
  void goTo(int index);
  void searchAddress();
  void selectAddress(std::size_t hitIndex);
  void useGps();
  void clearLocation();
  // What the boundary map reports when the user saves a boundary: {"paths", "size"}.
  void onBoundarySaved(const Json& reported);
  void openManualSizeDialog();
  void sampleSite();
  void createGarden();
  void enterGarden();
  // The system back key: refused while creating; on the first step the exit warning, else back.
  void systemBack();
  // Closes the sheet (once).
  void closeSheet();

  // The editors of the site values step and the other answers.
  void editAnswers(const std::function<void(GardenCreationAnswers&)>& change);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildSteps();
  QWidget* stepPage(int index, QVBoxLayout*& column);
  void buildNameType(QVBoxLayout* column);
  void buildLocation(QVBoxLayout* column);
  void buildBoundary(QVBoxLayout* column);
  void buildLandscape(QVBoxLayout* column);
  void buildActive(QVBoxLayout* column);
  void renderAll();
  void renderHeader();
  void renderNameType();
  void renderLocation();
  void renderBoundary();
  void renderResults();
  void renderLandscape();
  void placePanel();
  void showExitWarning();
  void onGardenState(const GardenState& state);
  void showGate();
  void snack(const QString& text);

  GardenCreationServices services_;
  Scheduler& scheduler_;
  std::function<void()> onClosed_;
  GardenCreationAnswers answers_;
  CountryMapView mapView_;
  bool firstGarden_ = false;
  int currentIndex_ = 0;
  std::vector<AddressHit> hits_;
  bool searched_ = false;
  bool searching_ = false;
  bool locating_ = false;
  bool sampling_ = false;
  bool zoneOpen_ = false, soilOpen_ = false, fertilityOpen_ = false;
  bool creating_ = false;
  bool closed_ = false;
  std::optional<Garden> pendingGarden_;
  std::optional<Garden> createdGarden_;
  TimerHandle timeout_;
  DateTime createdAt_;
  Subscription gardenStates_;

  QFrame* panel_ = nullptr;
  QStackedWidget* scenes_ = nullptr;  // the steps, then the gate
  QStackedWidget* pages_ = nullptr;
  QLabel* title_ = nullptr;
  std::vector<QFrame*> pills_;
  QPushButton* backButton_ = nullptr;
  QPushButton* skipButton_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QLineEdit* nameField_ = nullptr;
  std::vector<std::pair<GardenType, QPushButton*>> typeChips_;
  QLineEdit* addressField_ = nullptr;
  QPushButton* gpsButton_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QWidget* searchPart_ = nullptr;
  QVBoxLayout* hitsColumn_ = nullptr;
  QLabel* noHits_ = nullptr;
  QWidget* pickedCard_ = nullptr;
  QLabel* pickedLabel_ = nullptr;
  QLabel* pickedCoordinates_ = nullptr;
  QLabel* mapPlaceholder_ = nullptr;
  QLabel* sizeLabel_ = nullptr;
  QVBoxLayout* resultsColumn_ = nullptr;
  QWidget* resultsContent_ = nullptr;
  QWidget* biomeGrid_ = nullptr;
  std::vector<std::pair<Ecosystem, QPushButton*>> biomeTiles_;
  GardenGateView* gate_ = nullptr;
};

// Biome tiles per row: 4 from an available width of 420, else 3.
int wizardBiomeColumns(double width);

}  // namespace grv
