/*
 * Re-encodes a folder of PNG files in parallel. The file list is built first and then only read;
 * workers, the calling thread among them, take indices from a shared atomic counter and run each
 * file through decoding, conversion to RGBA, encoding in memory and writing. An error in one file
 * becomes a line in the mutex-guarded failure list, and the worker moves on to the next file.
 */
#include "WebpEncoder.h"

#include <cairo.h>
#include <webp/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace art {

namespace {

// cairo's premultiplied native-endian ARGB to plain RGBA bytes.
std::vector<uint8_t> rgbaOf(cairo_surface_t* s, int w, int h, bool* opaque) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    const int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    *opaque = true;
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, since cairo may pad them beyond w * 4 bytes; the output is
        // packed without gaps.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Reading whole 32-bit words and shifting gives the right channels on either byte
            // order.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (a != 255) *opaque = false;
            // Undoes the premultiplication with rounding: red 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128. Alpha 0 must be skipped to avoid dividing by zero, and alpha 255 needs no
            // change. The cap at 255 guards against a colour value above its alpha.
            if (a > 0 && a < 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            uint8_t* q = &out[(static_cast<size_t>(y) * w + x) * 4];
            q[0] = static_cast<uint8_t>(r);
            q[1] = static_cast<uint8_t>(g);
            q[2] = static_cast<uint8_t>(b);
            q[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

// libwebp calls this repeatedly with successive pieces of the file, so it appends; returning 0
// would abort the encoding.
int writeTo(const uint8_t* data, size_t size, const WebPPicture* picture) {
    auto* out = static_cast<std::vector<uint8_t>*>(picture->custom_ptr);
    out->insert(out->end(), data, data + size);
    return 1;
}

void encodeOne(const std::filesystem::path& png, const std::filesystem::path& webp, float quality) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // cairo returns a surface object even on failure, so it has to be destroyed on this path
        // as well.
        cairo_surface_destroy(s);
        throw std::runtime_error("not a readable PNG");
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    bool opaque = true;
    std::vector<uint8_t> rgba = rgbaOf(s, w, h, &opaque);
    cairo_surface_destroy(s);

    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) throw std::runtime_error("libwebp version mismatch");
    config.quality = quality;
    config.method = 5;
    config.use_sharp_yuv = 1;     // colour edges (brick rims, captions) stay crisp
    config.alpha_quality = 100;   // and so do the outlines
    // Lets the encoder alter the invisible colour under fully transparent pixels for a smaller
    // file.
    config.exact = 0;
    // Must be set before the import: the pixels then stay ARGB until WebPEncode converts them,
    // which is where use_sharp_yuv takes effect.
    picture.use_argb = 1;
    picture.width = w;
    picture.height = h;
    if (!WebPPictureImportRGBA(&picture, rgba.data(), w * 4)) throw std::runtime_error("out of memory");
    std::vector<uint8_t> bytes;
    picture.writer = writeTo;
    picture.custom_ptr = &bytes;
    const bool ok = WebPEncode(&config, &picture);
    const int error = picture.error_code;
    // Freed before the result is checked, so success and failed encoding both release the picture.
    WebPPictureFree(&picture);
    if (!ok) throw std::runtime_error("encoding failed (libwebp error " + std::to_string(error) + ")");
    // The target is opened only once encoding has succeeded, so a picture that fails to encode
    // leaves an existing file untouched.
    std::ofstream f(webp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + webp.string());
}

}  // namespace

std::vector<std::string> encodeFolderAsWebp(const std::filesystem::path& from, const std::filesystem::path& to,
                                            float quality, unsigned threads) {
    namespace fs = std::filesystem;
    std::vector<fs::path> pngs;
    std::error_code ec;
    // A folder that cannot be opened yields no entries and sets ec, which is checked after the
    // loop. The extension test is case-sensitive, so ".PNG" is passed over.
    for (const auto& e : fs::directory_iterator(from, ec))
        if (e.is_regular_file() && e.path().extension() == ".png") pngs.push_back(e.path());
    if (ec) return {"cannot read " + from.string() + ": " + ec.message()};
    fs::create_directories(to, ec);
    if (ec) return {"cannot create " + to.string() + ": " + ec.message()};
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<std::string> failures;
    auto worker = [&] {
        // The atomic increment gives each index to exactly one worker, and a worker stops at its
        // first index past the end.
        for (size_t i = next++; i < pngs.size(); i = next++) {
            try {
                encodeOne(pngs[i], to / pngs[i].filename().replace_extension(".webp"), quality);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(lock);
                failures.push_back(pngs[i].string() + ": " + e.what());
            }
        }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: 4 threads means 3 in the pool,
    // and 0 or 1 means none.
    for (unsigned t = 1; t < std::max(1u, threads); ++t) pool.emplace_back(worker);
    worker();
    // The workers hold references to local variables, so all must finish before the function
    // returns.
    for (auto& t : pool) t.join();
    return failures;
}

}  // namespace art
