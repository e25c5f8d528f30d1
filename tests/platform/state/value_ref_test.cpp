#include <gtest/gtest.h>

#include <variant>

#include "platform/state/state_holder.h"

namespace grv {
namespace {

struct Idle {};
struct Loading {};

TEST(ValueRef, NamesTheAlternativeAVariantHoldsAndAPlainValueItself) {
  const std::variant<Idle, Loading> state = Loading{};
  const ValueRef ref(state);
  EXPECT_EQ(ref.activeType(), typeid(Loading));
  EXPECT_TRUE(ref.typeName().starts_with("std::variant<"));
  EXPECT_NE((ref.as<std::variant<Idle, Loading>>()), nullptr);

  const int plain = 3;
  EXPECT_EQ(ValueRef(plain).activeTypeName(), "int");
}

}  // namespace
}  // namespace grv
