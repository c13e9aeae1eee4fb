#pragma once
// The usual design of a settings file, as a store backend to set beside ours:
// every flush writes all keys out again as a small XML document and fsyncs it.
// It knows no groups (a group's writes are rewritten one flush at a time) and
// reads nothing back: the benchmarks start it on a new file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/SettingsStore.h"

namespace bench {

class RewriteFileBackend final : public eng::StoreBackend {
public:
    explicit RewriteFileBackend(std::string path) : path_(std::move(path)) {}
    std::map<std::string, eng::StoreValue> load() override { return {}; }
    void write(const std::vector<std::pair<std::string, eng::StoreValue>>& changed) override {
        for (const auto& [key, v] : changed) values_[key] = v;
        std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<record>\n";
        char value[64];
        for (const auto& [key, v] : values_) {
            if (v.type == eng::StoreType::Bool)
                std::snprintf(value, sizeof value, "%s", v.value != 0 ? "true" : "false");
            else if (v.type == eng::StoreType::Int)
                std::snprintf(value, sizeof value, "%d", static_cast<int>(v.value));
            else
                std::snprintf(value, sizeof value, "%.9g", v.value);
            doc += "    <" + key + ">" + value + "</" + key + ">\n";
        }
        doc += "</record>\n";
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot open " + path_);
        const bool ok = ::write(fd, doc.data(), doc.size()) == static_cast<ssize_t>(doc.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok) throw std::runtime_error("cannot write " + path_);
    }
    void beginGroup() override {}
    void commitGroup() override {}
    void rollbackGroup() override {}

private:
    std::string path_;
    std::map<std::string, eng::StoreValue> values_;
};

}  // namespace bench
