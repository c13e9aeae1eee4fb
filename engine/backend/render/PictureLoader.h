#pragma once
// Decodes picture files on worker threads, ahead of their first use: a PNG
// of the full screen takes longer to decode than a whole frame may last. The
// renderer asks for a picture as soon as a node names it and takes the
// decoded pixels when it first draws it (waiting only if the decoding is not
// done yet), or earlier, a few per frame, to turn them into textures.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace eng {

class PictureLoader {
public:
    // `dir` is the folder the file names are relative to.
    PictureLoader(std::string dir, int threads);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Starts decoding `file` unless it is already asked for.
    void request(std::string_view file);
    // Whether `file` was asked for and not taken yet.
    bool has(std::string_view file) const;
    // The decoded picture (the caller owns it; null when it could not be
    // read). Waits for a decoding under way; one not started yet is decoded
    // here at once. False when `file` was never asked for.
    bool take(std::string_view file, SDL_Surface** out);
    // Up to `most` pictures whose decoding is done, handed over.
    std::vector<std::pair<std::string, SDL_Surface*>> takeReady(size_t most);
    // Puts back a picture taken with takeReady that is not wanted yet.
    void giveBack(const std::string& file, SDL_Surface* picture);
    // Reads a picture file in the renderers' pixel format (ARGB8888); one
    // without any transparent pixel comes with blend mode none.
    static SDL_Surface* decodeFile(const std::string& path);
    // Forgets a picture (nothing uses it any more).
    void forget(std::string_view file);

private:
    enum class State { Queued, Decoding, Done };
    struct Entry {
        State state = State::Queued;
        SDL_Surface* surface = nullptr;
    };
    void work();
    SDL_Surface* decode(const std::string& file) const;

    std::string dir_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::deque<std::string> queue_;
    std::vector<std::thread> workers_;
    int idle_ = 0;  // workers waiting for work
    bool stopping_ = false;
};

}  // namespace eng
