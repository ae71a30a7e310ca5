// The assert tier: a broken bookkeeping invariant reaches the installed handler, and the checked
// code takes its safe way out when the handler carries on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Ref.h"

using namespace Platform;

namespace {

std::vector<std::string> gFailures;

bool Record(const char*, const char* message, const char*, int) {
    gFailures.push_back(message);
    return false;
}

class AssertTest : public ::testing::Test {
protected:
    void SetUp() override {
        gFailures.clear();
        previous_ = SetAssertHandler(Record);
    }
    void TearDown() override { SetAssertHandler(previous_); }
    AssertHandler previous_ = nullptr;
};

TEST_F(AssertTest, AHandleReleasedTwiceIsCaughtAndItsSlotIsNotSharedLater) {
    Object* first = new Object();
    const ObjectHandle handle = first->Handle();
    delete first;
    const size_t live = ObjectTable::LiveCount();
    ObjectTable::Release(handle);  // again
    EXPECT_EQ(gFailures, std::vector<std::string>{"handle released twice"});
    EXPECT_EQ(ObjectTable::LiveCount(), live);
    // Had the slot gone to the free list twice, these two would share it.
    Object a, b;
    EXPECT_NE(a.Handle().index, b.Handle().index);
    EXPECT_EQ(ObjectTable::Resolve(a.Handle()), &a);
    EXPECT_EQ(ObjectTable::Resolve(b.Handle()), &b);
}

TEST_F(AssertTest, TheDefaultHandlerAborts) {
    SetAssertHandler(nullptr);
    EXPECT_DEATH(SD_ASSERT(1 + 1 == 3, "arithmetic"), "internal check failed: 1 \\+ 1 == 3");
}

}  // namespace
