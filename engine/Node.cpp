/*
 * Keeps the scene tree: it places nodes, orders them, starts and stops them with their parents,
 * and turns them into draw commands. Ownership runs down through `children_`, while `ordered_` is
 * a sorted view rebuilt on demand after a change marks it dirty. Actions, timers and listeners
 * live in the Director's services under the node's address, so both removal and destruction clear
 * them there. A removed node goes through cleanup first and is then handed to the Director instead
 * of being destroyed on the spot.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace eng {

namespace {
// Counts nodes as they are constructed, not as they are attached; the number settles the order of
// siblings with equal z.
uint64_t nextArrival = 1;
}

Node::Node() : arrival_(nextArrival++) {}

Node::~Node() {
    // Children go first so that their own bookkeeping is removed while the tree is intact.
    children_.clear();
    auto* d = Director::getInstance();
    d->getActionManager()->removeAllFrom(this);
    d->getScheduler()->unscheduleAll(this);
    d->getEventDispatcher()->removeListenersFor(this);
}

void Node::setLocalZOrder(int z) {
    z_ = z;
    if (parent_) parent_->orderDirty_ = true;
}

// Scaling leaves the anchor point where it is. With size 100 x 40, anchor (0.5, 0.5), scale 2 and
// position (200, 100), the anchor lies at (50, 20) and the offset is (200 - 100, 100 - 40) = (100,
// 60). With ignoreAnchor_ the origin becomes (250, 120) and the offset (150, 80).
Affine Node::nodeToParentTransform() const {
    Vec2 anchorPts{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Vec2 origin = ignoreAnchor_ ? position_ + anchorPts : position_;
    // translate(origin) * scale * translate(-anchor)
    return {scaleX_, 0, 0, scaleY_, origin.x - scaleX_ * anchorPts.x, origin.y - scaleY_ * anchorPts.y};
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each parent is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return transformRect(Rect(0, 0, contentSize_.width, contentSize_.height), nodeToParentTransform());
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return nodeToWorldTransform().inverse().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

void Node::attachChild(std::unique_ptr<Node> child, int z) {
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    children_.push_back(std::move(child));
    orderDirty_ = true;
    // Under a parent that is not running the child waits, and the parent's own onEnter() starts it
    // later.
    if (running_) raw->onEnter();
}

const std::vector<Node*>& Node::getChildren() const {
    // The result refers to the cache, which a later call may rebuild after a change, so a loop
    // that adds or removes children should walk a copy.
    if (orderDirty_ || ordered_.size() != children_.size()) sortChildren();
    return ordered_;
}

void Node::sortChildren() const {
    ordered_.clear();
    ordered_.reserve(children_.size());
    for (auto& c : children_) ordered_.push_back(c.get());
    std::stable_sort(ordered_.begin(), ordered_.end(), [](const Node* a, const Node* b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->arrival_ < b->arrival_;
    });
    orderDirty_ = false;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::cleanupSubtree() {
    // onExit() goes down the whole subtree, so the recursive calls below find the children already
    // stopped and do not exit them twice.
    if (running_) onExit();
    auto* d = Director::getInstance();
    d->getActionManager()->removeAllFrom(this);
    d->getScheduler()->unscheduleAll(this);
    d->getEventDispatcher()->removeListenersFor(this);
    for (auto& c : children_) c->cleanupSubtree();
}

void Node::detachForRemoval(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Taken out of the list before cleanup, so an onExit() that removes the same node again finds
    // nothing here and returns. `parent_` is cleared only afterwards, which lets onExit() still
    // reach the parent and the scene.
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    orderDirty_ = true;
    owned->cleanupSubtree();
    owned->parent_ = nullptr;
    // The node may be the one whose callback is running, so it is not destroyed here.
    Director::getInstance()->retire(std::move(owned));
}

void Node::removeChild(Node* child) {
    if (child && child->parent_ == this) detachForRemoval(child);
}

void Node::removeFromParent() {
    if (parent_) parent_->detachForRemoval(this);
}

void Node::removeAllChildren() {
    while (!children_.empty()) detachForRemoval(children_.back().get());
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    return Director::getInstance()->getActionManager()->add(this, std::move(action));
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllFrom(this); }

void Node::scheduleUpdate(UpdateDue due) { Director::getInstance()->getScheduler()->scheduleUpdate(this, due); }
void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(this, key, std::move(fn), 0, false);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delaySeconds, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(this, key, std::move(fn), secondsToTicks(delaySeconds), true);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAll(this); }

void Node::onEnter() {
    // Set before the children enter, so that a child added meanwhile is started by attachChild();
    // it is not in the copy below.
    running_ = true;
    // Copy: a child's onEnter may add children.
    std::vector<Node*> kids;
    for (auto& c : children_) kids.push_back(c.get());
    for (Node* c : kids) if (!c->running_) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    for (auto& c : children_) if (c->running_) c->onExit();
}

// Draws children with negative z, then the node itself, then the rest. An invisible node hides its
// whole subtree, but opacity_ affects only the node's own drawing: at 51 under a parent opacity of
// 1 it draws at 0.2 while its children still receive 1.
void Node::visit(FrameList& out, const Affine& parentWorld, float parentOpacity) const {
    if (!visible_) return;
    Affine world = parentWorld * nodeToParentTransform();
    float opacity = parentOpacity * (static_cast<float>(opacity_) / 255.0f);
    const auto& kids = getChildren();
    const size_t first = out.commands.size();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(out, world, parentOpacity);
    draw(out, world, opacity);
    for (; i < kids.size(); ++i) kids[i]->visit(out, world, parentOpacity);
    // Recorded after the children, so the range covers the node and all it contains. A moving
    // child's entry therefore comes before its parent's, and its range lies inside the parent's.
    if (out.collectMotions && runningActions_ > 0)
        out.motions.push_back({this, arrival_, first, out.commands.size() - first, parentWorld, nodeToParentTransform()});
}

}  // namespace eng
