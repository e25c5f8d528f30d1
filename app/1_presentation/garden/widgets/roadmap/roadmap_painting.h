#pragma once
// The small drawn symbols of the roadmap's views: a padlock (open or closed), a check mark and a
// glyph of text, each fitted into a box in one colour.
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace grv {

void paintRoadmapPadlock(QPainter& p, const QRectF& box, const QColor& color, bool open);
void paintRoadmapCheck(QPainter& p, const QRectF& box, const QColor& color);
void paintRoadmapGlyph(QPainter& p, const QRectF& box, const QColor& color, const QString& glyph);

}  // namespace grv
