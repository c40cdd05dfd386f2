/*
 * Checks who hears the model's parameter notifications and in what order, and what happens when
 * subscribers mute, join, leave or die in the middle of one. A test subscribes recorders at chosen
 * levels, triggers notify, notifyAll or a setter, and compares the "name:id" entries left in the
 * shared journal with the exact sequence expected. Take empties the journal, so a comparison
 * covers only the calls since the one before. Recorders local to a test are destroyed before
 * TearDown destroys the model, so they normally leave a model that still exists.
 */
#include <algorithm>
#include <memory>

#include "ModelTestSupport.h"

using namespace model_test;

namespace
{
class Notification : public ModelTest
{
};

// A subscriber that deletes itself when it hears something.
class SelfDeleting final : public Recorder
{
public:
    using Recorder::Recorder;
    // Objects of this type must come from new, and nothing may touch them once the call returns,
    // the notifying loop included.
    void updateParameter(uint32_t id) override
    {
        // The journal entry needs m_name, so it is written before the object is gone.
        Recorder::updateParameter(id);
        delete this;
    }
};

TEST_F(Notification, ThereIsOneModel)
{
    EXPECT_EQ(CParametersMngr::instance(), model);
    EXPECT_EQ(CParametersMngr::create(), model);
    EXPECT_EQ(log.Count("CParametersMngr::create: instnace already exists!"), 1u);
    CParametersMngr::destroy();
    EXPECT_EQ(CParametersMngr::instance(), nullptr);
    CParametersMngr::destroy(); // nothing left to destroy
    // The fixture's pointer dangles after destroy, so it has to be taken again; the count of 1
    // below shows that creating after a destroy logs nothing.
    model = CParametersMngr::create();
    EXPECT_NE(model, nullptr);
    EXPECT_EQ(CParametersMngr::instance(), model);
    EXPECT_EQ(log.Count("instnace already exists"), 1u);
}

TEST_F(Notification, TheRecordHoldsDefaultsFromTheStart)
{
    // SetUp has already normalised its model against the simulated scanner, so the untouched
    // defaults can be seen only in a new one created with no host set.
    CParametersMngr::destroy();
    CDSCallbackHandler::resetInstance();
    model = CParametersMngr::create();
    EXPECT_TRUE(model->params() == ScanSettings());
}

TEST_F(Notification, SubscribingNeedsASubscriberAndALevel)
{
    EXPECT_FALSE(model->subscribeOnParamUpdating(spColorMode, nullptr, 2));
    EXPECT_EQ(log.Count("CParametersMngr::subscribeOnParamUpdating: Subscriber is NULL!"), 1u);
    Recorder a("A", &journal);
    EXPECT_EQ(a.owner(), nullptr);
    EXPECT_FALSE(a.muted);
    // Levels run from 0 to 4: 5 and -1 are refused, and a refused call leaves the owner unset.
    EXPECT_FALSE(model->subscribeOnParamUpdating(spColorMode, &a, 5));
    EXPECT_FALSE(model->subscribeOnParamUpdating(spColorMode, &a, -1));
    EXPECT_EQ(a.owner(), nullptr);
    EXPECT_TRUE(model->subscribeOnParamUpdating(spColorMode, &a, 4));
    EXPECT_EQ(a.owner(), model);
}

TEST_F(Notification, LevelsInOrderAndSpAnyAfterTheIdInEachLevel)
{
    Recorder a("A", &journal), b("B", &journal), c("C", &journal), d("D", &journal), e("E", &journal),
        f("F", &journal);
    // Subscribed out of level order on purpose.
    model->subscribeOnParamUpdating(spColorMode, &e, 4);
    model->subscribeOnParamUpdating(spColorMode, &b, 2);
    model->subscribeOnParamUpdating(spAny, &c, 2);
    model->subscribeOnParamUpdating(spAny, &a, 0);
    model->subscribeOnParamUpdating(spColorMode, &a, 0);
    model->subscribeOnParamUpdating(spColorMode, &f, 0);
    model->subscribeOnParamUpdating(spAny, &d, 1);
    model->subscribeOnParamUpdating(spResolution, &d, 1);

    // Level 0 gives A and F in subscription order, then A again from the spAny list; level 1 has
    // only D's spAny entry, level 2 gives B then C, level 4 gives E.
    EXPECT_TRUE(model->notify(spColorMode));
    EXPECT_EQ(Take(), (Calls{"A:2", "F:2", "A:1", "D:1", "B:2", "C:1", "E:2"}));

    // Another id: only the spAny subscribers and D.
    model->notify(spResolution);
    EXPECT_EQ(Take(), (Calls{"A:1", "D:4", "D:1", "C:1"}));
}

TEST_F(Notification, EveryIdIsFollowedBySpAnyInEachLevel)
{
    std::vector<std::unique_ptr<Recorder>> own, any;
    // Levels are filled from the highest down, so an order that came from subscription time
    // instead of level would fail.
    for (int level = CParametersMngr::kLevelCount - 1; level >= 0; --level)
    {
        own.push_back(std::make_unique<Recorder>("O" + std::to_string(level), &journal));
        any.push_back(std::make_unique<Recorder>("A" + std::to_string(level), &journal));
        EXPECT_TRUE(model->subscribeOnParamUpdating(spAny, any.back().get(), level));
        for (uint32_t id : AllIds())
        {
            if (id == spAny)
                continue;
            EXPECT_TRUE(model->subscribeOnParamUpdating(id, own.back().get(), level));
        }
    }
    for (uint32_t id : AllIds())
    {
        if (id == spAny)
            continue;
        Calls expected;
        for (int level = 0; level < CParametersMngr::kLevelCount; ++level)
        {
            expected.push_back("O" + std::to_string(level) + ":" + std::to_string(id));
            expected.push_back("A" + std::to_string(level) + ":1");
        }
        EXPECT_TRUE(model->notify(id));
        EXPECT_EQ(Take(), expected) << id;
    }
}

TEST_F(Notification, SpAnyIsSentOncePerSubscriber)
{
    Recorder a("A", &journal), b("B", &journal);
    model->subscribeOnParamUpdating(spAny, &a, 0);
    model->subscribeOnParamUpdating(spColorMode, &b, 2);
    model->subscribeOnParamUpdating(spAny, &b, 2);
    // For spAny the id's own turn and the spAny turn name the same list; serving both would give A
    // and B two calls each. B's colour entry stays silent.
    model->notify(spAny);
    EXPECT_EQ(Take(), (Calls{"A:1", "B:1"}));
}

TEST_F(Notification, NotifyAllCallsEverySubscriberOncePerLevelWithSpAll)
{
    Recorder a("A", &journal), b("B", &journal), c("C", &journal);
    for (uint32_t id : {spColorMode, spSelection, spAny})
        model->subscribeOnParamUpdating(id, &a, 0);
    model->subscribeOnParamUpdating(spResolution, &a, 2);
    model->subscribeOnParamUpdating(spColorMode, &b, 2);
    model->subscribeOnParamUpdating(spUnits, &b, 2);
    model->subscribeOnParamUpdating(spGamma, &c, 2);
    // A is at levels 0 and 2 and is called in both; B has two ids at level 2 but is called once
    // there, which makes four calls in total.
    model->notifyAll();
    const Calls calls = Take();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "A:0");
    // Level 2 in the order of the objects' identity.
    std::vector<std::pair<const void*, std::string>> level2 = {
        {&a, "A:0"}, {&b, "B:0"}, {&c, "C:0"}};
    // Pairs compare by address first, and stack addresses are not fixed, so the expected order is
    // worked out at run time.
    std::sort(level2.begin(), level2.end());
    EXPECT_EQ(calls[1], level2[0].second);
    EXPECT_EQ(calls[2], level2[1].second);
    EXPECT_EQ(calls[3], level2[2].second);
}

TEST_F(Notification, MutedSubscribersHearNothing)
{
    Recorder a("A", &journal), b("B", &journal);
    SubscribeToAll(&a, 0);
    SubscribeToAll(&b, 2);
    a.muted = true;
    model->notify(spColorMode);
    model->notify(spAny);
    model->notifyAll();
    EXPECT_EQ(Take(), (Calls{"B:2", "B:1", "B:1", "B:0"}));
    {
        CMuteSubscriber mute(&b);
        EXPECT_TRUE(b.muted);
        model->setColorMode(1, true);
        EXPECT_TRUE(Take().empty());
    }
    EXPECT_FALSE(b.muted);
    a.muted = false;
    model->notify(spScale);
    EXPECT_EQ(Take(), (Calls{"A:13", "A:1", "B:13", "B:1"}));
}

TEST_F(Notification, ASubscriberMutedDuringTheNotificationIsSkippedFromThen)
{
    Recorder a("A", &journal), b("B", &journal);
    model->subscribeOnParamUpdating(spColorMode, &a, 2);
    model->subscribeOnParamUpdating(spColorMode, &b, 2);
    model->subscribeOnParamUpdating(spAny, &b, 2);
    // B still has two calls to come in this level, 2 and 1; both are dropped, so the flag has to
    // be read before each call and not once at the start.
    a.onUpdate = [&](uint32_t) { b.muted = true; };
    model->notify(spColorMode);
    EXPECT_EQ(Take(), (Calls{"A:2"}));
}

TEST_F(Notification, ASetterInsideANotificationNotifiesAtOnce)
{
    Recorder a("A", &journal), b("B", &journal), c("C", &journal), d("D", &journal);
    model->subscribeOnParamUpdating(spColorMode, &a, 0);
    model->subscribeOnParamUpdating(spResolution, &b, 2);
    model->subscribeOnParamUpdating(spColorMode, &c, 2);
    model->subscribeOnParamUpdating(spAny, &d, 2);
    // A listens to colour only, so this nested change does not call A again and cannot recurse.
    a.onUpdate = [&](uint32_t) { EXPECT_TRUE(model->setResolution(600, true)); };
    EXPECT_TRUE(model->setColorMode(cm256grayBW, true));
    // The nested resolution runs to its end inside A's call, before level 2 hears the colour.
    EXPECT_EQ(Take(), (Calls{"A:2", "B:4", "D:1", "C:2", "D:1"}));
    EXPECT_EQ(model->params().resolution, 600u);
}

TEST_F(Notification, ASubscriberDestroyedDuringANotificationIsNotCalled)
{
    auto a = std::make_unique<Recorder>("A", &journal);
    auto b = std::make_unique<Recorder>("B", &journal);
    auto c = std::make_unique<Recorder>("C", &journal);
    auto late = std::make_unique<Recorder>("L", &journal);
    for (Recorder* r : {a.get(), b.get(), c.get()})
        model->subscribeOnParamUpdating(spColorMode, r, 2);
    model->subscribeOnParamUpdating(spAny, b.get(), 2);
    model->subscribeOnParamUpdating(spAny, c.get(), 2);
    model->subscribeOnParamUpdating(spColorMode, late.get(), 3);
    // B would be due with 2 and 1 and L with 2; their destruction must cancel these calls while
    // the model is still walking its lists.
    a->onUpdate = [&](uint32_t) {
        b.reset();    // later in the same round
        late.reset(); // in a later level
    };
    model->notify(spColorMode);
    EXPECT_EQ(Take(), (Calls{"A:2", "C:2", "C:1"}));
    a->onUpdate = nullptr;
    model->notify(spColorMode);
    EXPECT_EQ(Take(), (Calls{"A:2", "C:2", "C:1"}));
}

TEST_F(Notification, ASubscriberDestroyedDuringNotifyAllIsNotCalled)
{
    auto a = std::make_unique<Recorder>("A", &journal);
    auto b = std::make_unique<Recorder>("B", &journal);
    model->subscribeOnParamUpdating(spColorMode, a.get(), 2);
    model->subscribeOnParamUpdating(spColorMode, b.get(), 2);
    // Whichever is called first destroys the other.
    a->onUpdate = [&](uint32_t) { b.reset(); };
    // The callback that runs belongs to the survivor, so it stays valid while the other recorder
    // is deleted.
    b->onUpdate = [&](uint32_t) { a.reset(); };
    model->notifyAll();
    EXPECT_EQ(Take().size(), 1u);
}

TEST_F(Notification, ASubscriberMayDestroyItselfWhileBeingNotified)
{
    Recorder before("B", &journal), after("A", &journal);
    auto* self = new SelfDeleting("S", &journal);
    model->subscribeOnParamUpdating(spColorMode, &before, 2);
    model->subscribeOnParamUpdating(spColorMode, self, 2);
    model->subscribeOnParamUpdating(spAny, self, 2);
    model->subscribeOnParamUpdating(spColorMode, &after, 2);
    model->notify(spColorMode);
    // S dies after its first call, so its spAny entry is skipped, while A, queued behind it, is
    // still reached.
    EXPECT_EQ(Take(), (Calls{"B:2", "S:2", "A:2"}));
    model->notify(spColorMode);
    EXPECT_EQ(Take(), (Calls{"B:2", "A:2"}));
}

TEST_F(Notification, ASubscriberThatJoinsDuringANotificationHearsTheNextOne)
{
    Recorder a("A", &journal), joiner("J", &journal);
    model->subscribeOnParamUpdating(spColorMode, &a, 0);
    bool joined = false;
    a.onUpdate = [&](uint32_t) {
        if (joined)
            return;
        joined = true;
        model->subscribeOnParamUpdating(spColorMode, &joiner, 0);
        // Level 2 has not started when the joiner enters it, yet its entry there waits for the
        // next notification too.
        model->subscribeOnParamUpdating(spColorMode, &joiner, 2);
    };
    model->notify(spColorMode);
    EXPECT_EQ(Take(), (Calls{"A:2"}));
    model->notify(spColorMode);
    EXPECT_EQ(Take(), (Calls{"A:2", "J:2", "J:2"}));
}

TEST_F(Notification, ASubscriberThatLeavesAndJoinsAgainIsCalledOnce)
{
    Recorder a("A", &journal), b("B", &journal);
    model->subscribeOnParamUpdating(spColorMode, &a, 2);
    model->subscribeOnParamUpdating(spColorMode, &b, 2);
    bool rejoined = false;
    a.onUpdate = [&](uint32_t) {
        if (rejoined)
            return;
        rejoined = true;
        // B's original entry was still due in this round; the new one counts as a late joiner, so
        // B is silent now and is called just once next time.
        b.leaveModel();
        model->subscribeOnParamUpdating(spColorMode, &b, 2);
    };
    model->notify(spColorMode);
    EXPECT_EQ(Take(), (Calls{"A:2"}));
    model->notify(spColorMode);
    EXPECT_EQ(Take(), (Calls{"A:2", "B:2"}));
}

TEST_F(Notification, ASubscriberLeavesEveryListWhenDestroyed)
{
    Recorder stays("S", &journal);
    model->subscribeOnParamUpdating(spColorMode, &stays, 2);
    {
        Recorder gone("G", &journal);
        // Entries for every id at three levels must go when the inner scope ends; a single one
        // left would point at a dead object.
        SubscribeToAll(&gone, 0);
        SubscribeToAll(&gone, 2);
        SubscribeToAll(&gone, 4);
    }
    model->notify(spColorMode);
    model->notifyAll();
    EXPECT_EQ(Take(), (Calls{"S:2", "S:0"}));
}

TEST_F(Notification, LeavingExplicitly)
{
    Recorder a("A", &journal);
    SubscribeToAll(&a);
    a.leaveModel();
    EXPECT_EQ(a.owner(), nullptr);
    a.leaveModel(); // nothing to leave
    model->unsubscribe(&a);
    model->unsubscribe(nullptr);
    model->notify(spColorMode);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Notification, SubscribersOutliveTheModel)
{
    Recorder a("A", &journal);
    SubscribeToAll(&a);
    // Destroying the model must clear the owner in its subscribers, or leaveModel and A's
    // destructor would reach into a freed model.
    CParametersMngr::destroy();
    EXPECT_EQ(a.owner(), nullptr);
    a.leaveModel();
    // A second model (the next ShowUI) starts with no subscribers.
    model = CParametersMngr::create();
    model->notify(spColorMode);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Notification, ASubscriberEmbeddedBehindOtherBasesIsCalledThroughItsInterface)
{
    struct Other
    {
        virtual ~Other() = default;
        int filler[7] = {};
    };
    struct View : Other, Recorder
    {
        View(std::vector<std::string>* journal) : Recorder("V", journal) {}
    };
    auto view = std::make_unique<View>(&journal);
    IParamSubscriber* subscriber = view.get();
    // Other comes first in View, so the subscriber part sits at an offset; a model that confused
    // the two addresses would call through the wrong one.
    EXPECT_NE(static_cast<void*>(subscriber), static_cast<void*>(view.get()));
    model->subscribeOnParamUpdating(spColorMode, subscriber, 2);
    model->notify(spColorMode);
    // Deleting the View also runs the subscriber's destructor, so the second notify finds no one
    // and V appears once.
    view.reset();
    model->notify(spColorMode);
    EXPECT_EQ(Take(), (Calls{"V:2"}));
}
} // namespace
