#include "engine/LastFrame.h"

namespace eng {

std::string_view LastFrame::name(std::string_view n) {
    if (n.empty()) return {};
    auto it = names_.find(n);
    if (it == names_.end()) it = names_.emplace(n).first;
    return *it;
}

void LastFrame::keep(const FrameList& frame) {
    std::deque<std::string> texts;
    frame_ = frame;
    for (DrawCommand& c : frame_.commands) {
        c.file = name(c.file);
        c.font = name(c.font);
        if (!c.text.empty()) c.text = texts.emplace_back(c.text);
    }
    // The old texts go only now: names in `frame` may be views into them.
    texts_ = std::move(texts);
    kept_ = true;
    ++generation_;
}

}  // namespace eng
