/*
 * Encodes samples to an Ogg Vorbis file through libvorbis and libogg. writeOggVorbis starts an
 * Encoder, writes the three header packets, feeds the samples in chunks and drains the finished
 * pages after each, then signals the end and flushes the rest. The Encoder owns the library state
 * and frees it on every return, while writeOggVorbis closes the file itself.
 */
#include "sw-sound/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace sw::tools {

namespace {

constexpr int kSerialNumber = 0x53570001;
constexpr long kChunkFrames = 1024;

bool writePage(std::FILE* file, const ogg_page& page) {
    return std::fwrite(page.header, 1, std::size_t(page.header_len), file) == std::size_t(page.header_len) &&
           std::fwrite(page.body, 1, std::size_t(page.body_len), file) == std::size_t(page.body_len);
}

struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set once dsp, block and stream are initialised; the destructor clears these three only then.
    bool ready = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (ready) {
            // Taken down in reverse order of setup: the block refers to dsp and dsp to info, so
            // info goes last.
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    bool start(int channels, int rate, float quality) {
        if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
            return false;
        }
        vorbis_comment_add_tag(&comment, "ENCODER", "sw-sound");
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, kSerialNumber);
        ready = true;
        return true;
    }
    // Moves every finished block into pages and writes them.
    bool drain(std::FILE* file) {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here, because bitrate management hands the packets out
            // through vorbis_bitrate_flushpacket.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // Gives out only pages that are full enough; a partly filled one waits in the
                // stream for later packets or the final flush.
                while (ogg_stream_pageout(&stream, &page)) {
                    if (!writePage(file, page)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }
};

} // namespace

bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                    float quality, std::string* error) {
    auto fail = [&](const char* message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    Encoder encoder;
    if (!encoder.start(channels, rate, quality)) {
        return fail("the Vorbis encoder does not take these channels, rate and quality");
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return fail("cannot create the file");
    }
    bool ok = true;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&encoder.stream, &header);
    ogg_stream_packetin(&encoder.stream, &commentHeader);
    ogg_stream_packetin(&encoder.stream, &codeHeader);
    ogg_page page;
    // The headers stand on pages of their own, before any audio.
    while (ok && ogg_stream_flush(&encoder.stream, &page)) {
        ok = writePage(file, page);
    }
    const long frames = long(samples.size()) / channels;
    for (long done = 0; ok && done < frames; done += kChunkFrames) {
        const long n = std::min(kChunkFrames, frames - done);
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, int(n));
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) {
                // From interleaved samples to one array per channel: in stereo, frame 1025 of the
                // second channel is samples[2051].
                buffer[c][i] = samples[std::size_t((done + i) * channels + c)];
            }
        }
        vorbis_analysis_wrote(&encoder.dsp, int(n));
        ok = encoder.drain(file);
    }
    // Zero frames mark the end of the stream, and the encoder then gives out the blocks it still
    // held back.
    vorbis_analysis_wrote(&encoder.dsp, 0);
    ok = ok && encoder.drain(file);
    while (ok && ogg_stream_flush(&encoder.stream, &page)) {
        ok = writePage(file, page);
    }
    // fclose stands first so that it runs even after a failed write. Its result counts, because
    // buffered bytes may reach the disk only then.
    ok = std::fclose(file) == 0 && ok;
    return ok || fail("cannot write the file");
}

} // namespace sw::tools
