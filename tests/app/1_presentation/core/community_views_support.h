#pragma once
// A view tree for the report, block and review views: the embedded backend in memory with every
// table and three accounts (Ann signed in), a locator with the report and review state, the
// AppScope over it, and an overlay host around a page; helpers that drive its dialogs.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "app/2_application/report/report_bloc.h"
#include "app/2_application/review/review_bloc.h"
#include "app/3_domain/repositories/user_repository.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/datasources/user_block_supabase_data_source.h"
#include "app/4_infrastructure/datasources/user_content_report_remote_data_source.h"
#include "app/4_infrastructure/repositories/review_repository_impl.h"
#include "app/4_infrastructure/repositories/user_content_report_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/user_repository_supabase_impl.h"
#include "app/2_application/core/app_scope.h"
#include "platform/async/scheduler.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"
#include "platform/json/json.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv::communitytest {

struct CommunityViews {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  ServiceLocator locator;
  std::string ann, ben, cid;
  QWidget* page = new QWidget;
  ui::OverlayHost host{page, time};
  std::unique_ptr<AppScope> scope;

  CommunityViews() {
    time.install();
    declareEmbeddedBackendTables(*backend);
    cid = account("cid@example.org", "Cid");
    ben = account("ben@example.org", "Ben");
    ann = account("ann@example.org", "Ann");
    locator.registerSingleton<BackendClient>(backend);
    locator.registerLazySingleton<UserRepository>([this] { return std::make_shared<UserRepositorySupabaseImpl>(backend); });
    locator.registerLazySingleton<ReportRepository>([this] {
      return std::make_shared<UserContentReportRepositorySupabaseImpl>(
          std::make_shared<UserContentReportRemoteDataSource>(backend), locator.get<UserRepository>());
    });
    locator.registerLazySingleton<ReviewRepository>([this] { return std::make_shared<ReviewRepositoryImpl>(backend); });
    locator.registerFactory<ReportBloc>([this] { return std::make_shared<ReportBloc>(locator.get<ReportRepository>()); });
    locator.registerFactory<ReviewBloc>([this] { return std::make_shared<ReviewBloc>(locator.get<ReviewRepository>()); });
    scope = std::make_unique<AppScope>(locator, time);
    host.resize(900, 700);
    host.show();
  }
  ~CommunityViews() {
    scope.reset();
    installScheduler(nullptr);
  }

  std::string account(const std::string& email, const std::string& nickname) {
    const std::string id = testing::runTask(backend->auth().signUp(email, "secret-1"), &time).user->id;
    system("users", QuerySpec::Action::update, Json{{"nickname", nickname}}, {Filter::where("id", FilterOp::eq, id)});
    return id;
  }
  void as(const std::string& email) { testing::runTask(backend->auth().signInWithPassword(email, "secret-1"), &time); }
  void signOut() { testing::runTask(backend->auth().signOut(), &time); }
  Json system(const std::string& table, QuerySpec::Action action = QuerySpec::Action::select, Json values = nullptr,
              std::vector<Filter> filters = {}) {
    QuerySpec q;
    q.table = table;
    q.action = action;
    q.values = std::move(values);
    q.filters = std::move(filters);
    q.returning = true;
    CallContext ctx;
    ctx.service = true;
    return backend->query(ctx, q).data;
  }
  Json rows(const std::string& table) { return system(table); }

  // Turns the loop and fires what is due now, a few rounds.
  void settle(int rounds = 30) {
    for (int i = 0; i < rounds; ++i) {
      time.flush();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Settles until `ready` holds (at most about two seconds of turns).
  bool until(const std::function<bool()>& ready) {
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < 3000) settle(1);
    return ready();
  }
  // The top dialog once it is the one with that semantics id.
  QWidget* dialog(const QString& id) {
    until([&] { return host.topModal() && ui::semanticsIdOf(host.topModal()) == id; });
    QWidget* top = host.topModal();
    return top && ui::semanticsIdOf(top) == id ? top : nullptr;
  }
  template <class W = QWidget>
  W* find(QWidget* root, const QString& id) {
    return qobject_cast<W*>(ui::findBySemanticsId(root, id));
  }
  bool click(QWidget* root, const QString& id) {
    auto* button = find<QAbstractButton>(root, id);
    if (!button) return false;
    button->click();
    settle(3);
    return true;
  }
};

}  // namespace grv::communitytest
