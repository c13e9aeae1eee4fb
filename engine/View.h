#pragma once
// The drawing surface as the game sees it: its name, the attributes asked for,
// and the design resolution that the backend stretches to the window.
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Geometry.h"

namespace eng {

enum class ResolutionPolicy { ExactFit = 0, NoBorder = 1, ShowAll = 2 };

class View {
public:
    static std::unique_ptr<View> create(const std::string& name) { return std::make_unique<View>(name); }
    explicit View(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy p) { design_ = {w, h}; policy_ = p; }
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getPolicy() const { return policy_; }
    static void setContextAttributes(ContextAttributes a) { attrs_ = a; }
    static ContextAttributes contextAttributes() { return attrs_; }

private:
    std::string name_;
    Size design_{768, 1024};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    static inline ContextAttributes attrs_{};
};

}  // namespace eng
