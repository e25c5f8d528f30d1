#pragma once
// openUrlSafe: opens an address in the external program for it (the browser for web addresses,
// the mail program for "mailto") and reports a failure in a snack bar of the context's host.
#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace grv {

// Never fails: an address that cannot be read shows "invalid_url", one the system does not open
// "could_not_open_link", an error on the way "error_opening_link" (only while `context` lives).
void openUrlSafe(QWidget* context, const QString& url);

// Hands the address to the desktop's program for it, without any message; answers whether the
// desktop took it (the test opener when one is set).
bool openUrlExternally(const QUrl& url);

// Whether the system would open the address (a readable URL with a scheme).
bool canOpenUrl(const QString& url);

// Tests replace the system's opener (answers whether it opened the address); an empty function
// restores it.
void setUrlOpenerForTesting(std::function<bool(const QUrl&)> opener);

}  // namespace grv
