#pragma once
// The plain page a route opens until its real page exists: it names the screen.
#include <QString>

class QWidget;

namespace grv {

// A page with the screen's name as its headline; the property "screenName" holds the name and
// "routeArgs" the arguments' text form (secrets redacted).
QWidget* makePlaceholderPage(const QString& screenName, const QString& argsText = {});

}  // namespace grv
