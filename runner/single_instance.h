#pragma once
// The program runs once per user. The first start listens on a local socket of the user
// (QLocalServer, open to that user alone, in the user's runtime folder when there is one); a
// later start connects to it (never to a socket another user made), hands over the link it
// was started with (a click on a link of the program's URL scheme starts it with that link), or
// only asks to be shown, and ends with exit code 0.
//
// The hand-over is one line of UTF-8: "open <link>\n" or "show\n", answered with "ok\n" once
// the running program has taken it. A line longer than kMaxHandOverBytes is refused.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

namespace grv {

inline constexpr int kMaxHandOverBytes = 64 * 1024;

// "$XDG_RUNTIME_DIR/grovanthel.sock", else "grovanthel-<user id>" in the temporary folder.
QString singleInstanceName();

// The link among the program's arguments: the first that is an address with a scheme (not a
// file path, not an option); empty when there is none.
QString linkFromArguments(const QStringList& arguments);

// Hands `link` (empty: only "show") to the program listening under `name`. Blocking, at most
// `timeoutMs` per step: true once that program has answered that it took it.
bool handOverToRunningInstance(const QString& name, const QString& link, int timeoutMs = 3000);
// The same, speaking only to a socket that the user `owner` made (the above: this process's user).
bool handOverToInstanceOf(unsigned owner, const QString& name, const QString& link, int timeoutMs = 3000);

class SingleInstanceServer : public QObject {
  Q_OBJECT
 public:
  ~SingleInstanceServer() override;
  // Listens under `name`; nullptr when another program listens there already.
  static std::unique_ptr<SingleInstanceServer> listen(const QString& name);

  QString serverName() const { return server_.serverName(); }

 Q_SIGNALS:
  // A later start asked to be shown; `link` is what it was started with (may be empty).
  void activated(const QString& link);

 private:
  SingleInstanceServer() = default;
  void take(class QLocalSocket* socket);
  QLocalServer server_;
};

struct InstanceClaim {
  std::unique_ptr<SingleInstanceServer> server;  // the first start's (none when handed over, or
                                                 // when no socket could be made: the program
                                                 // then runs without the hand-over)
  bool handedOver = false;                       // a running program took `link`: end now
};

// The start-up's decision: hand `link` to the running program, or become the running program.
// A socket left by a program that ended without closing it is replaced.
InstanceClaim claimSingleInstance(const QString& name, const QString& link);

}  // namespace grv
