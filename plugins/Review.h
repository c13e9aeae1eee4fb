#pragma once
// Stand-in for the store-review prompt plug-in.
namespace plugin {
class Review {
public:
    static void init();
    static void show(bool force);
};
}  // namespace plugin
