#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace snd {

namespace {

// Lets unique_ptr close the encoder on every way out, including the throws below.
struct LameCloser {
    void operator()(lame_global_flags* g) const { lame_close(g); }
};

}  // namespace

void writeMp3(const std::filesystem::path& file, const Samples& left, const Samples* right, int kbps, int outRate) {
    if (right && right->size() != left.size()) throw std::runtime_error("stereo channels differ in length");
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) throw std::runtime_error("cannot start the MP3 encoder");
    lame_set_in_samplerate(lame.get(), kRate);
    lame_set_out_samplerate(lame.get(), outRate);
    lame_set_num_channels(lame.get(), right ? 2 : 1);
    lame_set_mode(lame.get(), right ? JOINT_STEREO : MONO);
    lame_set_brate(lame.get(), kbps);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_quality(lame.get(), 5);
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("MP3 encoder rejected its settings");

    const int n = int(left.size());
    std::vector<unsigned char> mp3(std::size_t(1.25 * n + 7200 + 16384));
    int bytes = lame_encode_buffer_ieee_float(lame.get(), left.data(), right ? right->data() : left.data(), n,
                                              mp3.data(), int(mp3.size()));
    if (bytes < 0) throw std::runtime_error("MP3 encoding failed (code " + std::to_string(bytes) + ")");
    int tail = lame_encode_flush(lame.get(), mp3.data() + bytes, int(mp3.size()) - bytes);
    if (tail < 0) throw std::runtime_error("MP3 encoding failed while flushing");
    mp3.resize(std::size_t(bytes + tail));
    // The first frame is a placeholder for the LAME tag; fill it in now.
    unsigned char tag[2880];
    std::size_t tagBytes = lame_get_lametag_frame(lame.get(), tag, sizeof(tag));
    if (tagBytes > 0 && tagBytes <= mp3.size()) std::copy(tag, tag + tagBytes, mp3.begin());

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mp3.data()), std::streamsize(mp3.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace snd
