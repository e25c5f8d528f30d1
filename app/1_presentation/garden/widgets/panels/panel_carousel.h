#pragma once
// A strip of a garden's summary panels that the user pages through: one page in focus, taking
// 95 % of the strip's width, its neighbours peeking in at the edges (smaller and paler); arrow
// buttons ("panel-carousel.previous", "panel-carousel.next") shown only where there is a page to
// go to, and a row of page dots ("panel-carousel.dots", property "current"). A swipe moves to the
// neighbouring page as the arrows do. Moves are animated on the Scheduler. The strip is always
// `height` px high (callers pass 110); the carousel (object name "panel-carousel") starts at the
// first page and keeps its page while it lives; its property "currentPage" tells the page.
//
// useSidePanels and sidePanelWidth decide whether a window may dock a panel at its right edge.
#include <vector>

class QWidget;

namespace grv {

QWidget* createPanelCarousel(std::vector<QWidget*> panels, int height, QWidget* parent);

// True for a window at least 900 px wide and wider than high.
bool useSidePanels(int windowWidth, int windowHeight);
// 20 % of the window width, within 260..400 px.
double sidePanelWidth(int windowWidth);

}  // namespace grv
