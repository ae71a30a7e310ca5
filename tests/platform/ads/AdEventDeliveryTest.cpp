// Slot events on their way to the main loop: every one arrives, with its payload, in the order
// raised, among the other work posted meanwhile, also when a frame raises more events than the
// queue has room for up front and when they are raised from another thread; a destroyed slot's
// events are dropped without holding up the rest.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ads/TestAdNetwork.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Ads;

namespace {

class AdEventDelivery : public TestSupport::EngineFixture {
protected:
    AdEventDelivery() : network(TestAdNetwork::Install(E())) {
        network.SetRaiseAdEventsOnMainThread(true);
    }
    // A slot whose events append "name:event" to `seen`.
    std::shared_ptr<AdSlot> Slot(const std::string& name) {
        auto slot = network.CreateSlot(AdFormat::Interstitial, "unit-" + name);
        AdEvents& ev = slot->events;
        ev.impressionRecorded.Connect([this, name] { seen.push_back(name + ":impression"); });
        ev.clicked.Connect([this, name] { seen.push_back(name + ":click"); });
        ev.paid.Connect([this, name](const AdValue& v) {
            seen.push_back(name + ":paid " + v.currencyCode + " " + std::to_string(v.value));
        });
        ev.fullScreenFailed.Connect(
            [this, name](const AdError& e) { seen.push_back(name + ":failed " + e.message); });
        return slot;
    }

    TestAdNetwork& network;
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(AdEventDelivery, EverythingArrivesInOrderWithItsPayloadPastTheQueuesRoom) {
    auto a = Slot("a");
    auto b = Slot("b");
    // A frame's worth first, so the queue's start has moved on when it wraps and grows.
    for (int i = 0; i < 40; ++i)
        network.RaiseImpression(b);
    Frames(1);
    ASSERT_EQ(seen.size(), 40u);
    seen.clear();
    std::vector<std::string> expected;
    // A message too long to sit inside a string, so a lost or cut payload shows.
    const std::string longMessage(200, 'x');
    for (int i = 0; i < 150; ++i) {
        auto& slot = i % 2 ? a : b;
        const std::string name = i % 2 ? "a" : "b";
        switch (i % 4) {
            case 0:
                network.RaiseImpression(slot);
                expected.push_back(name + ":impression");
                break;
            case 1:
                network.RaisePaid(slot, {"EUR", i, AdValue::Precision::Precise});
                expected.push_back(name + ":paid EUR " + std::to_string(i));
                break;
            case 2:
                network.RaiseShowFailed(slot,
                                        {AdErrorCode::Internal, longMessage + char('0' + i % 10)});
                expected.push_back(name + ":failed " + longMessage + char('0' + i % 10));
                break;
            case 3:
                // Other work posted between two events runs between them.
                network.Deliver([this, i] { seen.push_back("work " + std::to_string(i)); });
                expected.push_back("work " + std::to_string(i));
                network.RaiseClicked(slot);
                expected.push_back(name + ":click");
                break;
        }
    }
    EXPECT_TRUE(seen.empty()) << "events run on the main loop only";
    Frames(1);
    EXPECT_EQ(seen, expected);
}

TEST_F(AdEventDelivery, ADestroyedSlotsEventsAreDroppedAndOthersStillArrive) {
    auto a = Slot("a");
    auto b = Slot("b");
    network.RaiseImpression(a);
    network.RaiseImpression(b);
    network.RaiseClicked(a);
    network.Destroy(a);  // before delivery: nothing of it is raised
    network.RaiseClicked(b);
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"b:impression", "b:click"}));
}

TEST_F(AdEventDelivery, EventsRaisedOnAnotherThreadKeepThatThreadsOrder) {
    auto a = Slot("a");
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            network.RaisePaid(a, {"USD", i, AdValue::Precision::Estimated});
    });
    worker.join();
    Frames(1);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[size_t(i)], "a:paid USD " + std::to_string(i));
}
