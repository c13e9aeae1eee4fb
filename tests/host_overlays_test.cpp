// What the desktop host puts over the game: the simulated ad networks' demo
// advertisements (an interstitial that can only be closed after a while, a
// rewarded video that pays when its count runs out and not when it is closed
// early, the back key closing either once its close button shows), the exit
// prompt with its keys, the review prompt's demo card, and the router that
// keeps a player's input from reaching the game under any of them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/SettingsStore.h"
#include "host/AdOverlay.h"
#include "host/ExitPrompt.h"
#include "host/InputRouter.h"
#include "host/ReviewCard.h"
#include "host/UnsavedNotice.h"
#include "plugins/Review.h"
#include "plugins/SimulatedNetworks.h"
#include "plugins/UnityAds.h"

namespace {

using Kind = eng::InputEvent::Kind;

eng::InputEvent at(Kind kind, eng::Rect r, int id = 0) { return {kind, id, {r.midX(), r.midY()}}; }
eng::InputEvent key(eng::PlayKey k) {
    eng::InputEvent e{Kind::Key, 0, {}};
    e.key = k;
    return e;
}
const eng::InputEvent kBack{Kind::Back, 0, {}};

// Keeps what Unity Ads reports at the end of a video.
class UnityEnds : public plugin::UnityAdsListener {
public:
    void unityAdsDidClick(const std::string&) override {}
    void unityAdsPlacementStateChanged(const std::string&, int, int) override {}
    void unityAdsReady(const std::string&) override {}
    void unityAdsDidError(int, const std::string&) override {}
    void unityAdsDidStart(const std::string&) override {}
    void unityAdsDidFinish(const std::string&, int state) override { finished.push_back(state); }
    std::vector<int> finished;
};

class HostOverlaysTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        plugin::Simulation::reset();
        plugin::UnityAds::setListener(&unity_);
        ads_.attach();
    }
    void TearDown() override {
        ads_.detach();
        plugin::UnityAds::setListener(nullptr);
        plugin::Simulation::reset();
        EngineTest::TearDown();
    }
    // Seconds of time on screen, in frames as the host steps them.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            ads_.step(1.0 / 60);
            frames(1);
        }
    }
    void tapClose() {
        const std::optional<eng::Rect> close = ads_.closeButton();
        ASSERT_TRUE(close.has_value());
        router_.deliver(at(Kind::Down, *close));
        router_.deliver(at(Kind::Up, *close));
        frames(1);
    }
    void showVideo() {
        plugin::Simulation::setServing(plugin::Network::UnityAds, true);
        plugin::Simulation::unityShow("rewardedVideo");
        ASSERT_TRUE(ads_.active());
        ASSERT_TRUE(ads_.rewarded());
    }

    UnityEnds unity_;
    AdOverlay ads_{backend_.get()};
    ExitPrompt prompt_{backend_.get()};
    InputRouter router_{&prompt_, &ads_};
};

TEST_F(HostOverlaysTest, InterstitialGetsItsCloseButtonOnlyAfterAWhile) {
    plugin::Simulation::setServing(plugin::Network::AdMob, true);
    plugin::Simulation::admobShow("gameover");
    ASSERT_TRUE(ads_.active());
    EXPECT_FALSE(ads_.rewarded());
    EXPECT_FALSE(ads_.closeButton().has_value());

    // Taps where the button will be do nothing while it is not there.
    const eng::InputEvent early{Kind::Up, 0, {650, 800}};
    EXPECT_TRUE(router_.filter({Kind::Down, 0, early.location}));
    EXPECT_TRUE(router_.filter(early));
    seconds(AdOverlay::kInterstitialCloseAfter - 0.5);
    EXPECT_TRUE(ads_.active());
    EXPECT_FALSE(ads_.closeButton().has_value());

    // Nor does the back key, and it does not reach the game.
    EXPECT_TRUE(router_.filter(kBack));
    EXPECT_TRUE(ads_.active());

    // It never goes away by itself.
    seconds(30);
    ASSERT_TRUE(ads_.closeButton().has_value());
    EXPECT_TRUE(ads_.active());
    tapClose();
    EXPECT_FALSE(ads_.active());
    EXPECT_EQ(plugin::Simulation::presenting(), nullptr);

    // Once the close button shows, the back key is a tap on it.
    plugin::Simulation::admobShow("gameover");
    seconds(AdOverlay::kInterstitialCloseAfter + 0.1);
    ASSERT_TRUE(ads_.active());
    EXPECT_TRUE(router_.filter(kBack));
    frames(1);
    EXPECT_FALSE(ads_.active());
}

TEST_F(HostOverlaysTest, RewardedVideoPaysWhenItsCountRunsOutNotWhenClosedEarly) {
    struct Case {
        const char* name;
        double watch;     // seconds before anything else happens
        bool closeEarly;  // then the player closes it
        int finishState;
        bool byBackKey = false;  // with the back key rather than a tap
    };
    const Case cases[] = {
        {"watched to the end", AdOverlay::kRewardedLength + 0.1, false, plugin::kUnityAdsFinishStateCompleted},
        {"closed after a second", 1.0, true, plugin::kUnityAdsFinishStateSkipped},
        {"closed at once", 0.0, true, plugin::kUnityAdsFinishStateSkipped},
        {"closed by the back key after a second", 1.0, true, plugin::kUnityAdsFinishStateSkipped, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unity_.finished.clear();
        showVideo();
        // A rewarded video can be closed from the start: that is its skip.
        EXPECT_TRUE(ads_.closeButton().has_value());
        seconds(c.watch);
        if (c.closeEarly) {
            EXPECT_TRUE(ads_.active());
            if (c.byBackKey) {
                router_.deliver(kBack);
                frames(1);
            } else {
                tapClose();
            }
        }
        frames(2);
        EXPECT_FALSE(ads_.active());
        EXPECT_EQ(unity_.finished, std::vector<int>{c.finishState});
    }
}

TEST_F(HostOverlaysTest, PressOffTheCloseButtonDoesNotClose) {
    showVideo();
    const eng::Rect close = *ads_.closeButton();
    // Down on the button, up elsewhere; then down elsewhere, up on it.
    router_.deliver(at(Kind::Down, close));
    router_.deliver({Kind::Up, 0, {close.minX() - 200, close.minY() - 200}});
    router_.deliver({Kind::Down, 0, {100, 100}});
    router_.deliver(at(Kind::Up, close));
    EXPECT_TRUE(ads_.active());
}

TEST_F(HostOverlaysTest, ExitPromptQuitsOnlyOnYes) {
    struct Case {
        const char* name;
        std::vector<eng::InputEvent> input;
        bool open, quit;
    };
    const eng::Rect yes = ExitPrompt::yesButton(), no = ExitPrompt::noButton();
    const Case cases[] = {
        {"yes", {at(Kind::Down, yes), at(Kind::Up, yes)}, false, true},
        {"no", {at(Kind::Down, no), at(Kind::Up, no)}, false, false},
        {"back key", {{Kind::Back, 0, {}}}, false, false},
        {"down on yes, up on no", {at(Kind::Down, yes), at(Kind::Up, no)}, true, false},
        {"a tap beside the box", {{Kind::Down, 0, {20, 20}}, {Kind::Up, 0, {20, 20}}}, true, false},
        {"Enter on the first focus, no", {key(eng::PlayKey::Enter)}, false, false},
        {"Right, then Enter: yes", {key(eng::PlayKey::Right), key(eng::PlayKey::Enter)}, false, true},
        {"Left twice, then Space: no", {key(eng::PlayKey::Left), key(eng::PlayKey::Left), key(eng::PlayKey::Space)},
         false, false},
        {"other keys wait", {key(eng::PlayKey::H), key(eng::PlayKey::Digit1)}, true, false},
    };
    for (const Case& c : cases) {
        ExitPrompt prompt(backend_.get());
        prompt.open();
        for (const eng::InputEvent& e : c.input) EXPECT_TRUE(prompt.handleInput(e)) << c.name;
        EXPECT_EQ(prompt.isOpen(), c.open) << c.name;
        EXPECT_EQ(prompt.quitChosen(), c.quit) << c.name;
    }
}

TEST_F(HostOverlaysTest, GameGetsNoInputUnderAnOverlayAndItsDragIsEnded) {
    eng::Scene* scene = runScene();
    eng::Node* node = scene->addChild(eng::Node::create());
    std::vector<std::string> seen;
    eng::TouchListener listener;
    listener.onTouchBegan = [&](eng::Touch*) {
        seen.push_back("began");
        return true;
    };
    listener.onTouchMoved = [&](eng::Touch*) { seen.push_back("moved"); };
    listener.onTouchEnded = [&](eng::Touch* t) {
        seen.push_back("ended at " + std::to_string(static_cast<int>(t->getLocation().x)));
    };
    director()->getEventDispatcher()->addTouchListener(std::move(listener), node);
    frames(1);

    // A drag is under way when an interstitial comes up: the game's touch ends where it was.
    router_.deliver({Kind::Down, 1, {300, 500}});
    router_.deliver({Kind::Move, 1, {320, 500}});
    plugin::Simulation::setServing(plugin::Network::AdMob, true);
    plugin::Simulation::admobShow("gameover");
    ASSERT_TRUE(ads_.active());
    router_.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "ended at 320"}));

    // The rest of that drag, and new touches, stay with the ad.
    router_.deliver({Kind::Move, 1, {400, 500}});
    router_.deliver({Kind::Up, 1, {400, 500}});
    router_.deliver({Kind::Down, 2, {100, 100}});
    router_.deliver({Kind::Up, 2, {100, 100}});
    EXPECT_EQ(seen.size(), 3u);

    // The exit prompt over the game takes everything too, the back key included.
    ASSERT_TRUE(plugin::Simulation::end(plugin::AdEnd::Watched));
    frames(1);
    prompt_.open();
    router_.deliver({Kind::Down, 3, {100, 100}});
    router_.deliver({Kind::Up, 3, {100, 100}});
    EXPECT_EQ(seen.size(), 3u);
    router_.deliver({Kind::Back, 0, {}});
    EXPECT_FALSE(prompt_.isOpen());

    // With both gone the game has its touches again.
    router_.deliver({Kind::Down, 4, {100, 100}});
    EXPECT_EQ(seen.back(), "began");
}

TEST_F(HostOverlaysTest, ReviewPromptShowsADemoCardUntilClosed) {
    ReviewCard card(backend_.get());
    card.attach();
    InputRouter router(&prompt_, &ads_, &card);
    struct Case {
        const char* name;
        std::vector<eng::InputEvent> close;
    };
    const eng::Rect close = ReviewCard::closeButton();
    const Case cases[] = {
        {"its close button", {at(Kind::Down, close), at(Kind::Up, close)}},
        {"the back key", {kBack}},
        {"Enter", {key(eng::PlayKey::Enter)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(card.isOpen());
        plugin::Review::show(false);
        ASSERT_TRUE(card.isOpen());
        overlay::Canvas drawn;
        card.draw(drawn);
        EXPECT_FALSE(drawn.commands.empty());
        // A tap beside the close button stays with the card.
        EXPECT_TRUE(router.filter({Kind::Down, 0, {20, 20}}));
        EXPECT_TRUE(router.filter({Kind::Up, 0, {20, 20}}));
        EXPECT_TRUE(card.isOpen());
        for (const eng::InputEvent& e : c.close) EXPECT_TRUE(router.filter(e));
        EXPECT_FALSE(card.isOpen());
        EXPECT_FALSE(router.overlayUp());
    }
    card.detach();
    plugin::Review::show(false);
    EXPECT_FALSE(card.isOpen());
}

// While the record file refuses the game's changes the window says so, and
// the notice goes once they are saved.
TEST_F(HostOverlaysTest, UnsavedChangesShowANoticeUntilTheyAreSaved) {
    class Refusing final : public eng::StoreBackend {
    public:
        bool refuse = true;
        std::map<std::string, eng::StoreValue> load() override { return {}; }
        void write(const std::vector<std::pair<std::string, eng::StoreValue>>&) override { check(); }
        void beginGroup() override { check(); }
        void commitGroup() override { check(); }
        void rollbackGroup() override {}

    private:
        void check() const {
            if (refuse) throw eng::StoreUnavailable("the file is held");
        }
    };
    auto backend = std::make_unique<Refusing>();
    Refusing* medium = backend.get();
    eng::SettingsStore::install(std::make_unique<eng::SettingsStore>(std::move(backend)));
    auto* store = eng::SettingsStore::get();
    UnsavedNotice notice(backend_.get());
    const auto drawn = [&] {
        overlay::Canvas out;
        notice.draw(out);
        return out.commands.size();
    };
    EXPECT_EQ(drawn(), 0u);
    store->setIntegerForKey("globleHammer", 4);
    EXPECT_FALSE(store->flush());
    EXPECT_GT(drawn(), 0u);
    medium->refuse = false;
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(drawn(), 0u);
    eng::SettingsStore::install(nullptr);
}

}  // namespace
