/*
 * Lists the names of the director's stacked scenes from bottom to top, looks the whole list up in
 * a fixed set, and then tests which scenes are running. The first broken rule ends the check, so
 * the later tests can rely on the earlier ones.
 */
#include "tests/soak/SceneStack.h"

#include <set>
#include <vector>

#include "engine/Director.h"

namespace soak {

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return "[" + out + "]";
}

}  // namespace

std::string checkSceneStack() {
    static const std::set<std::vector<std::string>> reachable = {
        {"SplaceScreen"}, {"MainScreen"}, {"MainScreen", "Theme"}, {"PlayArea"}, {"PlayArea", "PauseGame"},
        {"PlayArea", "PauseGame", "Theme"}, {"GameOver"}};
    auto* director = eng::Director::getInstance();
    const std::vector<eng::Scene*> stack = director->stack();
    std::vector<std::string> names;
    for (const eng::Scene* s : stack) names.push_back(s->getName());
    // An empty stack fails here too, as the set holds no empty list; stack.back() below relies on
    // that.
    if (!reachable.count(names)) return "the scene stack " + joined(names) + " is not one the screen flow reaches";
    // With three scenes this tests indices 0 and 1 and leaves the top one to the next test.
    for (size_t i = 0; i + 1 < stack.size(); ++i)
        if (stack[i]->isRunning()) return "the covered screen " + names[i] + " of " + joined(names) + " still runs";
    if (!stack.back()->isRunning() && !director->hasPendingSceneChange())
        return "the screen on top of " + joined(names) + " is stopped and no change is coming";
    if (const eng::Scene* old = director->fadingOut(); old && old->isRunning())
        return "the screen " + old->getName() + " that a fade is leaving still runs";
    return {};
}

}  // namespace soak
