/*
 * Checks the parts a screen is built from: node geometry and drawing order, progress bars, the
 * texture cache, name formatting, particle emitters and the plist reader. Most tests set up a node
 * by hand and compare it with numbers worked out from its size, scale and anchor. The emitter test
 * goes the whole way from a description on disk through loading and running to the draw commands.
 * The plist tests need no engine and work on text alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "EngineFixture.h"
#include "engine/Format.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/PlistReader.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace eng;

namespace {

class Nodes : public EngineTest {};

TEST_F(Nodes, BoundingBoxIsSizeTimesScaleAroundTheAnchor) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 300);
    n->setScale(1.0f, 0.76f);
    Rect r = n->getBoundingBox();
    // The anchor at half the width puts the left edge at 200 - 50 = 150. The height is 50 * 0.76 =
    // 38, centred on 300.
    EXPECT_FLOAT_EQ(r.minX(), 150);
    EXPECT_FLOAT_EQ(r.size.width, 100);
    EXPECT_FLOAT_EQ(r.size.height, 38);
    EXPECT_FLOAT_EQ(r.midY(), 300);
    n->setScaleX(0);
    EXPECT_FLOAT_EQ(n->getBoundingBox().size.width, 0);
    // A negative scale swaps the left and right edges, so the box has to be put in order again or
    // minX would be 250.
    n->setScale(-1.0f, 1.0f);  // mirrored: same box
    EXPECT_FLOAT_EQ(n->getBoundingBox().minX(), 150);
}

TEST_F(Nodes, WorldAndNodeSpaceRoundTrip) {
    Scene* s = runScene();
    auto* layer = s->addChild(std::make_unique<Layer>());
    layer->setPosition(0, 113);
    layer->setScaleY(0.76f);  // scales about the centre of the screen
    Node* child = layer->addChild(Node::create());
    child->setPosition(100, 200);
    Vec2 w = child->convertToWorldSpace({0, 0});
    EXPECT_FLOAT_EQ(w.x, 100);
    // The child lies 312 below the centre at 512, which shrinks to 237.12, and the layer's own
    // shift is added after that: 113 + 512 - 237.12 = 387.88. The position moves the layer as a
    // whole and is not scaled.
    EXPECT_NEAR(w.y, 113 + 512 + (200 - 512) * 0.76f, 1e-3);
    Vec2 back = layer->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
}

TEST_F(Nodes, EqualZDrawsInOrderOfArrival) {
    auto root = Node::create();
    Node* a = root->addChild(Node::create(), 1);
    Node* b = root->addChild(Node::create(), 0);
    Node* c = root->addChild(Node::create(), 1);
    Node* d = root->addChild(Node::create(), -1);
    std::vector<Node*> order(root->getChildren().begin(), root->getChildren().end());
    EXPECT_EQ(order, (std::vector<Node*>{d, b, a, c}));
    // Changing the order value has to sort the children again; b moves from second place to last
    // while the others keep their order.
    b->setLocalZOrder(2);
    order.assign(root->getChildren().begin(), root->getChildren().end());
    EXPECT_EQ(order, (std::vector<Node*>{d, a, c, b}));
}

TEST_F(Nodes, ProgressIsClampedAndShowsTheRightPart) {
    auto bar = ProgressTimer::create(Sprite::create("progress_1.png"));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    // The bar keeps the clamped value, so -5 reads back as 0 and 250 as 100. The visible part is
    // counted in shares of the picture, so 40 percent is a width of 0.4.
    struct Case {
        float set, read, width;
    } cases[] = {{-5, 0, 0}, {0, 0, 0}, {40, 40, 0.4f}, {100, 100, 1}, {250, 100, 1}};
    for (auto c : cases) {
        bar->setPercentage(c.set);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.read);
        EXPECT_NEAR(bar->visiblePart().size.width, c.width, 1e-6);
        EXPECT_FLOAT_EQ(bar->visiblePart().size.height, 1);
        EXPECT_FLOAT_EQ(bar->visiblePart().minX(), 0);
    }
    // Filling upwards from the bottom centre.
    bar->setMidpoint({0.5f, 0});
    // The change rate picks the direction that shrinks: the height follows the percentage and the
    // width stays whole.
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(50);
    EXPECT_FLOAT_EQ(bar->visiblePart().size.width, 1);
    EXPECT_FLOAT_EQ(bar->visiblePart().size.height, 0.5f);
    EXPECT_FLOAT_EQ(bar->visiblePart().minY(), 0);
}

TEST_F(Nodes, TextureCacheDropsOnlyUnusedPictures) {
    auto* cache = TextureCache::get();
    auto a = Sprite::create("big_bricks_1.png");
    {
        auto b = Sprite::create("big_bricks_2.png");
        b->setTexture("big_bricks_3.png");
    }
    // Pictures 2 and 3 lost their last user when b was replaced and then destroyed, while a still
    // holds picture 1. The exact counts rely on the cache holding nothing else when the test
    // starts.
    EXPECT_EQ(cache->removeUnusedTextures(), 2);
    EXPECT_EQ(cache->removeUnusedTextures(), 0);
    EXPECT_EQ(cache->loadedCount(), 1u);
}

TEST_F(Nodes, FormattedNames) {
    EXPECT_EQ(format("big_bricks_%d.png", 11), "big_bricks_11.png");
    EXPECT_EQ(format("%.2fK", 12345 / 1000.0), "12.35K");
    std::string longText(600, 'x');
    // Long results must come back whole and not be cut to some fixed length.
    EXPECT_EQ(format("%s", longText.c_str()).size(), 600u);
}

// Numbers a description can hold but no emitter can use (not a number,
// infinite, beyond any screen) count as absent rather than poisoning the
// particles: every drawn particle stays finite.
TEST_F(Nodes, AnEmitterIgnoresNumbersItCannotUse) {
    const std::string path = ::testing::TempDir() + "poisoned.plist";
    {
        std::ofstream out(path);
        out << "<plist version=\"1.0\"><dict>"
               "<key>maxParticles</key><integer>1e30</integer>"
               "<key>particleLifespan</key><real>nan</real>"
               "<key>startColorRed</key><real>nan</real>"
               "<key>startColorGreen</key><real>-inf</real>"
               "<key>speed</key><real>1e39</real>"
               "<key>startParticleSize</key><real>inf</real>"
               "<key>textureFileName</key><string>particle_star.png</string>"
               "</dict></plist>";
    }
    eng::EmitterConfig config;
    std::string error;
    // Unusable numbers do not make loading fail; the keys fall back to the defaults checked next.
    // 1e39 is a finite double but lies beyond the range of a float.
    ASSERT_TRUE(config.load(path, &error)) << error;
    EXPECT_EQ(config.maxParticles, 50);
    EXPECT_EQ(config.speed, 100);
    Scene* scene = runScene();
    auto emitter = std::make_unique<eng::ParticleSystem>(config);
    eng::ParticleSystem* raw = emitter.get();
    scene->addChild(std::move(emitter));
    raw->resetSystem();
    frames(30);
    eng::FrameList list;
    // Drawn straight into a list of its own, so it holds this emitter's particles and nothing from
    // the scene.
    raw->draw(list, eng::Affine{}, 1);
    // An empty list would let the loop below pass without checking a single particle.
    ASSERT_FALSE(list.commands.empty());
    for (const auto& c : list.commands) {
        EXPECT_TRUE(std::isfinite(c.transform.a) && std::isfinite(c.transform.tx) && std::isfinite(c.transform.ty));
        EXPECT_TRUE(std::isfinite(c.opacity));
    }
}

// The header, the document type and the comment are skipped. A true element reads as the number 1,
// and a missing key gives the fallback passed in.
TEST(Plist, ReadsTheKeysOfAFlatDictionary) {
    auto d = parsePlist(R"(<?xml version="1.0"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "x">
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>40</integer>
  <key>angle</key><real>90.5</real>
  <key>textureFileName</key><string>particle_dot.png</string>
  <!-- a comment -->
  <key>blendAdditive</key><true/>
</dict></plist>)");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->number("maxParticles"), 40);
    EXPECT_DOUBLE_EQ(d->number("angle"), 90.5);
    EXPECT_EQ(d->text("textureFileName"), "particle_dot.png");
    EXPECT_EQ(d->number("blendAdditive"), 1);
    EXPECT_EQ(d->number("missing", 7), 7);
}

TEST(Plist, RejectsBrokenDescriptionsWithAMessage) {
    const char* bad[] = {"", "<plist>", "<dict><key>a</key>", "<dict><key>a</key><array/></dict>",
                         "<dict><value>1</value></dict>", "<dict><key>a</key><real>1</dict>"};
    for (const char* text : bad) {
        // Made anew for each text, so a message left from the one before cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(parsePlist(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
