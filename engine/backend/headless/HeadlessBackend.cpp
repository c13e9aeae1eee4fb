#include "engine/backend/headless/HeadlessBackend.h"

#include <SDL_ttf.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <cstdio>

#include "engine/AssetCheck.h"
#include "engine/AssetFile.h"
#include "engine/backend/render/FrameRenderer.h"

namespace eng {

namespace {

// Texts are measured at one reference size and scaled: a face opened per size
// reads and parses the file again and builds its shaping plans anew, and
// switching one face between sizes drops its glyph cache every time. Outlines
// scale linearly; the renderer stretches its own glyphs into the measured box
// anyway, at whatever size the window needs.
constexpr int kReferencePt = 100;

// How long after the backend is made the pictures start to be measured ahead:
// past the launch, long before a player could have left the splash screen.
constexpr std::chrono::milliseconds kMeasureAfter{50};

bool isFontFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ext == ".ttf" || ext == ".otf";
}

}  // namespace

HeadlessBackend::HeadlessBackend(std::string assetDir) : assetDir_(std::move(assetDir)) {
    if (!TTF_WasInit()) TTF_Init();
    // The fonts are opened, and the glyphs every text is made of measured once,
    // before the game starts: otherwise the first screen with texts pays for
    // it inside one frame.
    // The pictures' sizes (with the check that each is a whole PNG) are read
    // ahead too, on a thread of their own so that the launch does not wait:
    // the play screen alone shows some forty, whose files would otherwise be
    // opened inside the frame that builds it.
    std::vector<std::string> pictures;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assetDir_, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png") {
            pictures.push_back(name);
            continue;
        }
        if (!isFontFile(entry.path())) continue;
        TTF_Font* f = asset_file::openFont(entry.path().string(),
                                           [](const std::string& p) { return TTF_OpenFont(p.c_str(), kReferencePt); });
        fonts_.emplace(name, f);
        if (!f) continue;
        std::string printable;
        for (char ch = ' '; ch < 127; ++ch) printable += ch;
        int w = 0, h = 0;
        TTF_SizeUTF8(f, printable.c_str(), &w, &h);
    }
    if (!pictures.empty()) measurer_ = std::thread([this, pictures = std::move(pictures)] { measureAhead(pictures); });
}

HeadlessBackend::~HeadlessBackend() {
    {
        std::lock_guard<std::mutex> guard(measuredMutex_);
        stopMeasuring_ = true;
    }
    stopWaiting_.notify_all();
    if (measurer_.joinable()) measurer_.join();
    for (auto& [name, font] : fonts_)
        if (font) TTF_CloseFont(static_cast<TTF_Font*>(font));
}

std::string HeadlessBackend::resolvePath(const std::string& file) {
    exists(file);
    return assetDir_ + "/" + file;
}

bool HeadlessBackend::exists(const std::string& file) {
    auto it = exists_.find(file);
    if (it != exists_.end()) return it->second;
    struct stat st;
    const bool there = ::stat((assetDir_ + "/" + file).c_str(), &st) == 0;
    bool ok = there && S_ISREG(st.st_mode);
    exists_[file] = ok;
    if (!ok) {
        missing_.insert(file);
        asset_check::report(assetDir_ + "/" + file,
                            there ? "is not a regular file (a pipe, device, socket or folder)" : "missing");
    }
    return ok;
}

HeadlessBackend::Picture HeadlessBackend::readPicture(const std::string& file) const {
    Picture p;
    int w = 0, h = 0;
    // One read of the file's start tells whether it is there and whole, and its size.
    const std::string path = assetDir_ + "/" + file;
    p.problem = asset_file::openProblem(path, asset_file::kLongestPicture);
    if (p.problem.empty()) p.problem = asset_check::pictureLayoutProblem(path, &w, &h);
    if (p.problem.empty()) p.problem = asset_file::pictureSizeProblem(w, h);
    if (p.problem.empty() && w > 0 && h > 0) p.size = {static_cast<float>(w), static_cast<float>(h)};
    return p;
}

void HeadlessBackend::measureAhead(const std::vector<std::string>& pictures) {
    {
        // The launch (the record opened and written, the first screen built)
        // goes first, undisturbed: reading files beside it slows it down.
        std::unique_lock<std::mutex> lock(measuredMutex_);
        if (stopWaiting_.wait_for(lock, kMeasureAfter, [this] { return stopMeasuring_.load(); })) return;
    }
    for (const std::string& file : pictures) {
        if (stopMeasuring_) return;
        Picture p = readPicture(file);
        std::lock_guard<std::mutex> guard(measuredMutex_);
        measuredAhead_.emplace(file, std::move(p));
    }
}

Size HeadlessBackend::imageSize(const std::string& file) {
    auto it = sizes_.find(file);
    if (it != sizes_.end()) return it->second;
    // Measured ahead, or else (not reached yet, or not in the folder itself) read now.
    std::optional<Picture> ahead;
    {
        std::lock_guard<std::mutex> guard(measuredMutex_);
        if (auto known = measuredAhead_.find(file); known != measuredAhead_.end()) ahead = known->second;
    }
    const Picture p = ahead ? *ahead : readPicture(file);
    // Only a picture that cannot be used is looked up further; a broken one
    // is named when the game asks for it.
    if (!p.problem.empty() && exists(file)) asset_check::report(assetDir_ + "/" + file, p.problem);
    sizes_[file] = p.size;
    return p.size;
}

Size HeadlessBackend::textSize(const std::string& font, float size, const std::string& text) {
    int pt = std::max(1, static_cast<int>(std::lround(size)));
    auto known = measured_.find(std::make_tuple(font, pt, text));
    if (known != measured_.end()) {
        measuredAge_.splice(measuredAge_.begin(), measuredAge_, known->second.age);
        return known->second.size;
    }
    auto it = fonts_.find(font);
    if (it == fonts_.end()) {
        void* f = exists(font) ? asset_file::openFont(assetDir_ + "/" + font,
                                                      [](const std::string& p) {
                                                          return TTF_OpenFont(p.c_str(), kReferencePt);
                                                      })
                               : nullptr;
        it = fonts_.emplace(font, f).first;
    }
    auto* f = static_cast<TTF_Font*>(it->second);
    if (!f) return {0, 0};
    const float k = static_cast<float>(pt) / kReferencePt;
    int lines = 0;
    int widest = 0;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        int w = 0, h = 0;
        if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
        widest = std::max(widest, w);
        ++lines;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    const Size measured{std::round(static_cast<float>(widest) * k),
                        std::round(static_cast<float>(lines * TTF_FontLineSkip(f)) * k)};
    if (measured_.size() >= kMeasuredTexts) {
        measured_.erase(*measuredAge_.back());
        measuredAge_.pop_back();
    }
    auto added = measured_.emplace(std::make_tuple(font, pt, text), Measured{measured, {}}).first;
    measuredAge_.push_front(&added->first);
    added->second.age = measuredAge_.begin();
    return measured;
}

void HeadlessBackend::releaseImages(const std::vector<std::string>&) {}

void HeadlessBackend::present(const FrameList&) { ++presented_; }

bool HeadlessBackend::capture(const FrameList& frame, const std::string& pngPath) {
    return FrameRenderer::renderToPng(frame, assetDir_, pngPath);
}

void HeadlessBackend::playMusic(const std::string& file, bool) { exists(file); }

void HeadlessBackend::playEffect(const std::string& file, bool, float, float, float) { exists(file); }

std::vector<std::string> HeadlessBackend::missingFiles() const {
    return std::vector<std::string>(missing_.begin(), missing_.end());
}

}  // namespace eng
