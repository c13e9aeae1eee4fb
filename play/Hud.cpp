#include "play/Hud.h"

#include "board/BoardRules.h"
#include "engine/Format.h"
#include "play/HudLabelFit.h"
#include "play/PlaySnapshot.h"
#include "shell/GameRandom.h"
#include "shell/Globals.h"
#include "shell/ThemeTable.h"

namespace {

std::unique_ptr<eng::Label> hudLabel(const std::string& text, float size) {
    return eng::Label::createWithTTF(text, "GOTHICB.TTF", size);
}

eng::Vec2 centreOf(const eng::Node* n) { return {n->getContentSize().width / 2, n->getContentSize().height / 2}; }

void standard(eng::Node* n) { n->setScale(design::sx(), design::stdScaleY()); }

eng::Sprite* place(eng::Node* screen, const std::string& file, float x, float y) {
    auto* s = screen->addChild(eng::Sprite::create(file), 0);
    s->setPosition(design::pos(x, y));
    standard(s);
    return s;
}

eng::Color3B colourOf(themes::Ink ink) { return {ink.r, ink.g, ink.b}; }

// The node's rectangle at its standard scale, whatever animation runs on it.
eng::Rect restingBox(const eng::Node* n) {
    const eng::Size cs = n->getContentSize();
    const float w = cs.width * design::sx(), h = cs.height * design::stdScaleY();
    const eng::Vec2 p = n->getPosition(), a = n->getAnchorPoint();
    return {p.x - w * a.x, p.y - h * a.y, w, h};
}

}  // namespace

void Hud::buildLevelBar(eng::Node* screen, int level, float percent) {
    progressFrame_ = place(screen, eng::format("progressbar_%d.png", flgBg), 635, 920);
    auto bar = eng::ProgressTimer::create(eng::Sprite::create(eng::format("progress_%d.png", flgBg)));
    bar->setType(eng::ProgressTimer::Type::Bar);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    auto label = hudLabel(eng::format("LEVEL %d", level), 20);
    label->setPosition(230, 25);
    label->setAnchorPoint({1, 0.5f});
    levelLabel_ = progressFrame_->addChild(std::move(label));
    bar->setPercentage(percent);
    standard(bar.get());
    bar->setPosition(design::pos(635, 920));
    progressBar_ = screen->addChild(std::move(bar), 0, 0);
}

void Hud::buildScoreRow(eng::Node* screen, float score, float best, int made2048) {
    pauseButton_ = place(screen, eng::format("pause_button_%d.png", design::themePictureIndex()), 40, 990);
    counterBox_ = place(screen, eng::format("small_box_%d.png", static_cast<int>(arc4random() % 11) + 1), 135, 930);
    auto counter = hudLabel(eng::format("x%d", made2048), 30);
    counter->setColor(eng::Color3B::white());
    counter->setPosition(centreOf(counterBox_));
    counterLabel_ = counterBox_->addChild(std::move(counter));
    if (made2048 == 0) counterBox_->setScale(0, design::stdScaleY());
    scoreLabel_ = screen->addChild(hudLabel(rules::scoreText(score), 45), 0);
    scoreLabel_->setPosition(design::pos(150, 990));
    standard(scoreLabel_);
    // The cup, and the best score whose right edge is at x 690.
    cupIcon_ = place(screen, eng::format("cup_%d.png", design::themePictureIndex()), 728, 990);
    bestScoreLabel_ = screen->addChild(hudLabel(rules::scoreText(best), 35), 0);
    bestScoreLabel_->setPosition(design::pos(690, 990));
    bestScoreLabel_->setAnchorPoint({1, 0.5f});
    standard(bestScoreLabel_);
    fitScoreLabels();
    applyThemeColours();
}

void Hud::showScore(float score) {
    scoreLabel_->setString(rules::scoreText(score));
    fitScoreLabels();
}

void Hud::showBest(float best) {
    bestScoreLabel_->setString(rules::scoreText(best));
    fitScoreLabels();
}

void Hud::showLevel(int level) { levelLabel_->setString(eng::format("LEVEL %d", level)); }

void Hud::showProgress(float percent) { progressBar_->setPercentage(percent); }

void Hud::newStageFill() { progressBar_->setSprite(eng::Sprite::create(eng::format("progress_%d.png", flgBg))); }

void Hud::showMade2048(int made) { counterLabel_->setString(eng::format("x%d", made)); }

void Hud::revealCounter() { counterBox_->setScaleX(design::sx()); }

void Hud::reskin() {
    progressFrame_->setTexture(eng::format("progressbar_%d.png", flgBg));
    newStageFill();
    pauseButton_->setTexture(eng::format("pause_button_%d.png", design::themePictureIndex()));
    cupIcon_->setTexture(eng::format("cup_%d.png", design::themePictureIndex()));
    applyThemeColours();
}

bool Hud::pauseTapped(eng::Vec2 location) const {
    return pauseButton_->getBoundingBox().containsPoint(location) && pauseButton_->getNumberOfRunningActions() == 0;
}

void Hud::applyThemeColours() {
    // A theme number no theme has (a damaged record) takes the first theme's colours.
    const themes::Row* row = themes::find(flgBg);
    if (!row) row = &themes::kRows[0];
    levelLabel_->setColor(colourOf(row->level));
    scoreLabel_->setColor(colourOf(row->score));
    bestScoreLabel_->setColor(colourOf(row->best));
}

void Hud::fitScoreLabels() {
    // The score grows towards the pause button, the best score towards the cup;
    // each also keeps clear of the other.
    auto fit = [](eng::Label* label, std::vector<eng::Rect> neighbours) {
        const eng::Rect full = restingBox(label);
        const float anchorX = full.minX() + full.size.width * label->getAnchorPoint().x;
        const float f = hud_fit::shrinkToClear(full, anchorX, neighbours);
        label->setScale(design::sx() * f, design::stdScaleY() * f);
    };
    fit(scoreLabel_, {restingBox(pauseButton_), restingBox(bestScoreLabel_)});
    fit(bestScoreLabel_, {restingBox(cupIcon_), scoreLabel_->getBoundingBox()});
}

void Hud::describe(const eng::Node* screen, PlaySnapshot& s) const {
    s.labels.score = scoreLabel_->getString();
    s.labels.best = bestScoreLabel_->getString();
    s.labels.level = levelLabel_->getString();
    s.labels.counter = counterLabel_->getString();
    s.progress = progressBar_->getPercentage();
    s.pauseButtonAt = screen->convertToWorldSpace(pauseButton_->getPosition());
    auto bounds = [](const eng::Node* n) {
        const eng::Rect b = n->getBoundingBox();
        return eng::Rect{b.minX() / design::sx(), b.minY() / design::sy(), b.size.width / design::sx(),
                         b.size.height / design::sy()};
    };
    s.labelBounds = {bounds(scoreLabel_), bounds(bestScoreLabel_), bounds(pauseButton_), bounds(cupIcon_)};
}
