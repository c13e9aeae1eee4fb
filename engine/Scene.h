#pragma once
// A scene is the root of one screen; it covers the whole design area.
#include <memory>
#include <string>

#include "engine/Node.h"

namespace eng {

class Scene : public Node {
public:
    static std::unique_ptr<Scene> create(std::string name = {});
    explicit Scene(std::string name = {});
    // Class name of the screen it holds (shown by the automation dump).
    const std::string& getName() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};

}  // namespace eng
