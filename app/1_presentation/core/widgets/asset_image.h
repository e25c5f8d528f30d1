#pragma once
// Pictures among the app's assets, decoded off the loop on the background executor and kept for
// the process: a widget asks for one and receives it on the loop (at once when already decoded).
#include <QImage>
#include <QString>
#include <functional>

class QLabel;
class QObject;

namespace grv {

// `relativePath` is below the asset folder ("logos/App_logo2.png"). `done` runs on the loop
// while `receiver` lives, with a null image when the file is missing or unreadable.
void loadAssetImage(const QString& relativePath, QObject* receiver, std::function<void(const QImage&)> done);
// The decoded picture, or a null image while it is not (yet) decoded.
QImage cachedAssetImage(const QString& relativePath);
// Shows the picture scaled to `height` logical pixels in `label` once decoded.
void showAssetImage(QLabel* label, const QString& relativePath, int height);

}  // namespace grv
