#pragma once
// The scene-graph node. A parent owns its children; the screens keep plain
// pointers to the nodes they build. A removed node is detached at once (its
// actions, timers and listeners stop) but freed only between frames, so a
// callback may safely remove the node it runs on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Geometry.h"
#include "engine/Scheduler.h"

namespace eng {

class Action;
class Scene;

class Node {
public:
    static std::unique_ptr<Node> create() { return std::make_unique<Node>(); }
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Placement ------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    // When set, the position names the bottom-left corner, while scaling still
    // happens about the anchor (screens and scenes work this way).
    void setIgnoreAnchorPointForPosition(bool v) { ignoreAnchor_ = v; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }

    // Appearance -----------------------------------------------------------
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    // Identity and order -----------------------------------------------------
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }

    // Geometry ---------------------------------------------------------------
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    // Content rectangle mapped into the parent's space (size x scale, around the anchor).
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;

    // Tree -----------------------------------------------------------------
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        attachChild(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z, int tag) {
        T* raw = addChild(std::move(child), z);
        raw->setTag(tag);
        return raw;
    }
    // Detaches and stops the child; it is freed between frames.
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    // Children in draw order (z, then order of arrival).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    // The scene this node belongs to, or null when it is not in a scene.
    Scene* getScene() const;

    // Actions ------------------------------------------------------------------
    // The action starts at once (it reads its start state now) and advances from the next frame.
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    int getNumberOfRunningActions() const { return runningActions_; }

    // Scheduling ---------------------------------------------------------------
    void scheduleUpdate(UpdateDue due = UpdateDue::EveryFrame);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // Every frame under a name; one request per name.
    void schedule(std::function<void(float)> fn, const std::string& key);
    // Once after a delay; asking again for a pending name restarts its wait.
    void scheduleOnce(std::function<void(float)> fn, float delaySeconds, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Life cycle ---------------------------------------------------------------
    // Running nodes get actions, timers, updates and touches; a covered scene is not running.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // Drawing ------------------------------------------------------------------
    void visit(FrameList& out, const Affine& parentWorld, float parentOpacity) const;
    virtual void draw(FrameList& /*out*/, const Affine& /*world*/, float /*opacity*/) const {}

    // Bookkeeping used by the action manager (not for game code).
    void adjustRunningActions(int delta) { runningActions_ += delta; }
    uint64_t arrival() const { return arrival_; }

private:
    void attachChild(std::unique_ptr<Node> child, int z);
    void detachForRemoval(Node* child);
    void cleanupSubtree();
    void sortChildren() const;

    Vec2 position_;
    Vec2 anchor_{0, 0};
    bool ignoreAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    Size contentSize_;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    Color3B color_;
    int tag_ = -1;
    int z_ = 0;
    uint64_t arrival_ = 0;
    bool running_ = false;
    int runningActions_ = 0;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    mutable std::vector<Node*> ordered_;
    mutable bool orderDirty_ = false;
};

}  // namespace eng
