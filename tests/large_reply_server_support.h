#pragma once
// A hostile HTTP server on 127.0.0.1 for tests of reply size limits: it answers every request
// with status 200 and a large body, written in pieces only as fast as the client takes them, and
// counts what it wrote, so a test can see that a client stopped reading instead of taking the
// whole body into memory or onto disk.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>
#include <string>

namespace grv::testing {

class LargeReplyServer {
 public:
  qint64 bodyBytes = qint64{50} << 20;
  bool announceLength = true;  // send Content-Length; otherwise the body ends when the connection closes
  std::string extraHeaders;    // full header lines, each ending in "\r\n"
  int requests = 0;

  LargeReplyServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto state = std::make_shared<Connection>();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, [this, s, state] {
          state->request.append(s->readAll());
          if (state->started || !state->request.contains("\r\n\r\n")) return;
          state->started = true;
          ++requests;
          std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n" + extraHeaders;
          if (announceLength) head += "Content-Length: " + std::to_string(bodyBytes) + "\r\n";
          head += "\r\n";
          s->write(head.data(), static_cast<qint64>(head.size()));
          feed(s, *state);
        });
        QObject::connect(s, &QTcpSocket::bytesWritten, [this, s, state] { feed(s, *state); });
      }
    });
  }

  // Body bytes handed to the sockets so far (what a client read, plus what the system buffers).
  qint64 sent() const { return sent_; }

  QUrl url(const std::string& path) const {
    return QUrl(QString::fromStdString("http://127.0.0.1:" + std::to_string(server_.serverPort()) + path));
  }

 private:
  struct Connection {
    QByteArray request;
    bool started = false;
    qint64 written = 0;
  };

  // Keeps about 1 MiB waiting in the socket while the client reads; closes once the body is out.
  void feed(QTcpSocket* s, Connection& c) {
    if (!c.started || s->state() != QAbstractSocket::ConnectedState) return;
    static const QByteArray chunk(64 * 1024, '\x89');
    while (c.written < bodyBytes && s->bytesToWrite() < (1 << 20)) {
      const qint64 n = std::min<qint64>(chunk.size(), bodyBytes - c.written);
      s->write(chunk.constData(), n);
      c.written += n;
      sent_ += n;
    }
    if (c.written >= bodyBytes && s->bytesToWrite() == 0) s->disconnectFromHost();
  }

  QTcpServer server_;
  qint64 sent_ = 0;
};

}  // namespace grv::testing
