#pragma once
// Web addresses inside user text: finding them, trimming what follows them, and reading their
// host. Positions are UTF-16 code units (QString indices).
#include <QString>

class QRegularExpression;

namespace grv {

// An address: "http://", "https://" or "www." in any letter case, then at least one character
// that is no white space, "<", ">" or '"'. Compiled once per process.
const QRegularExpression& urlPattern();
// The address without trailing punctuation (. , ; : ! ? " ' » ”), then without closing
// parentheses while the text holds fewer "(" than ")".
QString trimUrlTail(QString text);
// "https://" put before an address that starts with "www." (any case); any other text as it is.
QString normalizeUrl(const QString& text);
// The host of normalizeUrl(text), or the text itself when it has none.
QString hostOf(const QString& text);

}  // namespace grv
