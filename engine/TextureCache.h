#pragma once
// Counts which pictures are in use by nodes, so that the ones nothing uses can
// be released from the backend.
#include <map>
#include <string>

namespace eng {

class TextureCache {
public:
    static TextureCache* get();
    void retain(const std::string& file);
    void release(const std::string& file);
    // Drops every loaded picture with no user left; returns how many.
    int removeUnusedTextures();
    size_t loadedCount() const { return uses_.size(); }
    void reset() { uses_.clear(); }

private:
    std::map<std::string, int> uses_;
};

}  // namespace eng
