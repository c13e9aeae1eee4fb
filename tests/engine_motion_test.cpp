// Motion an output may play by itself: what a node's actions are foreseen to
// do must be what they then do, frame by frame; the director hands the
// moving nodes to a backend that asks, and lets the frames whose only work
// is such motion go undrawn; layers go above the canvas only where nothing
// left on the canvas paints over them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/MotionForecast.h"
#include "engine/MotionLayers.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

using namespace eng;

namespace {

// The largest 32-bit count. At 1.5 seconds a pass it would take about 200 years to run out.
constexpr unsigned kEndless = 4294967295u;

// Gives the tests one node with a size and a central anchor, so that scaling also shifts the
// translation part of its transform and errors there show up.
class MotionForecast : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = scene->addChild(Node::create());
        node->setPosition(100, 200);
        node->setContentSize({50, 40});
        node->setAnchorPoint({0.5f, 0.5f});
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// Compares transforms for exact equality, so foresight has to go through the same float
// arithmetic, in the same steps, as the running actions. A closed formula that is merely close
// would fail.
TEST_F(MotionForecast, FollowsTheNodeToTheBitWhileNothingElseMovesIt) {
    struct Case {
        const char* name;
        std::function<void(Node*)> start;
    } cases[] = {
        {"pulse, scale up and back then rest",
         [](Node* n) {
             // One round lasts 3 seconds or 180 frames, so the 400 foreseen frames cross its end
             // more than once.
             n->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, 1.05f, 0.8f),
                                                                 ScaleTo::create(1.0f, 1.0f, 0.76f),
                                                                 DelayTime::create(1.0f))));
         }},
        {"eased hops after a rest",
         [](Node* n) {
             n->runAction(RepeatForever::create(EaseBounceInOut::create(
                 Sequence::create(DelayTime::create(3.0f), JumpBy::create(5.0f, {0, 0}, 5, 2)))));
         }},
        {"stroke repeated without end after a delay",
         [](Node* n) {
             // The delay is over after 24 frames, so the 37 frames below end inside the first
             // stroke. The move of zero length puts the node back at (10, 10) at the start of each
             // pass.
             n->runAction(Sequence::create(
                 DelayTime::create(0.4f),
                 Repeat::create(Sequence::create(MoveTo::create(0, {10, 10}), MoveTo::create(1.5f, {300, 40})),
                                kEndless)));
         }},
        {"two moves that stack",
         [](Node* n) {
             // Both actions add to the position at the same time. The jump ends after 120 frames
             // while the sideways moves go on, so the foreseen path covers the change from two
             // actions to one.
             n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.7f, {30, 0}),
                                                                 MoveBy::create(0.7f, {-30, 0}))));
             n->runAction(JumpBy::create(2.0f, {0, 12}, 8, 3));
         }},
        {"a move that ends on the way",
         [](Node* n) { n->runAction(Sequence::create(MoveTo::create(1.5f, {400, 20}), Place::create({7, 7}))); }},
    };
    for (const Case& c : cases) {
        // Actions, position and scale carry over from the previous case and are put back here,
        // since relative moves build on where the node stands.
        node->stopAllActions();
        node->setPosition(100, 200);
        node->setScale(1);
        c.start(node);
        frames(37);  // part-way in
        const Affine before = node->nodeToParentTransform();
        // Entry 0 is the node's present transform and entry k the one after k more frames, so 400
        // entries reach 399 frames ahead.
        const std::vector<Affine> ahead = motion::foresee(*node, 400);
        ASSERT_EQ(ahead.size(), 400u) << c.name;
        EXPECT_EQ(node->nodeToParentTransform(), before) << c.name << ": foreseeing moved the node";
        EXPECT_EQ(ahead[0], before) << c.name;
        for (size_t k = 1; k < ahead.size(); ++k) {
            frames(1);
            // Stops at the first difference, since an error usually carries into the later frames.
            ASSERT_EQ(node->nodeToParentTransform(), ahead[k]) << c.name << ", frame " << k << " ahead";
        }
    }
}

// A forecast holds transforms and nothing else. Callbacks can do anything, and animation and fades
// change the picture or its opacity, so the answer is an empty list and not a partial one. This
// holds even while the offending action is still waiting behind a delay.
TEST_F(MotionForecast, NothingIsForeseenForActionsThatReachPastPlacement) {
    struct Case {
        const char* name;
        std::function<ActionPtr()> make;
    } cases[] = {
        {"a callback", [] { return Sequence::create(DelayTime::create(1.0f), CallFunc::create([] {})); }},
        {"a callback on the node", [] { return RepeatForever::create(CallFuncN::create([](Node*) {})); }},
        {"frame animation", [] { return Animate::create({{"a.png", "b.png"}, 0.1f}); }},
        {"a fade", [] { return Sequence::create(DelayTime::create(0.5f), FadeTo::create(1.0f, 20)); }},
    };
    for (const Case& c : cases) {
        node->stopAllActions();
        node->runAction(c.make());
        frames(2);
        EXPECT_TRUE(motion::foresee(*node, 120).empty()) << c.name;
    }
    // The move alone could be foreseen, but one action that cannot be makes the whole node's
    // forecast empty.
    node->stopAllActions();
    node->runAction(MoveBy::create(1.0f, {5, 5}));
    node->runAction(CallFunc::create([] {}));
    EXPECT_TRUE(motion::foresee(*node, 120).empty()) << "one unforeseeable action among others";
}

// Each relative move takes a point from where it is drawn now to where it will be drawn k frames
// later, in world space. The parent's uneven scale matters here: a local move of (20, 10) shows as
// (40, 5) on the screen.
TEST_F(MotionForecast, RelativeMovesCarryWhatTheNodeDrewAlong) {
    auto parent = Node::create();
    parent->setPosition(40, 60);
    parent->setScale(2, 0.5f);
    Node* holder = scene->addChild(std::move(parent));
    Node* moving = holder->addChild(Node::create());
    moving->setContentSize({10, 10});
    moving->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, {20, 10}), ScaleTo::create(0.5f, 3))));
    frames(5);
    // Taken once for all frames, which is right only because the parent stands still.
    const Affine parentWorld = holder->nodeToWorldTransform();
    const std::vector<Affine> moves = motion::relative(motion::foresee(*moving, 90), parentWorld);
    ASSERT_EQ(moves.size(), 90u);
    const Vec2 corner{10, 10};
    // Has to be read before any further frame runs, as the moves start from this drawn position.
    const Vec2 drawnNow = moving->convertToWorldSpace(corner);
    for (size_t k = 1; k < moves.size(); ++k) {
        frames(1);
        const Vec2 want = moving->convertToWorldSpace(corner), got = moves[k].apply(drawnNow);
        // A tolerance is needed here, unlike in the exact comparison above, because the two sides
        // reach the point by different float calculations.
        ASSERT_NEAR(got.x, want.x, 1e-3) << k;
        ASSERT_NEAR(got.y, want.y, 1e-3) << k;
    }
}

// A backend that plays motion for the nodes it is told to.
class MotionBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    bool wantsFrames() const override { return true; }
    bool playsMotion() const override { return true; }
    // Nodes are known by their arrival number, the same value a Motion carries as its id. The
    // tests fill the set by hand to say what the output has taken over.
    bool isPlaying(uint64_t node) const override { return playing.count(node) > 0; }
    // Keeps a copy, so a test can look at the frame after the director is done with it.
    void present(const FrameList& frame) override {
        last = frame;
        HeadlessBackend::present(frame);
    }
    std::set<uint64_t> playing;
    FrameList last;
};

class MotionDirector : public EngineTest {
protected:
    // The backend is exchanged before the scene starts, so every frame of the scene goes to it.
    // The fixture keeps ownership and the director gets a plain pointer.
    void SetUp() override {
        EngineTest::SetUp();
        backend_ = std::make_unique<MotionBackend>(MERGEFALL_DEFAULT_ASSETS);
        director()->setBackend(backend_.get());
        scene = runScene();
    }
    // The cast is valid because SetUp puts a MotionBackend into backend_.
    MotionBackend* motionBackend() { return static_cast<MotionBackend*>(backend_.get()); }
    Sprite* sprite(Node* parent) {
        return parent->addChild(Sprite::create("play_button.png"));
    }
    Scene* scene = nullptr;
};

TEST_F(MotionDirector, HandsOverMovingNodesButNoneInsideAnother) {
    Sprite* still = sprite(scene);
    Sprite* pulsing = sprite(scene);
    pulsing->runAction(RepeatForever::create(ScaleTo::create(1.0f, 2)));
    Sprite* carrier = sprite(scene);
    carrier->runAction(RepeatForever::create(MoveBy::create(1.0f, {1, 0})));
    Sprite* rider = sprite(carrier);
    rider->runAction(RepeatForever::create(MoveBy::create(1.0f, {0, 1})));
    frames(3);
    const FrameList& f = motionBackend()->last;
    // Neither the carrier nor its rider is listed, which leaves the pulsing sprite alone.
    ASSERT_EQ(f.motions.size(), 1u) << "a moving node inside a moving node is shown with the canvas";
    const Motion& m = f.motions[0];
    EXPECT_EQ(m.node, pulsing);
    EXPECT_EQ(m.id, pulsing->arrival());
    // first and count name a range of the frame's draw commands. The still sprite is command 0, so
    // the pulsing one is the single command at 1.
    EXPECT_EQ(m.count, 1u);
    EXPECT_EQ(m.first, 1u) << "after the still sprite";
    EXPECT_EQ(m.local, pulsing->nodeToParentTransform());
    EXPECT_EQ(f.number, director()->frames());
    (void)still;
    (void)rider;
    EXPECT_TRUE(director()->buildFrame().motions.empty()) << "captures and backends that do not ask get none";
}

// idleFrames() tells how many coming frames have no work: 0 means the next one has some,
// UINT64_MAX that nothing is due at all. The nearest piece of work decides, as the steps below
// show by adding a timer and then a second moving node.
TEST_F(MotionDirector, FramesThatOnlyAdvancePlayedMotionAreIdle) {
    Sprite* pulsing = sprite(scene);
    pulsing->runAction(RepeatForever::create(ScaleTo::create(1.0f, 2)));
    frames(1);
    EXPECT_EQ(director()->idleFrames(), 0u) << "the canvas draws the motion";
    motionBackend()->playing.insert(pulsing->arrival());
    EXPECT_EQ(director()->idleFrames(), UINT64_MAX) << "the output plays it";
    pulsing->scheduleOnce([](float) {}, 0.5f, "later");
    // Half a second is 30 frames; 29 pass without work and the timer fires in the 30th.
    EXPECT_EQ(director()->idleFrames(), 29u) << "a timer still wakes the loop on time";
    Sprite* other = sprite(scene);
    other->runAction(MoveBy::create(1.0f, {3, 3}));
    EXPECT_EQ(director()->idleFrames(), 0u) << "motion the output does not play is work every frame";
}

// An update scheduled as OnChange runs in the frames that come but does not ask for any. A plain
// scheduleUpdate() counts as work in every frame.
TEST_F(MotionDirector, UpdatesThatOnlyReactLetFramesGoIdle) {
    struct Watcher : Node {
        int runs = 0;
        void update(float) override { ++runs; }
    };
    auto w = std::make_unique<Watcher>();
    Watcher* watcher = scene->addChild(std::move(w));
    watcher->scheduleUpdate();
    frames(1);
    EXPECT_EQ(director()->idleFrames(), 0u);
    watcher->scheduleUpdate(UpdateDue::OnChange);
    EXPECT_EQ(director()->idleFrames(), UINT64_MAX);
    const int before = watcher->runs;
    frames(10);
    EXPECT_EQ(watcher->runs, before + 10) << "it still runs in every frame";

    EmitterConfig config;
    config.maxParticles = 5;
    config.life = 0.2f;
    config.duration = 0.1f;
    auto emitter = std::make_unique<ParticleSystem>(config);
    // Stopped before it joins the scene, so it starts out spent, with no particles to move.
    emitter->stopSystem();
    ParticleSystem* dust = scene->addChild(std::move(emitter));
    frames(1);
    EXPECT_EQ(director()->idleFrames(), UINT64_MAX) << "a spent emitter keeps no frames coming";
    dust->resetSystem();
    EXPECT_EQ(director()->idleFrames(), 0u) << "a burst moves every frame";
    // Emission takes 0.1 seconds and a particle lives 0.2, about 18 frames together, so 40 see the
    // last one gone.
    frames(40);
    EXPECT_EQ(dust->particleCount(), 0u);
    EXPECT_EQ(director()->idleFrames(), UINT64_MAX) << "the burst is over";
}

// Output pixels of the 768 x 1024 grid laid 1:1 over a 768 x 1024 output.
presentation::Viewport grid() { return presentation::fit(768, 1024 / presentation::kLayoutSqueeze); }

// Width and height stay in the command's own space and the transform carries only the place.
DrawCommand box(float x, float y, float w, float h, bool additive = false) {
    DrawCommand c;
    c.transform = Affine::translate(x, y);
    c.width = w;
    c.height = h;
    c.additive = additive;
    return c;
}

TEST(MotionLayers, ALayerGoesNowhereACanvasCommandAfterItPaints) {
    const presentation::Viewport game = grid();
    // 0 background, 1 a button, 2 a label far off, 3 a second button, 4 a popup above them.
    std::vector<DrawCommand> frame = {box(0, 0, 768, 1024), box(100, 100, 50, 50), box(600, 900, 40, 40),
                                      box(300, 100, 50, 50), box(200, 60, 20, 20)};
    // Describes one command that travels from where it is to reach. The swept area covers both
    // ends, so a button at x 100 to 150 moved by 150 claims x 100 to 300.
    auto candidate = [&](size_t i, Affine reach) {
        return layers::Candidate{i, 1, layers::swept(&frame[i], 1, {Affine{}, reach}, game)};
    };
    const Affine still{}, right150 = Affine::translate(150, 0), right170 = Affine::translate(170, 0);
    const Affine upLeft = Affine::translate(-100, -30);
    // shown has one answer for each candidate, in the same order. In the second case the sweep
    // runs to x 320 and under the second button at 300. In the fourth, candidate 3 sweeps to x 200
    // and y 70, beneath the popup, and goes back to the canvas; candidate 1 never meets the popup
    // and falls only because of 3. In the last, 4 + 3 runs past the frame's five commands.
    struct Case {
        const char* name;
        std::vector<layers::Candidate> candidates;
        std::vector<repaint::PixelRect> over;
        std::vector<bool> shown;
    } cases[] = {
        {"clear of everything after it", {candidate(1, Affine::translate(10, 0))}, {}, {true}},
        {"moves under a later command", {candidate(1, right170)}, {}, {false}},
        {"a later layer may cover an earlier one", {candidate(1, right150), candidate(3, still)}, {}, {true, true}},
        {"one put back on the canvas takes the one it covers along",
         {candidate(1, right150), candidate(3, upLeft)}, {}, {false, false}},
        {"the host paints over it", {candidate(1, still)}, {repaint::bounds(frame[1], game)}, {false}},
        {"the background is never shown apart", {layers::Candidate{0, 1, repaint::bounds(frame[0], game)}}, {},
         {false}},
        {"past the end of the frame", {layers::Candidate{4, 3, {}}}, {}, {false}},
    };
    for (const Case& c : cases) EXPECT_EQ(layers::choose(frame, c.candidates, c.over, game), c.shown) << c.name;

    // The same button at rest claims less room than in the first case, where it was shown, so the
    // blending alone makes the difference.
    frame[1].additive = true;
    EXPECT_EQ(layers::choose(frame, {candidate(1, still)}, {}, game), std::vector<bool>{false})
        << "additive blending needs what lies beneath";
}

// Checks that a long list of moves can be cut down to a few key frames with straight lines between
// them, without a visible error. Too few keys would break the tolerance and too many the upper
// limit, so both sides are held.
TEST(MotionLayers, KeyframesKeepEveryFrameWithinRoomOfTheLinesBetweenThem) {
    const repaint::PixelRect box{300, 800, 420, 950};
    // Keeps the point (cx, cy) in place. With s = 1.05 and cx = 360, x = 300 goes to 315 - 18 =
    // 297.
    auto scaleAbout = [](float s, float cx, float cy) { return Affine{s, 0, 0, s, cx - s * cx, cy - s * cy}; };
    struct Case {
        const char* name;
        std::function<Affine(int)> at;
        size_t most;  // keys at the most
    } cases[] = {
        {"a rest", [](int) { return Affine{}; }, 7},
        {"a steady slide", [](int k) { return Affine::translate(0.7f * static_cast<float>(k), -0.2f * static_cast<float>(k)); }, 7},
        {"a pulse: up, down, rest",
         [&](int k) {
             // Scale changes evenly within each stretch of 60 frames, so keys at the bends are
             // enough: 0, 60, 120 and so on up to 540, then 599, which makes 11 against a limit of
             // 16.
             const int f = k % 180;
             const float s = f < 60 ? 1 + 0.05f * static_cast<float>(f) / 60 : f < 120 ? 1.05f - 0.05f * static_cast<float>(f - 60) / 60 : 1;
             return scaleAbout(s, 360, 875);
         },
         16},
        {"hops", [](int k) {
             // A hop is a parabola 10 pixels high over 75 frames. A straight line across a share h
             // of it misses by up to 10 * h * h, so 0.1 pixel allows h = 0.1, or about 7 frames
             // between keys.
             const float t = std::fmod(static_cast<float>(k) / 75.0f, 1.0f);
             return Affine::translate(0, -40 * t * (1 - t));
         }, 300},
    };
    for (const Case& c : cases) {
        std::vector<Affine> moves;
        for (int k = 0; k < 600; ++k) moves.push_back(c.at(k));
        const std::vector<size_t> keys = layers::keyframes(moves, box, 0.1f);
        ASSERT_GE(keys.size(), 2u) << c.name;
        EXPECT_EQ(keys.front(), 0u) << c.name;
        EXPECT_EQ(keys.back(), moves.size() - 1) << c.name;
        EXPECT_LE(keys.size(), c.most) << c.name;
        // Every frame, drawn from the lines between the keys, puts the box's corners within a tenth of a pixel.
        for (size_t i = 0; i + 1 < keys.size(); ++i)
            for (size_t k = keys[i]; k <= keys[i + 1]; ++k) {
                // The share of the way from one key to the next; both ends are included, where the
                // line must meet the key itself.
                const float t = static_cast<float>(k - keys[i]) / static_cast<float>(keys[i + 1] - keys[i]);
                // The four corners suffice, because the error of blending two affine moves is
                // itself affine and so is largest at a corner of the box.
                for (Vec2 p : {Vec2{300, 800}, Vec2{420, 950}, Vec2{300, 950}, Vec2{420, 800}}) {
                    const Vec2 a = moves[keys[i]].apply(p), b = moves[keys[i + 1]].apply(p), want = moves[k].apply(p);
                    // The extra thousandth allows for float rounding in this check.
                    ASSERT_NEAR(a.x + (b.x - a.x) * t, want.x, 0.1f + 1e-3f) << c.name << ", frame " << k;
                    ASSERT_NEAR(a.y + (b.y - a.y) * t, want.y, 0.1f + 1e-3f) << c.name << ", frame " << k;
                }
            }
    }
    // No moves give no keys and a single move gives one, so the minimum of two above holds for
    // longer lists.
    EXPECT_TRUE(layers::keyframes({}, box, 0.1f).empty());
    EXPECT_EQ(layers::keyframes({Affine{}}, box, 0.1f), std::vector<size_t>{0});
}

}  // namespace
