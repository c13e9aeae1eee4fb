#include "engine/backend/render/PictureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/AssetCheck.h"
#include "engine/AssetFile.h"

namespace eng {

PictureLoader::PictureLoader(std::string dir, int threads) : dir_(std::move(dir)) {
    // The decoders are set up here, once, not by the first two workers at once.
    IMG_Init(IMG_INIT_PNG);
    // Workers start in the body, once the members they use are constructed. With 0 threads idle_
    // stays 0, so take() decodes queued pictures itself.
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

PictureLoader::~PictureLoader() {
    {
        // Set under the lock, so that no worker can test the flag, miss the notification and then
        // sleep for good.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A decoding under way is finished first; names still queued are dropped. After the joins no
    // worker can touch the entries freed below.
    for (auto& t : workers_) t.join();
    for (auto& [file, e] : entries_)
        if (e.surface) SDL_FreeSurface(e.surface);
}

SDL_Surface* PictureLoader::decode(const std::string& file) const { return decodeFile(dir_ + "/" + file); }

SDL_Surface* PictureLoader::decodeFile(const std::string& path) {
    // Read whole, once, and only a regular file of a picture's size, whose
    // header asks for no more pixels than a picture of the game has.
    std::string bytes, why;
    if (!asset_file::read(path, asset_file::kLongestPicture, &bytes, &why) ||
        !(why = asset_file::pictureSizeProblem(bytes)).empty()) {
        asset_check::report(path, why);
        return nullptr;
    }
    // A broken file is named once, and never handed to the decoder, whose
    // own complaints about it name no file.
    if (const std::string problem = asset_check::pictureProblem(path); !problem.empty()) {
        asset_check::report(path, problem);
        return nullptr;
    }
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!s) asset_check::report(path, std::string("cannot be decoded (") + IMG_GetError() + ")");
    // In the renderers' own pixel format, so that making the texture on the
    // main thread is a plain copy.
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            SDL_FreeSurface(s);
            s = argb;
        }
    }
    if (s && s->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(s) == 0) {
        bool opaque = true;
        for (int y = 0; opaque && y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if ((row[x] >> 24) != 0xFF) {
                    opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(s);
        if (opaque) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    }
    return s;
}

void PictureLoader::request(std::string_view file) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An entry in any state blocks a second request, even one Done with a null surface after a
        // failed decoding.
        if (stopping_ || file.empty() || entries_.find(file) != entries_.end()) return;
        entries_.emplace(std::string(file), Entry{});
        queue_.emplace_back(file);
    }
    wake_.notify_one();
}

bool PictureLoader::has(std::string_view file) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.find(file) != entries_.end();
}

void PictureLoader::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (stopping_) return;
        std::string file = std::move(queue_.front());
        queue_.pop_front();
        auto it = entries_.find(file);
        // take() queues a name a second time at the front; the older copy ends up here and is
        // skipped.
        if (it == entries_.end() || it->second.state != State::Queued) continue;  // taken or forgotten meanwhile
        it->second.state = State::Decoding;
        lock.unlock();
        SDL_Surface* s = decode(file);
        lock.lock();
        it = entries_.find(file);
        if (it == entries_.end()) {
            // Forgotten while it was decoded.
            if (s) SDL_FreeSurface(s);
        } else {
            it->second.surface = s;
            it->second.state = State::Done;
        }
        // Waiters may want different files, so all are woken and each checks its own.
        done_.notify_all();
    }
}

bool PictureLoader::take(std::string_view file, SDL_Surface** out) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = entries_.find(file);
    if (it == entries_.end()) return false;
    if (it->second.state == State::Queued && idle_ > 0) {
        // Needed now, and a worker is free: it goes first, off this thread.
        queue_.emplace_front(file);
        wake_.notify_one();
    } else if (it->second.state == State::Queued) {
        // Needed now and every worker is busy: decoded here rather than waiting its turn.
        it->second.state = State::Decoding;
        lock.unlock();
        SDL_Surface* s = decode(std::string(file));
        lock.lock();
        it = entries_.find(file);
        if (it == entries_.end()) {
            *out = s;  // forgotten meanwhile, but asked for all the same
            return true;
        }
        // Already Done, so the wait below returns at once.
        it->second.surface = s;
        it->second.state = State::Done;
    }
    // Waiting releases the lock, so the entry is found afresh on each wake-up.
    done_.wait(lock, [&] {
        it = entries_.find(file);
        return it == entries_.end() || it->second.state == State::Done;
    });
    if (it == entries_.end()) {
        // Forgotten during the wait: the caller still gets its picture, decoded here without
        // holding up the workers.
        lock.unlock();
        *out = decode(std::string(file));
        return true;
    }
    *out = it->second.surface;
    entries_.erase(it);
    return true;
}

std::vector<std::pair<std::string, SDL_Surface*>> PictureLoader::takeReady(size_t most) {
    std::vector<std::pair<std::string, SDL_Surface*>> ready;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end() && ready.size() < most;) {
        if (it->second.state == State::Done) {
            // Failed pictures are handed over too, as null surfaces.
            ready.emplace_back(it->first, it->second.surface);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    return ready;
}

void PictureLoader::giveBack(const std::string& file, SDL_Surface* picture) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry& e = entries_[file];
    // The comparison keeps the surface being put back from being freed when the entry already
    // holds it.
    if (e.surface && e.surface != picture) SDL_FreeSurface(e.surface);
    e.surface = picture;
    e.state = State::Done;
}

void PictureLoader::forget(std::string_view file) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(file);
    if (it == entries_.end()) return;
    if (it->second.state == State::Decoding) {
        entries_.erase(it);  // the worker frees what it decodes
        return;
    }
    if (it->second.surface) SDL_FreeSurface(it->second.surface);
    // A name still in the queue stays there; the worker that pops it finds no entry and moves on.
    entries_.erase(it);
}

}  // namespace eng
