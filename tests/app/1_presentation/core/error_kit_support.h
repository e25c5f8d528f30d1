#pragma once
// A page for the friendly-error and message controls: an overlay host on the fake scheduler and
// an embedded backend in memory as the process's backend client (taken back at the end).
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <string>

#include "app/4_infrastructure/backend/message_feedback_tables.h"
#include "app/core/supabase_client.h"
#include "platform/async/scheduler.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv::errorkittest {

struct ErrorKitPage {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend;
  QWidget* content = new QWidget;
  ui::OverlayHost host{content, time};

  ErrorKitPage() {
    time.install();
    backend = EmbeddedBackend::inMemory(time);
    declareMessageFeedbackTables(*backend);
    setSupabaseClient(backend);
    host.resize(900, 700);
    host.show();
  }
  ~ErrorKitPage() { setSupabaseClient(nullptr); }

  std::string signUp(const std::string& email) {
    return grv::testing::runTask(backend->auth().signUp(email, "garden-pass-1"), &time).user->id;
  }
  // Fires what is due now and turns the loop, a few rounds.
  void settle() {
    for (int i = 0; i < 20; ++i) {
      time.flush();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  void advance(Duration d) {
    time.advance(d);
    settle();
  }
  template <class W = QWidget>
  W* find(const char* id) const {
    return qobject_cast<W*>(ui::findBySemanticsId(const_cast<ui::OverlayHost*>(&host), id));
  }
  QString labelText(const char* id) const {
    auto* label = find<QLabel>(id);
    return label ? label->text() : QString();
  }
  Json rows(const char* table) {
    CallContext service;
    service.service = true;
    QuerySpec spec;
    spec.table = table;
    return backend->query(service, spec).data;
  }
};

}  // namespace grv::errorkittest
