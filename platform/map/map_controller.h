#pragma once
// MapController: the camera of one MapView, to read and to move from code.
//
// camera() is none until the view has laid out for the first time. move, rotate,
// moveAndRotate and fitCamera answer whether the camera changed; before the first layout, or
// with input that is not finite (or not a projectable point), they change nothing and answer
// false. Every camera, whoever proposes it, is kept within the view's zoom limits and passed
// through its camera constraint; its centre's longitude is wrapped into [-180, 180] (a centre
// at 190 is one at -170), so the map crosses the 180th meridian like any other. Projections need a camera too and give nothing before it.
//
// Used on the loop thread only.
#include <functional>
#include <memory>
#include <optional>

#include <QPointF>
#include <QSizeF>

#include "platform/map/camera.h"

namespace grv::map {

struct MapOptions;

class MapController {
 public:
  MapController() = default;
  MapController(const MapController&) = delete;
  MapController& operator=(const MapController&) = delete;

  std::optional<MapCamera> camera() const { return camera_; }

  bool move(const LatLng& center, double zoom);
  bool rotate(double degrees);
  bool moveAndRotate(const LatLng& center, double zoom, double degrees);
  bool fitCamera(const CameraFit& fit);

  // Screen points include the rotation about the viewport's centre.
  std::optional<QPointF> latLngToScreenPoint(const LatLng& p) const;
  std::optional<LatLng> screenPointToLatLng(const QPointF& screen) const;

  // ---- the view's side ----
  enum class Origin { controller, gesture, layout, constraint };
  // Told of every camera change (before and after) and who caused it.
  using Listener = std::function<void(const MapCamera& before, const MapCamera& after, Origin origin)>;
  void setListener(Listener listener) { listener_ = std::move(listener); }
  // New zoom limits and constraint; applied to the current camera at once (origin constraint).
  // A constraint equal to the current one is kept.
  void setLimits(double minZoom, double maxZoom, std::shared_ptr<const CameraConstraint> constraint);
  // The view's size. The first non-empty size makes the first camera from the options' initial
  // fit, or else their centre, zoom and rotation; true then. Later sizes keep the centre.
  bool layout(const QSizeF& viewport, const MapOptions& options);
  // A camera a gesture proposes: limited and constrained; true when the camera changed.
  bool propose(MapCamera candidate, Origin origin);
  // The view is gone: no camera any more.
  void detach();

  double minZoom() const { return minZoom_; }
  double maxZoom() const { return maxZoom_; }

 private:
  std::optional<MapCamera> limited(MapCamera candidate) const;

  std::optional<MapCamera> camera_;
  double minZoom_ = 0.0;
  double maxZoom_ = 24.0;
  std::shared_ptr<const CameraConstraint> constraint_;
  Listener listener_;
};

}  // namespace grv::map
