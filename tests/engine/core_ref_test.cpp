#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "engine/core/ref.h"

using engine::Ref;
using engine::RefCounted;

namespace {

// Counts the objects alive, so a test sees exactly when the last handle lets go.
struct Base : RefCounted {
    static inline int alive = 0;
    Base() { ++alive; }
    ~Base() override { --alive; }
};
struct Derived : Base {};
struct Unrelated : RefCounted {};

// What must not compile: a handle is no raw pointer, and converts only where the pointers do.
template <class R>
concept Deletable = requires(R r) {
    delete r;
};
static_assert(!Deletable<Ref<Base>>, "delete on a handle");
static_assert(!std::is_convertible_v<Ref<Base>, Base*>, "a handle gives its pointer by get()");
static_assert(!std::is_convertible_v<Ref<Base>, bool>, "only an explicit test of a handle");
static_assert(!std::is_constructible_v<Ref<Derived>, const Ref<Base>&>, "base to derived");
static_assert(!std::is_constructible_v<Ref<Derived>, Ref<Base>&&>, "base to derived, moved");
static_assert(!std::is_constructible_v<Ref<Unrelated>, const Ref<Base>&>, "unrelated types");
static_assert(!std::is_constructible_v<Ref<Derived>, Base*>, "a raw base pointer");
static_assert(!std::is_assignable_v<Ref<Derived>&, const Ref<Base>&>, "assigning base to derived");
// And what must: derived to base, copied or moved, implicitly; a test in a condition.
static_assert(std::is_convertible_v<const Ref<Derived>&, Ref<Base>>);
static_assert(std::is_convertible_v<Ref<Derived>&&, Ref<Base>>);
static_assert(std::is_constructible_v<bool, Ref<Base>>);
static_assert(std::is_nothrow_move_constructible_v<Ref<Base>>);

class RefTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(Base::alive, 0); }
    void TearDown() override { EXPECT_EQ(Base::alive, 0) << "an object outlived its handles"; }
};

TEST_F(RefTest, CopiesCountAndTheLastHandleDeletes) {
    Ref<Base> a = engine::make<Base>();
    EXPECT_EQ(a->refCount(), 1);
    {
        Ref<Base> b = a;
        Ref<Base> c(b);
        EXPECT_EQ(a->refCount(), 3);
        EXPECT_EQ(b, a);
    }
    EXPECT_EQ(a->refCount(), 1);
    Ref<Base> d;
    d = a;
    EXPECT_EQ(a->refCount(), 2);
    d = nullptr;
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_FALSE(d);
    a = nullptr;
    EXPECT_EQ(Base::alive, 0);
}

TEST_F(RefTest, MovesHandTheCountOverAndEmptyTheSource) {
    Ref<Base> a = engine::make<Base>();
    Base* raw = a.get();
    Ref<Base> b = std::move(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b.get(), raw);
    EXPECT_EQ(raw->refCount(), 1);
    Ref<Base> c = engine::make<Base>();
    c = std::move(b);  // the object c held goes, c now holds raw
    EXPECT_EQ(Base::alive, 1);
    EXPECT_EQ(c.get(), raw);
    EXPECT_EQ(raw->refCount(), 1);
}

TEST_F(RefTest, SelfAssignmentKeepsTheObject) {
    Ref<Base> a = engine::make<Base>();
    Ref<Base>& same = a;
    a = same;
    EXPECT_EQ(a->refCount(), 1);
    a = std::move(same);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(Base::alive, 1);
}

TEST_F(RefTest, AHandleToADerivedObjectConvertsToOneOfItsBase) {
    Ref<Derived> derived = engine::make<Derived>();
    Ref<Base> copied = derived;
    EXPECT_EQ(derived->refCount(), 2);
    EXPECT_EQ(copied, derived);
    Ref<Base> moved = std::move(derived);
    EXPECT_EQ(derived, nullptr);
    EXPECT_EQ(moved->refCount(), 2);
    // The raw pointer still comes back for a cast the caller vouches for.
    EXPECT_NE(dynamic_cast<Derived*>(moved.get()), nullptr);
}

TEST_F(RefTest, ARawPointerIsAdoptedAndComparedWithoutGivingItAway) {
    Base* raw = new Base;
    Ref<Base> a(raw);
    EXPECT_EQ(raw->refCount(), 1);
    EXPECT_TRUE(a == raw);
    EXPECT_TRUE(raw == a);
    EXPECT_TRUE(a != nullptr);
    Ref<Base> other = engine::make<Base>();
    EXPECT_NE(a, other);
}

}  // namespace
