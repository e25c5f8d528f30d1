#pragma once
// A small HTTP server on 127.0.0.1 for tests of code that downloads: it records each request and
// answers it with what `answer` gives.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace grv::testing {

struct Received {
  std::string method;
  std::string path;  // with the query string
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// An HTTP server on 127.0.0.1 that records each request and answers it with what `answer`
// gives: a full reply text, an empty text to close the connection without a reply, or nullopt
// to never answer.
class LocalServer {
 public:
  std::function<std::optional<std::string>(const Received&)> answer = [](const Received&) {
    return std::optional<std::string>(reply(200, "ok"));
  };
  std::vector<Received> received;
  bool closeAfterReply = false;  // close the connection once a reply is written

  LocalServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, [this, s, buffer] { serve(s, *buffer); });
      }
    });
  }

  static std::string reply(int status, const std::string& body, const std::string& headers = "",
                           const std::string& contentType = "text/plain") {
    return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: " + contentType + "\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  // Stops listening and drops every open connection, also those it never answered.
  void close() {
    server_.close();
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) socket->abort();
  }

  QUrl url(const std::string& path) const {
    return QUrl(QString::fromStdString("http://127.0.0.1:" + std::to_string(server_.serverPort()) + path));
  }

 private:
  void serve(QTcpSocket* s, QByteArray& buffer) {
    buffer.append(s->readAll());
    while (true) {
      const auto headEnd = buffer.indexOf("\r\n\r\n");
      if (headEnd < 0) return;
      Received r;
      const auto lines = buffer.left(headEnd).split('\n');
      const auto first = lines.value(0).trimmed().split(' ');
      r.method = first.value(0).toStdString();
      r.path = first.value(1).toStdString();
      qsizetype length = 0;
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto colon = lines[i].indexOf(':');
        if (colon < 0) continue;
        const std::string name = lines[i].left(colon).trimmed().toLower().toStdString();
        r.headers[name] = lines[i].mid(colon + 1).trimmed().toStdString();
        if (name == "content-length") length = lines[i].mid(colon + 1).trimmed().toLongLong();
      }
      if (buffer.size() < headEnd + 4 + length) return;
      r.body = buffer.mid(headEnd + 4, length).toStdString();
      buffer.remove(0, headEnd + 4 + length);
      received.push_back(r);
      const auto text = answer(r);
      if (!text) continue;  // keep the connection open and silent
      if (text->empty()) {
        s->abort();
        return;
      }
      s->write(text->data(), static_cast<qint64>(text->size()));
      if (closeAfterReply) {
        s->disconnectFromHost();
        return;
      }
    }
  }
  QTcpServer server_;
};

}  // namespace grv::testing
