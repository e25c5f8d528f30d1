#include "platform/location/current_position.h"

#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QVariantMap>
#include <cmath>
#include <memory>

#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv::location {

namespace {

std::string positionErrorText(QGeoPositionInfoSource::Error error) {
  switch (error) {
    case QGeoPositionInfoSource::AccessError: return "permission refused";
    case QGeoPositionInfoSource::ClosedError: return "position source closed";
    case QGeoPositionInfoSource::UpdateTimeoutError: return "no position in time";
    case QGeoPositionInfoSource::NoError: return "no error";
    case QGeoPositionInfoSource::UnknownSourceError: break;
  }
  return "unknown position source error";
}

std::optional<double> positionAttribute(const QGeoPositionInfo& info, QGeoPositionInfo::Attribute attribute) {
  if (!info.hasAttribute(attribute)) return std::nullopt;
  const double value = info.attribute(attribute);
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

Task<std::optional<PositionFix>> currentPosition(PositionRequest request, Scheduler& scheduler) {
  QVariantMap parameters;
  for (const auto& [key, value] : request.parameters)
    parameters.insert(QString::fromStdString(key), QString::fromStdString(value));
  std::unique_ptr<QGeoPositionInfoSource> source(
      request.sourceName.empty()
          ? QGeoPositionInfoSource::createDefaultSource(parameters, nullptr)
          : QGeoPositionInfoSource::createSource(QString::fromStdString(request.sourceName), parameters, nullptr));
  if (!source) {
    logger().info("Current position: no position source" +
                  (request.sourceName.empty() ? std::string() : " \"" + request.sourceName + "\""));
    co_return std::nullopt;
  }
  source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
  Completer<std::optional<PositionFix>> answer;
  QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, source.get(),
                   [answer](const QGeoPositionInfo& info) mutable {
                     const QGeoCoordinate c = info.coordinate();
                     if (!info.isValid() || !c.isValid()) return;
                     PositionFix fix;
                     fix.latitude = c.latitude();
                     fix.longitude = c.longitude();
                     fix.accuracyM = positionAttribute(info, QGeoPositionInfo::HorizontalAccuracy);
                     fix.headingDeg = positionAttribute(info, QGeoPositionInfo::Direction);
                     answer.complete(fix);
                   });
  QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, source.get(),
                   [answer](QGeoPositionInfoSource::Error error) mutable {
                     logger().info("Current position: " + positionErrorText(error));
                     answer.complete(std::nullopt);
                   });
  TimerHandle deadline = scheduler.after(request.timeout, [answer]() mutable {
    if (answer.complete(std::nullopt)) logger().info("Current position: timed out");
  });
  // The source's own wait is left to it; ours above ends the request on the scheduler's clock.
  source->requestUpdate(0);
  std::optional<PositionFix> fix = co_await answer.future();
  deadline.cancel();
  co_return fix;
}

}  // namespace grv::location
