#pragma once
// Counts which pictures are in use by nodes, so that the ones nothing uses can
// be released from the backend.
#include <map>
#include <string>
#include <vector>

namespace eng {

class TextureCache {
public:
    static TextureCache* get();
    void retain(const std::string& file);
    void release(const std::string& file);
    // Drops every loaded picture with no user left; returns how many.
    int removeUnusedTextures();
    size_t loadedCount() const { return uses_.size(); }
    // Pictures a screen coming soon will show: the backend may decode them
    // meanwhile, so that screen's first frame need not. Nothing is retained.
    void prefetch(const std::vector<std::string>& files);
    void reset() { uses_.clear(); }

private:
    std::map<std::string, int> uses_;
};

}  // namespace eng
