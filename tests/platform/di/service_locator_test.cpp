#include "platform/di/service_locator.h"

#include <gtest/gtest.h>

using namespace grv;

namespace {

struct Greeter {
  virtual ~Greeter() = default;
  virtual std::string greet() const = 0;
};
struct EnglishGreeter : Greeter {
  std::string greet() const override { return "hello"; }
};
struct Counter {
  int value = 0;
};
struct Labelled {
  std::string label;
};

}  // namespace

TEST(ServiceLocator, SingletonIsHandedOutAsRegisteredUnderItsInterface) {
  ServiceLocator locator;
  auto instance = std::make_shared<EnglishGreeter>();
  locator.registerSingleton<Greeter>(instance);
  EXPECT_EQ(locator.get<Greeter>().get(), instance.get());
  EXPECT_EQ(locator.get<Greeter>()->greet(), "hello");
  EXPECT_FALSE(locator.isRegistered<EnglishGreeter>());  // registered by interface only
}

TEST(ServiceLocator, LazySingletonIsMadeOnceAndOnlyWhenAsked) {
  ServiceLocator locator;
  int calls = 0;
  locator.registerLazySingleton<Counter>([&] {
    ++calls;
    return std::make_shared<Counter>();
  });
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(locator.isLazySingletonCreated<Counter>());
  auto a = locator.get<Counter>();
  auto b = locator.get<Counter>();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_TRUE(locator.isLazySingletonCreated<Counter>());
}

TEST(ServiceLocator, FailedLazyFactoryCanBeRetriedAndSelfDependencyIsReported) {
  ServiceLocator locator;
  int calls = 0;
  locator.registerLazySingleton<Counter>([&]() -> std::shared_ptr<Counter> {
    if (++calls == 1) throw std::runtime_error("not yet");
    return std::make_shared<Counter>();
  });
  EXPECT_THROW(locator.get<Counter>(), std::runtime_error);
  EXPECT_FALSE(locator.isLazySingletonCreated<Counter>());
  EXPECT_NE(locator.get<Counter>(), nullptr);
  EXPECT_EQ(calls, 2);

  locator.registerLazySingleton<Labelled>([&] {
    (void)locator.get<Labelled>();  // a cycle: must not hang or recurse forever
    return std::make_shared<Labelled>();
  });
  EXPECT_THROW(locator.get<Labelled>(), std::logic_error);
}

TEST(ServiceLocator, FactoriesMakeANewObjectOnEveryGet) {
  ServiceLocator locator;
  locator.registerFactory<Counter>([] { return std::make_shared<Counter>(); });
  locator.registerFactoryParam<Labelled, std::string>([](std::string label) {
    return std::make_shared<Labelled>(Labelled{std::move(label)});
  });
  EXPECT_NE(locator.get<Counter>().get(), locator.get<Counter>().get());
  auto x = locator.getWithParam<Labelled>(std::string("x"));
  auto y = locator.getWithParam<Labelled>(std::string("y"));
  EXPECT_EQ(x->label, "x");
  EXPECT_EQ(y->label, "y");
  // Asking with the wrong kind of call or argument type is a clear error, not a crash.
  EXPECT_THROW(locator.get<Labelled>(), std::logic_error);
  EXPECT_THROW(locator.getWithParam<Counter>(1), std::logic_error);
  EXPECT_THROW(locator.getWithParam<Labelled>(42), std::logic_error);
}

TEST(ServiceLocator, NamedInstancesAreSeparateEntries) {
  ServiceLocator locator;
  locator.registerSingleton(std::make_shared<Labelled>(Labelled{"plain"}));
  locator.registerSingleton(std::make_shared<Labelled>(Labelled{"a"}), "a");
  locator.registerLazySingleton<Labelled>([] { return std::make_shared<Labelled>(Labelled{"b"}); }, "b");
  EXPECT_EQ(locator.get<Labelled>()->label, "plain");
  EXPECT_EQ(locator.get<Labelled>("a")->label, "a");
  EXPECT_EQ(locator.get<Labelled>("b")->label, "b");
  EXPECT_TRUE(locator.isRegistered<Labelled>("a"));
  EXPECT_FALSE(locator.isRegistered<Labelled>("c"));
}

TEST(ServiceLocator, MissingAndDoubleRegistrationsAreClearErrors) {
  ServiceLocator locator;
  EXPECT_FALSE(locator.isRegistered<Counter>());
  try {
    locator.get<Counter>("main");
    FAIL() << "expected ServiceNotRegistered";
  } catch (const ServiceNotRegistered& e) {
    EXPECT_NE(std::string(e.what()).find("Counter"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("main"), std::string::npos) << e.what();
  }
  locator.registerFactory<Counter>([] { return std::make_shared<Counter>(); });
  EXPECT_THROW(locator.registerSingleton(std::make_shared<Counter>()), ServiceAlreadyRegistered);
  EXPECT_NO_THROW(locator.registerSingleton(std::make_shared<Counter>(), "other"));
}
