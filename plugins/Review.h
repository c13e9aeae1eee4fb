#pragma once
// Stand-in for the store-review prompt plug-in. A host that can show
// something (the desktop window, the page) is told when the prompt is asked
// for and shows its demo card.
#include <functional>

namespace plugin {
class Review {
public:
    static void init();
    static void show(bool force);
    // Called at every show(); null to stop.
    static void setShowObserver(std::function<void()> observer);
};
}  // namespace plugin
