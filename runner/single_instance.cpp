#include "runner/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QUrl>

namespace grv {

QString singleInstanceName() {
  // The user's runtime folder is theirs alone; without one, the shared temporary folder.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime + "/grovanthel.sock";
  return QStringLiteral("grovanthel-%1").arg(::getuid());
}

namespace {

// A socket of another user under that name is never spoken to: links carry one-time codes.
bool socketOfAnotherUser(const QString& name, unsigned owner) {
  const QString path = QDir::isAbsolutePath(name) ? name : QDir::tempPath() + "/" + name;
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid != owner;
}

}  // namespace

QString linkFromArguments(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg.startsWith('-') || arg.startsWith('/')) continue;
    const QUrl url(arg, QUrl::StrictMode);
    // a scheme of one letter would be a drive letter; "file:" names a file, not a link
    if (url.isValid() && url.scheme().size() > 1 && url.scheme() != "file") return arg;
  }
  return {};
}

bool handOverToRunningInstance(const QString& name, const QString& link, int timeoutMs) {
  return handOverToInstanceOf(::getuid(), name, link, timeoutMs);
}

bool handOverToInstanceOf(unsigned owner, const QString& name, const QString& link, int timeoutMs) {
  if (socketOfAnotherUser(name, owner)) return false;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  const QByteArray line = (link.isEmpty() ? QByteArray("show") : "open " + link.toUtf8()) + "\n";
  if (line.size() > kMaxHandOverBytes) return false;
  socket.write(line);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray answer;
  while (!answer.contains('\n')) {
    if (!socket.waitForReadyRead(timeoutMs)) return false;
    answer += socket.readAll();
  }
  return answer.startsWith("ok\n");
}

SingleInstanceServer::~SingleInstanceServer() { server_.close(); }

std::unique_ptr<SingleInstanceServer> SingleInstanceServer::listen(const QString& name) {
  std::unique_ptr<SingleInstanceServer> self(new SingleInstanceServer());
  self->server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!self->server_.listen(name)) return nullptr;
  QObject::connect(&self->server_, &QLocalServer::newConnection, self.get(), [s = self.get()] {
    while (QLocalSocket* socket = s->server_.nextPendingConnection()) s->take(socket);
  });
  return self;
}

void SingleInstanceServer::take(QLocalSocket* socket) {
  QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
    if (socket->property("answered").toBool()) return;
    if (!socket->canReadLine()) {
      if (socket->bytesAvailable() > kMaxHandOverBytes) socket->abort();
      return;
    }
    const QByteArray line = socket->readLine(kMaxHandOverBytes + 1).trimmed();
    QString link;
    if (line.startsWith("open ")) link = QString::fromUtf8(line.mid(5));
    else if (line != "show") {
      socket->abort();
      return;
    }
    socket->setProperty("answered", true);
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT activated(link);
  });
}

InstanceClaim claimSingleInstance(const QString& name, const QString& link) {
  InstanceClaim claim;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (handOverToRunningInstance(name, link)) {
      claim.handedOver = true;
      return claim;
    }
    if ((claim.server = SingleInstanceServer::listen(name))) return claim;
    // Nobody answered, yet the name is taken: a socket left by a program that ended without
    // closing it (or another start that is just coming up: asked once more above).
    if (attempt == 0) continue;
    QLocalServer::removeServer(name);
    claim.server = SingleInstanceServer::listen(name);
  }
  return claim;
}

}  // namespace grv
