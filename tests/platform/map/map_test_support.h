#pragma once
// Helpers of the map tests: a tile server on 127.0.0.1 whose PNG tiles are made here (one colour
// per z, x, y), running a task to its end on the loop, and where rendered pictures are saved.
#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "event_loop_support.h"
#include "platform/async/task.h"
#include "platform/map/tile_source.h"

namespace grv::maptest {

// The colour of a test tile: distinct for neighbours and for parent and child.
inline QColor tileColor(int z, int x, int y) {
  const int hue = ((x * 67 + y * 131 + z * 47) % 360 + 360) % 360;
  return QColor::fromHsv(hue, 150 + (z * 13) % 80, 200 + ((x + 2 * y) % 3) * 20);
}

inline QByteArray encodedImage(const QImage& image, const char* format = "PNG") {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A plain square PNG of the tile's colour.
inline QByteArray tilePng(int z, int x, int y, int size = 256) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(tileColor(z, x, y));
  return encodedImage(image);
}

struct TileReply {
  int status = 200;
  QByteArray body;
  std::string contentType = "image/png";
  bool stall = false;  // never answer
  bool drop = false;   // close the connection without an answer
};

struct ServedRequest {
  std::string path;  // with the query string
  std::map<std::string, std::string> headers;  // names in lower case
};

// Serves "/{z}/{x}/{y}.png" with tilePng unless `answer` says otherwise.
class TileServer {
 public:
  std::function<std::optional<TileReply>(const ServedRequest&)> answer;
  std::vector<ServedRequest> requests;

  TileServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, [this, s, buffer] { serve(s, *buffer); });
      }
    });
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
  std::string xyzTemplate() const { return base() + "/{z}/{x}/{y}.png"; }
  int count(const std::string& path) const {
    int n = 0;
    for (const auto& r : requests) n += r.path == path ? 1 : 0;
    return n;
  }

  static std::optional<map::TileCoord> coordOf(const std::string& path) {
    int z = 0, x = 0, y = 0;
    if (std::sscanf(path.c_str(), "/%d/%d/%d.png", &z, &x, &y) != 3) return std::nullopt;
    return map::TileCoord{z, x, y};
  }

 private:
  void serve(QTcpSocket* s, QByteArray& buffer) {
    buffer.append(s->readAll());
    while (true) {
      const auto headEnd = buffer.indexOf("\r\n\r\n");
      if (headEnd < 0) return;
      ServedRequest r;
      const auto lines = buffer.left(headEnd).split('\n');
      r.path = lines.value(0).trimmed().split(' ').value(1).toStdString();
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto colon = lines[i].indexOf(':');
        if (colon < 0) continue;
        r.headers[lines[i].left(colon).trimmed().toLower().toStdString()] = lines[i].mid(colon + 1).trimmed().toStdString();
      }
      buffer.remove(0, headEnd + 4);
      requests.push_back(r);
      std::optional<TileReply> reply = answer ? answer(r) : std::nullopt;
      if (!reply) {
        reply = TileReply{};
        if (auto c = coordOf(r.path)) {
          reply->body = tilePng(c->z, c->x, c->y);
        } else {
          reply->status = 404;
          reply->body = "not found";
          reply->contentType = "text/plain";
        }
      }
      if (reply->stall) continue;
      if (reply->drop) {
        s->abort();
        return;
      }
      const std::string head = "HTTP/1.1 " + std::to_string(reply->status) + " Status\r\nContent-Type: " +
                               reply->contentType + "\r\nContent-Length: " + std::to_string(reply->body.size()) +
                               "\r\n\r\n";
      s->write(head.data(), static_cast<qint64>(head.size()));
      s->write(reply->body);
    }
  }
  QTcpServer server_;
};

// The outcome of a task run to its end on the loop.
template <class T>
struct Finished {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
};

// Runs the task, spinning the loop until it ends (at most `ms`).
template <class T>
Finished<T> finish(Task<T> task, int ms = 5000) {
  auto out = std::make_shared<Finished<T>>();
  auto body = [](Task<T> t, std::shared_ptr<Finished<T>> o) -> Task<void> {
    try {
      o->value.emplace(co_await std::move(t));
    } catch (...) {
      o->error = std::current_exception();
    }
    o->done = true;
  };
  spawn(body(std::move(task), out));
  spinUntil([&] { return out->done; }, ms);
  return *out;
}

inline bool finishVoid(Task<void> task, std::exception_ptr* error = nullptr, int ms = 5000) {
  auto done = std::make_shared<bool>(false);
  auto failure = std::make_shared<std::exception_ptr>();
  auto body = [](Task<void> t, std::shared_ptr<bool> d, std::shared_ptr<std::exception_ptr> f) -> Task<void> {
    try {
      co_await std::move(t);
    } catch (...) {
      *f = std::current_exception();
    }
    *d = true;
  };
  spawn(body(std::move(task), done, failure));
  spinUntil([&] { return *done; }, ms);
  if (error) *error = *failure;
  return *done && !*failure;
}

// The folder where map tests keep the pictures they render: $GROVANTHEL_TEST_OUTPUT/map (the
// build folder's test-output/map under CTest), else test-output/map in the working folder.
inline QString testOutputFolder() {
  const QByteArray root = qgetenv("GROVANTHEL_TEST_OUTPUT");
  const QString folder = (root.isEmpty() ? QDir::currentPath() + "/test-output" : QString::fromLocal8Bit(root)) + "/map";
  QDir().mkpath(folder);
  return folder;
}

inline void saveTestPicture(const QImage& image, const QString& name) {
  image.save(testOutputFolder() + "/" + name + ".png", "PNG");
}

}  // namespace grv::maptest

// ---- a map view under test ----

#include "platform/async/scheduler.h"
#include "platform/map/map_view.h"
#include "platform/map/tile_fetcher.h"

namespace grv::maptest {

// A shown map view with its events recorded; timers on a FakeScheduler.
struct ViewRig {
  FakeScheduler time;
  std::unique_ptr<map::MapView> view;
  std::vector<map::MapEvent> events;
  Subscription subscription;

  explicit ViewRig(QSize size, map::MapOptions options = {}, std::size_t tileMemoryBytes = std::size_t{64} << 20,
                   std::shared_ptr<map::TileFetcher> fetcher = nullptr) {
    map::MapViewSetup setup;
    setup.scheduler = &time;
    setup.tileMemoryBytes = tileMemoryBytes;
    setup.fetcher = std::move(fetcher);
    view = std::make_unique<map::MapView>(std::move(setup));
    view->setOptions(std::move(options));
    subscription = view->events().listen([this](const map::MapEvent& e) { events.push_back(e); });
    view->resize(size);
    view->show();
    QCoreApplication::processEvents();
  }
  ~ViewRig() {
    subscription.cancel();
    view.reset();
  }
  map::MapCamera camera() const { return *view->controller().camera(); }
  // The kinds of the recorded events, repeats in a row folded into one.
  std::vector<map::MapEventKind> kinds() const {
    std::vector<map::MapEventKind> out;
    for (const auto& e : events) {
      if (out.empty() || out.back() != e.kind) out.push_back(e.kind);
    }
    return out;
  }
  bool settle(int ms = 5000) { return finishVoid(view->tilesSettled(), nullptr, ms); }
  QImage render() { return view->renderToImage(view->size()); }
};

inline std::string kindsText(const std::vector<map::MapEventKind>& kinds) {
  std::string out;
  for (auto k : kinds) {
    if (!out.empty()) out += ' ';
    out += map::toText(k);
  }
  return out;
}

// Near-equal colours (antialiasing and scaling move a channel by a few steps).
inline bool sameColor(QRgb a, QColor b, int tolerance = 3) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

}  // namespace grv::maptest
