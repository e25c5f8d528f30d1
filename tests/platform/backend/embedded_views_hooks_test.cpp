#include <gtest/gtest.h>

#include "backend_test_support.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using grv::testing::run;

namespace {

CallContext viewsHooksService() {
  CallContext c;
  c.service = true;
  return c;
}

std::string viewsHooksCodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const BackendException& e) {
    return e.code().value_or("");
  }
  return "no error";
}

// Items with prices in shops; a view lists the available items with their shop's name.
struct ShopFixture {
  FakeScheduler time;
  std::unique_ptr<EmbeddedBackend> b = EmbeddedBackend::inMemory(time);

  explicit ShopFixture(bool readableWithoutSession = true) {
    b->declareTable(TableDef("shops").key("id").col("name", ColumnType::text).readableByAll(true));
    b->declareTable(TableDef("items")
                        .key("id")
                        .ref("shop_id", ColumnType::integer, "shops")
                        .col("title", ColumnType::text)
                        .col("price", ColumnType::real)
                        .col("available", ColumnType::boolean)
                        .readableByAll(true));
    b->declareTable(TableDef("items_public")
                        .key("id")
                        .col("title", ColumnType::text)
                        .col("price", ColumnType::real)
                        .ref("shop_id", ColumnType::integer, "shops")
                        .col("shop_name", ColumnType::text)
                        .readableByAll(readableWithoutSession)
                        .view("SELECT i.id, i.title, i.price, i.shop_id, s.name FROM items i JOIN shops s ON s.id = "
                              "i.shop_id WHERE i.available = 1"));
    insert("shops", {{"id", 1}, {"name", "Green Roots"}});
    insert("items", {{"id", 10}, {"shop_id", 1}, {"title", "Apple 'Topaz'"}, {"price", 24.5}, {"available", true}});
    insert("items", {{"id", 11}, {"shop_id", 1}, {"title", "Pear"}, {"price", 19.0}, {"available", true}});
    insert("items", {{"id", 12}, {"shop_id", 1}, {"title", "Quince"}, {"price", 22.0}, {"available", false}});
  }
  void insert(const std::string& table, Json row) {
    QuerySpec q;
    q.table = table;
    q.action = QuerySpec::Action::insert;
    q.values = std::move(row);
    b->query(viewsHooksService(), q);
  }
};

}  // namespace

TEST(EmbeddedViews, AViewIsReadFilteredOrderedAndEmbeddedLikeATable) {
  ShopFixture f;
  const Json rows = run(f.b->from("items_public").select("id, title, shop_name").order("price").execute());
  EXPECT_EQ(rows, Json::parse(R"([{"id": 11, "title": "Pear", "shop_name": "Green Roots"},
                                  {"id": 10, "title": "Apple 'Topaz'", "shop_name": "Green Roots"}])"));
  const Json cheap = run(f.b->from("items_public").select("id, price").lte("price", 20).execute());
  EXPECT_EQ(cheap, Json::parse(R"([{"id": 11, "price": 19.0}])"));
  const Json embedded = run(f.b->from("items_public").select("title, shops(name)").eq("id", 10).single());
  EXPECT_EQ(embedded, Json::parse(R"({"title": "Apple 'Topaz'", "shops": {"name": "Green Roots"}})"));
  // and from the other side: a shop embeds the rows of the view that point at it
  const Json shop = run(f.b->from("shops").select("name, items_public(id)").single());
  EXPECT_EQ(shop["items_public"].size(), 2u);
  // the view follows its tables
  f.insert("items", {{"id", 13}, {"shop_id", 1}, {"title", "Medlar"}, {"price", 30}, {"available", true}});
  EXPECT_EQ(run(f.b->from("items_public").select("id").executeWithCount()).count, 3);
}

TEST(EmbeddedViews, EveryWriteToAViewIsRefusedAndChangesNothing) {
  ShopFixture f;
  run(f.b->auth().signUp("reader@example.org", "secret-1"));
  const std::vector<std::pair<std::string, std::function<void()>>> writes = {
      {"insert", [&] { run(f.b->from("items_public").insert({{"title", "Fig"}}).execute()); }},
      {"upsert", [&] { run(f.b->from("items_public").upsert({{"id", 10}, {"title", "Fig"}}).execute()); }},
      {"update", [&] { run(f.b->from("items_public").update({{"title", "Fig"}}).eq("id", 10).execute()); }},
      {"delete", [&] { run(f.b->from("items_public").remove().eq("id", 10).execute()); }},
  };
  for (const auto& [name, write] : writes) EXPECT_EQ(viewsHooksCodeOf(write), "55000") << name;
  QuerySpec serviceWrite;  // not even the service writes through a view
  serviceWrite.table = "items_public";
  serviceWrite.action = QuerySpec::Action::remove;
  EXPECT_EQ(viewsHooksCodeOf([&] { f.b->query(viewsHooksService(), serviceWrite); }), "55000");
  EXPECT_EQ(run(f.b->from("items").select("id").executeWithCount()).count, 3);
  EXPECT_EQ(run(f.b->from("items_public").select("title").eq("id", 10).single())["title"], "Apple 'Topaz'");
}

TEST(EmbeddedViews, AViewKeepsTheReadRulesOfItsDeclarationAndIsMadeAnewWhenDeclaredAgain) {
  ShopFixture f(/*readableWithoutSession=*/false);
  EXPECT_EQ(viewsHooksCodeOf([&] { run(f.b->from("items_public").select("id").execute()); }), "42501");
  run(f.b->auth().signUp("reader@example.org", "secret-1"));
  EXPECT_EQ(run(f.b->from("items_public").select("id").execute()).size(), 2u);

  f.b->declareTable(TableDef("items_public")
                        .key("id")
                        .col("title", ColumnType::text)
                        .readableByAll()
                        .view("SELECT id, upper(title) FROM items"));
  const Json rows = run(f.b->from("items_public").select("title").order("id").execute());
  EXPECT_EQ(rows, Json::parse(R"([{"title": "APPLE 'TOPAZ'"}, {"title": "PEAR"}, {"title": "QUINCE"}])"));
}

namespace {

// Notes of users; every change of a note is logged by an after-change hook.
struct HookFixture {
  FakeScheduler time;
  std::unique_ptr<EmbeddedBackend> b = EmbeddedBackend::inMemory(time);
  std::vector<std::string> seen;  // what the hook was called with
  std::function<void(const RowChange&)> extra;

  HookFixture() {
    b->declareTable(TableDef("change_log").key("id").col("entry", ColumnType::text).readableByAll());
    b->declareTable(TableDef("notes")
                        .key("id")
                        .owner("user_id")
                        .col("title", ColumnType::text)
                        .unique({"title"})
                        .afterChange([this](EmbeddedBackend& backend, const CallContext& caller, const RowChange& c) {
                          const Json& row = c.type == "DELETE" ? c.oldRow : c.newRow;
                          std::string entry = c.type + " " + c.table + " " + row["title"].get<std::string>();
                          if (c.type == "UPDATE") entry += " was " + c.oldRow["title"].get<std::string>();
                          entry += caller.service ? " by service" : " by user";
                          seen.push_back(entry);
                          QuerySpec log;
                          log.table = "change_log";
                          log.action = QuerySpec::Action::insert;
                          log.values = {{"entry", entry}};
                          backend.query(viewsHooksService(), log);
                          if (extra) extra(c);
                        }));
    run(b->auth().signUp("ann@example.org", "secret-1"));
  }
  std::int64_t logged() { return *run(b->from("change_log").select("id").executeWithCount()).count; }
};

}  // namespace

TEST(EmbeddedChangeHooks, EachInsertUpsertUpdateAndDeleteRunsTheHookWithTheRowsBeforeAndAfter) {
  HookFixture f;
  run(f.b->from("notes").insert(Json::array({{{"title", "sow beans"}}, {{"title", "mulch"}}})).execute());
  run(f.b->from("notes").upsert({{"title", "mulch"}}, "title").execute());  // hits the stored row
  run(f.b->from("notes").upsert({{"title", "prune"}}, "title").execute());  // a new row
  run(f.b->from("notes").update({{"title", "sow peas"}}).eq("title", "sow beans").execute());
  run(f.b->from("notes").remove().eq("title", "mulch").execute());
  EXPECT_EQ(f.seen, (std::vector<std::string>{"INSERT notes sow beans by user", "INSERT notes mulch by user",
                                              "UPDATE notes mulch was mulch by user", "INSERT notes prune by user",
                                              "UPDATE notes sow peas was sow beans by user",
                                              "DELETE notes mulch by user"}));
  EXPECT_EQ(f.logged(), 6);

  // rows the caller may not change are neither changed nor seen by the hook
  run(f.b->auth().signUp("ben@example.org", "secret-1"));
  run(f.b->from("notes").remove().neq("id", 0).execute());
  run(f.b->from("notes").update({{"title", "taken"}}).neq("id", 0).execute());
  EXPECT_EQ(f.seen.size(), 6u);
}

TEST(EmbeddedChangeHooks, AHookThatThrowsUndoesTheWholeWriteAndWhatItsHooksWrote) {
  HookFixture f;
  run(f.b->from("notes").insert(Json::array({{{"title", "a"}}, {{"title", "b"}}, {{"title", "c"}}})).execute());
  f.extra = [](const RowChange& c) {
    if (c.type == "DELETE" && c.oldRow["title"] == "c")
      throw BackendException::service(403, "42501", "notes that say c stay");
  };
  EXPECT_EQ(viewsHooksCodeOf([&] { run(f.b->from("notes").remove().neq("id", 0).execute()); }), "42501");
  EXPECT_EQ(run(f.b->from("notes").select("id").executeWithCount()).count, 3);  // a and b are back too
  EXPECT_EQ(f.logged(), 3);                                                       // their log lines are gone

  // a write refused before the hook (a taken unique key) does not reach it
  const auto before = f.seen.size();
  EXPECT_EQ(viewsHooksCodeOf([&] { run(f.b->from("notes").insert({{"title", "a"}}).execute()); }), "23505");
  EXPECT_EQ(f.seen.size(), before);
}

TEST(EmbeddedChangeHooks, WhatAHookWritesReachesListenersWithTheWriteAndOnlyWhenItSucceeds) {
  HookFixture f;
  std::vector<std::string> heard;
  auto ch = f.b->channel("log");
  ch->onPostgresChanges({ChangeEvent::all, "public", "*"}, [&](const PostgresChange& c) {
    heard.push_back(c.table + " " + c.eventType);
  });
  ch->subscribe();
  f.time.flush();

  run(f.b->from("notes").insert({{"title", "water"}}).execute());
  f.time.flush();
  EXPECT_EQ(heard, (std::vector<std::string>{"notes INSERT", "change_log INSERT"}));

  heard.clear();
  f.extra = [](const RowChange&) { throw BackendException::service(400, "P0001", "no"); };
  EXPECT_EQ(viewsHooksCodeOf([&] { run(f.b->from("notes").insert({{"title", "weed"}}).execute()); }), "P0001");
  f.time.flush();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(f.logged(), 1);
}

TEST(EmbeddedTransactions, AFailingTransactionUndoesEveryWriteAndASucceedingOneIsHeardOnce) {
  HookFixture f;
  std::vector<std::string> heard;
  auto ch = f.b->channel("log");
  ch->onPostgresChanges({ChangeEvent::all, "public", "notes"}, [&](const PostgresChange& c) { heard.push_back(c.eventType); });
  ch->subscribe();
  f.time.flush();
  auto insertNote = [&](const std::string& title) {
    QuerySpec q;
    q.table = "notes";
    q.action = QuerySpec::Action::insert;
    q.values = {{"title", title}, {"user_id", f.b->auth().currentUser()->id}};  // heard by its owner
    f.b->query(viewsHooksService(), q);
  };
  EXPECT_EQ(viewsHooksCodeOf([&] {
              f.b->transaction([&] {
                insertNote("one");
                insertNote("two");
                insertNote("one");  // a taken unique key
              });
            }),
            "23505");
  f.time.flush();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(f.logged(), 0) << "the hooks' writes are undone too";
  f.b->transaction([&] {
    insertNote("one");
    insertNote("two");
  });
  f.time.flush();
  EXPECT_EQ(heard, (std::vector<std::string>{"INSERT", "INSERT"}));
  EXPECT_EQ(f.logged(), 2);
}
