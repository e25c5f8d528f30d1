// Gestures of the map view: mouse, wheel, keys, touch and touchpad; taps, long presses, marker
// drags, flings and the double-tap zoom.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

#include "platform/map/map_view_impl.h"

namespace grv::map {

namespace {

constexpr double kTapSlopPx = 8.0;  // moved less than this: a tap
constexpr auto kLongPressTime = std::chrono::milliseconds(500);
constexpr auto kDoubleTapWindow = std::chrono::milliseconds(250);
constexpr double kDoubleTapSlopPx = 24.0;  // the second tap of a double tap lands this close
constexpr auto kAnimationFrame = std::chrono::milliseconds(16);
constexpr auto kVelocityWindow = std::chrono::milliseconds(100);
constexpr double kFlingMinSpeed = 300.0;   // px/s
constexpr double kFlingStopSpeed = 20.0;   // px/s
constexpr double kFlingDecaySeconds = 0.3;
constexpr double kDoubleTapZoomMs = 200.0;
constexpr double kDoubleTapDragPxPerZoom = 120.0;
constexpr double kWheelZoomPerNotch = 0.5;  // 120 units of the wheel
constexpr auto kWheelRestTime = std::chrono::milliseconds(250);  // then a wheel zoom has ended
constexpr double kPinchRotationThreshold = 10.0;  // degrees turned before a pinch rotates

constexpr int kNeedTap = 1;
constexpr int kNeedLongPress = 2;
constexpr int kNeedDrag = 4;

double degreesBetween(double fromDeg, double toDeg) {
  double d = std::fmod(toDeg - fromDeg, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

double angleDegrees(const QPointF& v) { return std::atan2(v.y(), v.x()) * 180.0 / std::numbers::pi; }

double seconds(Duration d) { return static_cast<double>(d.count()) / 1e6; }

}  // namespace

std::optional<MarkerHit> MapView::Impl::markerAt(const QPointF& pos, int need) const {
  const auto camera = controller->camera();
  if (!camera) return std::nullopt;
  const FrameMapping map(*camera);
  for (auto layer = states.rbegin(); layer != states.rend(); ++layer) {
    const auto* markers = std::get_if<std::vector<Marker>>(&layer->layer->content);
    if (!markers) continue;
    for (std::size_t i = std::min(markers->size(), layer->points.size()); i-- > 0;) {
      const Marker& m = (*markers)[i];
      const bool claims = ((need & kNeedTap) && m.onTap) || ((need & kNeedLongPress) && m.onLongPress) ||
                          ((need & kNeedDrag) && m.draggable);
      if (!claims) continue;
      const QPointF anchor = map.itemToScreen(layer->points[i]);
      QPointF probe = pos;
      if (m.orientation == Marker::Orientation::turnsWithMap && camera->rotation != 0.0) {
        // Into the marker's own frame, which turns with the map about its point.
        const double r = -camera->rotation * std::numbers::pi / 180.0;
        const QPointF d = pos - anchor;
        probe = anchor + QPointF(d.x() * std::cos(r) - d.y() * std::sin(r), d.x() * std::sin(r) + d.y() * std::cos(r));
      }
      if (markerBox(anchor, m.size, m.alignment).contains(probe)) return MarkerHit{layer->layer, i, anchor};
    }
  }
  return std::nullopt;
}

void MapView::Impl::press(const QPointF& pos, Qt::KeyboardModifiers modifiers) {
  auto camera = controller->camera();
  if (!camera) return;
  stopAnimation();
  longPressTimer.cancel();
  if (tapTimer.isActive()) {
    tapTimer.cancel();
    const bool doubleTaps = allows(interaction::doubleTapZoom) || allows(interaction::doubleTapDragZoom);
    if (doubleTaps && QLineF(pos, firstTapPos).length() <= kDoubleTapSlopPx) {
      mode = PointerMode::secondPress;
      pressPos = lastPos = pos;
      pressPoint = camera->screenPointToLatLng(pos);
      doubleTapStartZoom = camera->zoom;
      doubleTapZoomed = false;
      samples.clear();
      return;
    }
    deliverTap(firstTapPos);  // the first tap stands alone
    camera = controller->camera();
    if (!camera) return;
  }
  mode = PointerMode::pressed;
  pressPos = lastPos = pos;
  pressPoint = camera->screenPointToLatLng(pos);
  pressModifiers = modifiers;
  rotateTrigger = allows(interaction::rotate) && (modifiers & options.cursorRotation.triggers).toInt() != 0;
  pressedMarker = rotateTrigger ? std::nullopt : markerAt(pos, kNeedDrag);
  samples.clear();
  samples.emplace_back(scheduler->now(), pos);
  longPressTimer = scheduler->after(kLongPressTime, [this] { longPressFired(); });
}

void MapView::Impl::moveTo(const QPointF& pos) {
  const auto camera = controller->camera();
  if (!camera) return;
  const DateTime now = scheduler->now();
  samples.emplace_back(now, pos);
  while (samples.size() > 2 && now - samples.front().first > kVelocityWindow) samples.pop_front();
  const QPointF previous = lastPos;
  lastPos = pos;
  switch (mode) {
    case PointerMode::pressed: {
      if (QLineF(pos, pressPos).length() < kTapSlopPx) return;
      longPressTimer.cancel();
      if (rotateTrigger) {
        mode = PointerMode::rotating;
        emitEvent(MapEventKind::rotateStart, MapEventSource::cursorRotation, true);
        lastPos = pressPos;
        moveTo(pos);
      } else if (pressedMarker) {
        mode = PointerMode::draggingMarker;
        draggedMarker = pressedMarker;
        dragOffset = pressPos - pressedMarker->anchor;
        view->update();
      } else if (allows(interaction::drag)) {
        mode = PointerMode::panning;
        emitEvent(MapEventKind::moveStart, MapEventSource::drag, true);
        moveTo(pos);
      } else {
        mode = PointerMode::ignored;
      }
      return;
    }
    case PointerMode::panning: {
      if (!allows(interaction::drag)) return;
      moveByGesture(camera->withPointAt(pressPoint, pos, camera->zoom, camera->rotation), MapEventKind::move,
                    MapEventSource::drag);
      return;
    }
    case PointerMode::rotating: {
      const QPointF centre(camera->viewport.width() / 2.0, camera->viewport.height() / 2.0);
      if (QLineF(centre, pos).length() < 4.0) return;  // no direction at the centre
      MapCamera next = *camera;
      if (options.cursorRotation.behaviour == CursorRotation::Behaviour::offset) {
        if (QLineF(centre, previous).length() < 4.0) return;
        next.rotation += degreesBetween(angleDegrees(previous - centre), angleDegrees(pos - centre));
      } else {
        next.rotation = angleDegrees(pos - centre) + 90.0;  // north points at the cursor
      }
      moveByGesture(next, MapEventKind::rotate, MapEventSource::cursorRotation);
      return;
    }
    case PointerMode::draggingMarker:
      view->update();
      return;
    case PointerMode::secondPress: {
      if (QLineF(pos, pressPos).length() < kTapSlopPx) return;
      if (allows(interaction::doubleTapDragZoom)) {
        mode = PointerMode::doubleTapDragging;
        moveTo(pos);
      } else if (allows(interaction::drag)) {
        mode = PointerMode::panning;
        emitEvent(MapEventKind::moveStart, MapEventSource::drag, true);
        moveTo(pos);
      } else {
        mode = PointerMode::ignored;
      }
      return;
    }
    case PointerMode::doubleTapDragging: {
      const double zoom = doubleTapStartZoom + (pos.y() - pressPos.y()) / kDoubleTapDragPxPerZoom;
      if (moveByGesture(camera->withPointAt(pressPoint, pressPos, zoom, camera->rotation), MapEventKind::doubleTapZoom,
                        MapEventSource::doubleTapDrag)) {
        doubleTapZoomed = true;
      }
      return;
    }
    case PointerMode::idle:
    case PointerMode::ignored:
    case PointerMode::pinching:
      return;
  }
}

void MapView::Impl::release(const QPointF& pos) {
  longPressTimer.cancel();
  const PointerMode ended = mode;
  mode = PointerMode::idle;
  pressedMarker.reset();
  const auto camera = controller->camera();
  if (!camera) return;
  switch (ended) {
    case PointerMode::pressed: {
      if (rotateTrigger && options.cursorRotation.setNorthOnClick && camera->rotation != 0.0) {
        emitEvent(MapEventKind::rotateStart, MapEventSource::cursorRotation, true);
        MapCamera north = *camera;
        north.rotation = 0.0;
        moveByGesture(north, MapEventKind::rotate, MapEventSource::cursorRotation);
        emitEvent(MapEventKind::rotateEnd, MapEventSource::cursorRotation, true);
        return;
      }
      if (allows(interaction::doubleTapZoom) || allows(interaction::doubleTapDragZoom)) {
        firstTapPos = pressPos;
        tapTimer = scheduler->after(kDoubleTapWindow, [this] { deliverTap(firstTapPos); });
      } else {
        deliverTap(pressPos);
      }
      return;
    }
    case PointerMode::panning: {
      const DateTime now = scheduler->now();
      samples.emplace_back(now, pos);
      while (samples.size() > 2 && now - samples.front().first > kVelocityWindow) samples.pop_front();
      const auto& [t0, p0] = samples.front();
      const auto& [t1, p1] = samples.back();
      const double dt = seconds(t1 - t0);
      const QPointF velocity = dt > 0.0 ? (p1 - p0) / dt : QPointF();
      emitEvent(MapEventKind::moveEnd, MapEventSource::drag, true);
      if (allows(interaction::flingAnimation) && std::hypot(velocity.x(), velocity.y()) >= kFlingMinSpeed) {
        startFling(velocity);
      }
      return;
    }
    case PointerMode::rotating:
      transformEnded();
      emitEvent(MapEventKind::rotateEnd, MapEventSource::cursorRotation, true);
      return;
    case PointerMode::draggingMarker: {
      const MarkerHit hit = *draggedMarker;
      draggedMarker.reset();
      view->update();
      const LatLng point = camera->screenPointToLatLng(pos - dragOffset);
      auto callback = hit.marker().onDragEnd;
      if (callback) callback(point);
      return;
    }
    case PointerMode::secondPress:
      if (allows(interaction::doubleTapZoom)) {
        startDoubleTapZoom(pressPos);
      } else {
        deliverTap(pressPos);
      }
      return;
    case PointerMode::doubleTapDragging:
      transformEnded();
      emitEvent(MapEventKind::doubleTapZoomEnd, MapEventSource::doubleTapDrag, true);
      return;
    case PointerMode::idle:
    case PointerMode::ignored:
    case PointerMode::pinching:
      return;
  }
}

void MapView::Impl::cancelPointer() {
  longPressTimer.cancel();
  const PointerMode ended = mode;
  mode = PointerMode::idle;
  pressedMarker.reset();
  if (draggedMarker) {
    draggedMarker.reset();
    view->update();
  }
  if (ended == PointerMode::rotating || ended == PointerMode::doubleTapDragging) transformEnded();
  if (ended == PointerMode::panning) emitEvent(MapEventKind::moveEnd, MapEventSource::drag, true);
  if (ended == PointerMode::rotating) emitEvent(MapEventKind::rotateEnd, MapEventSource::cursorRotation, true);
  if (ended == PointerMode::doubleTapDragging) {
    emitEvent(MapEventKind::doubleTapZoomEnd, MapEventSource::doubleTapDrag, true);
  }
}

void MapView::Impl::deliverTap(const QPointF& pos) {
  const auto camera = controller->camera();
  if (!camera) return;
  if (auto hit = markerAt(pos, kNeedTap)) {
    const auto keep = hit->layer;
    auto callback = hit->marker().onTap;
    callback(hit->marker().point);
    return;
  }
  const LatLng point = camera->screenPointToLatLng(pos);
  auto callback = options.onTap;
  emitEvent(MapEventKind::tap, MapEventSource::tap, true, point, pos);
  if (callback) callback(pos, point);
}

void MapView::Impl::longPressFired() {
  if (mode != PointerMode::pressed) return;
  if (auto hit = markerAt(pressPos, kNeedLongPress)) {
    mode = PointerMode::ignored;
    const auto keep = hit->layer;
    auto callback = hit->marker().onLongPress;
    callback(hit->marker().point);
    return;
  }
  if (pressedMarker) return;  // a draggable marker may still be dragged
  mode = PointerMode::ignored;
  emitEvent(MapEventKind::longPress, MapEventSource::longPress, true, pressPoint, pressPos);
}

bool MapView::Impl::wheel(const QPointF& pos, const QPoint& angleDelta) {
  const auto camera = controller->camera();
  if (!camera || !allows(interaction::scrollWheelZoom) || angleDelta.y() == 0) return false;
  stopAnimation();
  const double zoom = camera->zoom + angleDelta.y() / 120.0 * kWheelZoomPerNotch;
  wheelZooming = true;
  wheelRestTimer.cancel();
  wheelRestTimer = scheduler->after(kWheelRestTime, [this] {
    wheelZooming = false;
    transformEnded();
  });
  moveByGesture(camera->withPointAt(camera->screenPointToLatLng(pos), pos, zoom, camera->rotation),
                MapEventKind::wheelZoom, MapEventSource::wheel);
  return true;
}

bool MapView::Impl::keyPress(int key) {
  const auto camera = controller->camera();
  if (!camera || !allows(interaction::keyboard)) return false;
  QPointF step;
  switch (key) {
    case Qt::Key_Left: step = {-options.keyboardPanStep, 0}; break;
    case Qt::Key_Right: step = {options.keyboardPanStep, 0}; break;
    case Qt::Key_Up: step = {0, -options.keyboardPanStep}; break;
    case Qt::Key_Down: step = {0, options.keyboardPanStep}; break;
    default: return false;
  }
  stopAnimation();
  const QPointF centre(camera->viewport.width() / 2.0, camera->viewport.height() / 2.0);
  emitEvent(MapEventKind::moveStart, MapEventSource::keyboard, true);
  moveByGesture(camera->withPointAt(camera->screenPointToLatLng(centre + step), centre, camera->zoom, camera->rotation),
                MapEventKind::move, MapEventSource::keyboard);
  emitEvent(MapEventKind::moveEnd, MapEventSource::keyboard, true);
  return true;
}

// ---- animations ----

void MapView::Impl::stopAnimation() {
  const Animation ended = animation;
  animation = Animation::none;
  animationTimer.cancel();
  animationStep = nullptr;
  if (ended == Animation::fling) emitEvent(MapEventKind::flingEnd, MapEventSource::fling, true);
  if (ended == Animation::doubleTap) {
    transformEnded();
    emitEvent(MapEventKind::doubleTapZoomEnd, MapEventSource::doubleTap, true);
  }
}

bool MapView::Impl::transforming() const {
  return pinchActive || touchpadMoved || touchpadRotated || wheelZooming || mode == PointerMode::rotating ||
         mode == PointerMode::doubleTapDragging || animation == Animation::doubleTap;
}

void MapView::Impl::transformEnded() { view->update(); }

void MapView::Impl::startFling(const QPointF& velocity) {
  const auto camera = controller->camera();
  if (!camera) return;
  stopAnimation();
  const double speed = std::hypot(velocity.x(), velocity.y());
  const double duration = kFlingDecaySeconds * std::log(speed / kFlingStopSpeed);
  const QPointF centre(camera->viewport.width() / 2.0, camera->viewport.height() / 2.0);
  const LatLng grabbed = camera->screenPointToLatLng(centre);
  const DateTime start = scheduler->now();
  animation = Animation::fling;
  emitEvent(MapEventKind::flingStart, MapEventSource::fling, true);
  animationStep = [this, velocity, duration, centre, grabbed, start] {
    const auto now = controller->camera();
    if (!now) return stopAnimation();
    const double t = std::min(seconds(scheduler->now() - start), duration);
    const QPointF travelled = velocity * kFlingDecaySeconds * (1.0 - std::exp(-t / kFlingDecaySeconds));
    const bool moved = moveByGesture(now->withPointAt(grabbed, centre + travelled, now->zoom, now->rotation),
                                     MapEventKind::move, MapEventSource::fling);
    if (t >= duration || !moved) return stopAnimation();
    animationTimer = scheduler->after(kAnimationFrame, [this] { animationStep(); });
  };
  animationTimer = scheduler->after(kAnimationFrame, [this] { animationStep(); });
}

void MapView::Impl::startDoubleTapZoom(const QPointF& pos) {
  const auto camera = controller->camera();
  if (!camera) return;
  stopAnimation();
  const double from = camera->zoom;
  const double to = std::min(from + 1.0, controller->maxZoom());
  if (!(to > from)) return;
  const LatLng point = camera->screenPointToLatLng(pos);
  const DateTime start = scheduler->now();
  animation = Animation::doubleTap;
  animationStep = [this, from, to, point, pos, start] {
    const auto now = controller->camera();
    if (!now) return stopAnimation();
    const double t = std::min(1.0, seconds(scheduler->now() - start) * 1000.0 / kDoubleTapZoomMs);
    const double eased = 1.0 - std::pow(1.0 - t, 3.0);
    moveByGesture(now->withPointAt(point, pos, from + (to - from) * eased, now->rotation), MapEventKind::doubleTapZoom,
                  MapEventSource::doubleTap);
    if (t >= 1.0) return stopAnimation();
    animationTimer = scheduler->after(kAnimationFrame, [this] { animationStep(); });
  };
  animationTimer = scheduler->after(kAnimationFrame, [this] { animationStep(); });
}

// ---- two fingers ----

void MapView::Impl::pinchUpdate(const std::vector<QPointF>& points) {
  const auto camera = controller->camera();
  if (!camera || points.size() < 2) return;
  const QPointF centroid = (points[0] + points[1]) / 2.0;
  const double distance = QLineF(points[0], points[1]).length();
  const double angle = angleDegrees(points[1] - points[0]);
  if (!pinchActive) {
    stopAnimation();
    pinchActive = true;
    pinchMoved = false;
    pinchRotating = false;
    pinchStartCamera = *camera;
    pinchStartCentroid = centroid;
    pinchStartDistance = distance;
    pinchStartAngle = angle;
    pinchPoint = camera->screenPointToLatLng(centroid);
    return;
  }
  double zoom = pinchStartCamera.zoom;
  if (allows(interaction::pinchZoom) && pinchStartDistance > 0.0 && distance > 0.0) {
    zoom += std::log2(distance / pinchStartDistance);
  }
  double rotation = pinchStartCamera.rotation;
  bool startsRotating = false;
  if (allows(interaction::rotate)) {
    const double turned = degreesBetween(pinchStartAngle, angle);
    if (!pinchRotating && std::abs(turned) > kPinchRotationThreshold) {
      startsRotating = true;
      pinchRotationOffset = turned;  // the rotation starts from here, without a jump
    }
    if (pinchRotating || startsRotating) rotation += turned - pinchRotationOffset;
  }
  const QPointF anchor = allows(interaction::pinchMove) ? centroid : pinchStartCentroid;
  const MapCamera candidate = camera->withPointAt(pinchPoint, anchor, zoom, rotation);
  if (!pinchMoved && (startsRotating || candidate != *camera)) {
    pinchMoved = true;
    emitEvent(MapEventKind::moveStart, MapEventSource::pinch, true);
  }
  if (startsRotating) {
    pinchRotating = true;
    emitEvent(MapEventKind::rotateStart, MapEventSource::pinch, true);
  }
  if (candidate == *camera) return;
  const double rotationBefore = camera->rotation;
  if (controller->propose(candidate, MapController::Origin::gesture)) {
    emitEvent(MapEventKind::move, MapEventSource::pinch, true);
    if (controller->camera()->rotation != rotationBefore) emitEvent(MapEventKind::rotate, MapEventSource::pinch, true);
  }
}

void MapView::Impl::pinchEnd() {
  if (!pinchActive) return;
  pinchActive = false;
  transformEnded();
  if (pinchMoved) emitEvent(MapEventKind::moveEnd, MapEventSource::pinch, true);
  if (pinchRotating) emitEvent(MapEventKind::rotateEnd, MapEventSource::pinch, true);
  pinchMoved = pinchRotating = false;
}

bool MapView::Impl::touch(QEvent* event) {
  auto* te = static_cast<QTouchEvent*>(event);
  std::vector<QPointF> down;
  QPointF released;
  for (const QEventPoint& p : te->points()) {
    // From the global position: also right for events that reach the view through its parents.
    const QPointF local = view->mapFromGlobal(p.globalPosition());
    if (p.state() == QEventPoint::State::Released) {
      released = local;
    } else {
      down.push_back(local);
    }
  }
  const bool ending = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;
  if (!ending && down.size() >= 2) {
    if (mode != PointerMode::pinching) {
      cancelPointer();
      tapTimer.cancel();
      mode = PointerMode::pinching;
    }
    pinchUpdate(down);
  } else if (!ending && down.size() == 1 && mode != PointerMode::pinching) {
    if (!touchActive) {
      touchActive = true;
      press(down[0], te->modifiers());
    } else {
      moveTo(down[0]);
    }
  } else if (ending || down.empty()) {
    if (mode == PointerMode::pinching) {
      pinchEnd();
      mode = PointerMode::idle;
    } else if (touchActive) {
      if (event->type() == QEvent::TouchCancel) {
        cancelPointer();
      } else {
        release(down.empty() ? released : down[0]);
      }
    }
    touchActive = false;
  }
  event->accept();
  return true;
}

bool MapView::Impl::nativeGesture(QEvent* event) {
  auto* ge = static_cast<QNativeGestureEvent*>(event);
  const auto camera = controller->camera();
  if (!camera) return false;
  const QPointF pos = ge->position();
  switch (ge->gestureType()) {
    case Qt::BeginNativeGesture:
      touchpadMoved = touchpadRotated = false;
      stopAnimation();
      return true;
    case Qt::ZoomNativeGesture: {
      if (!allows(interaction::pinchZoom) || !(1.0 + ge->value() > 0.0)) return true;
      if (!touchpadMoved) {
        touchpadMoved = true;
        emitEvent(MapEventKind::moveStart, MapEventSource::touchpad, true);
      }
      moveByGesture(camera->withPointAt(camera->screenPointToLatLng(pos), pos,
                                        camera->zoom + std::log2(1.0 + ge->value()), camera->rotation),
                    MapEventKind::move, MapEventSource::touchpad);
      return true;
    }
    case Qt::RotateNativeGesture: {
      if (!allows(interaction::rotate)) return true;
      if (!touchpadRotated) {
        touchpadRotated = true;
        emitEvent(MapEventKind::rotateStart, MapEventSource::touchpad, true);
      }
      // The touchpad counts anticlockwise; the camera turns clockwise.
      moveByGesture(camera->withPointAt(camera->screenPointToLatLng(pos), pos, camera->zoom,
                                        camera->rotation - ge->value()),
                    MapEventKind::rotate, MapEventSource::touchpad);
      return true;
    }
    case Qt::EndNativeGesture:
      if (touchpadMoved || touchpadRotated) transformEnded();
      if (touchpadMoved) emitEvent(MapEventKind::moveEnd, MapEventSource::touchpad, true);
      if (touchpadRotated) emitEvent(MapEventKind::rotateEnd, MapEventSource::touchpad, true);
      touchpadMoved = touchpadRotated = false;
      return true;
    default:
      return false;
  }
}

// ---- MapView's event handlers ----

void MapView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  impl_->press(event->position(), event->modifiers());
  event->accept();
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Double clicks are told apart on the scheduler's clock: Qt's is a second press here.
  mousePressEvent(event);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return event->ignore();
  impl_->moveTo(event->position());
  event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  impl_->release(event->position());
  event->accept();
}

void MapView::wheelEvent(QWheelEvent* event) {
  // Not taken (wheel zoom off): the parent widget gets it.
  if (impl_->wheel(event->position(), event->angleDelta())) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MapView::keyPressEvent(QKeyEvent* event) {
  if (impl_->keyPress(event->key())) {
    event->accept();
  } else {
    QWidget::keyPressEvent(event);
  }
}

bool MapView::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      return impl_->touch(event);
    case QEvent::NativeGesture:
      if (impl_->nativeGesture(event)) return true;
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

}  // namespace grv::map
