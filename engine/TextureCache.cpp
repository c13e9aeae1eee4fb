/*
 * Keeps a use count for each picture file name; a name whose count falls to zero stays listed
 * until a sweep erases it and hands all such names to the backend in one call.
 */
#include "engine/TextureCache.h"

#include <vector>

#include "engine/Director.h"

namespace eng {

TextureCache* TextureCache::get() {
    static TextureCache* cache = new TextureCache();
    return cache;
}

void TextureCache::retain(const std::string& file) { ++uses_[file]; }

void TextureCache::release(const std::string& file) {
    auto it = uses_.find(file);
    if (it != uses_.end() && it->second > 0) --it->second;
}

void TextureCache::prefetch(const std::vector<std::string>& files) {
    if (Backend* b = Director::getInstance()->backend()) b->prefetchImages(files);
}

// The entries are erased and counted even when there is no backend to tell.
int TextureCache::removeUnusedTextures() {
    std::vector<std::string> unused;
    for (auto it = uses_.begin(); it != uses_.end();) {
        if (it->second <= 0) {
            unused.push_back(it->first);
            it = uses_.erase(it);
        } else {
            ++it;
        }
    }
    if (!unused.empty())
        if (auto* b = Director::getInstance()->backend()) b->releaseImages(unused);
    return static_cast<int>(unused.size());
}

}  // namespace eng
