/*
 * Tells a clip's format from its first four bytes and reads channels, sample rate and length
 * without decoding any sound. WAV goes to readWavInfo; an Ogg stream is walked here page by page,
 * from the identification header to the page flagged as last. Failures return nullopt, with the
 * reason stored if the caller passed an `error`.
 */
#include "platform/audio_clip_info.h"

#include <cstdint>

#include "platform/wav_info.h"

namespace engine {
namespace {

// Reads a little-endian number, starting from its highest byte: 44 AC 00 00 (hex) gives 0xAC44,
// which is 44100. The caller must make sure that the bytes exist.
std::uint64_t le(std::string_view b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::optional<ClipInfo> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

// One page of an Ogg stream: a 27-byte header, its table of segment sizes, then its body.
struct OggPage {
    std::size_t body = 0;
    std::size_t bodySize = 0;
    std::uint8_t flags = 0;
    std::int64_t granule = 0;
    std::uint32_t serial = 0;
};

constexpr std::size_t kOggHeader = 27;
constexpr std::uint8_t kOggLastPage = 0x04;

// Returns a page only if header, segment table and body all lie within the data, so callers can
// use its offsets unchecked. At the very end of the data it gives nullopt.
std::optional<OggPage> oggPageAt(std::string_view b, std::size_t at) {
    if (at + kOggHeader > b.size() || b.substr(at, 4) != "OggS" || b[at + 4] != 0) return std::nullopt;
    const std::size_t segments = static_cast<unsigned char>(b[at + 26]);
    if (at + kOggHeader + segments > b.size()) return std::nullopt;
    OggPage page;
    page.flags = static_cast<std::uint8_t>(b[at + 5]);
    page.granule = static_cast<std::int64_t>(le(b, at + 6, 8));
    page.serial = static_cast<std::uint32_t>(le(b, at + 14, 4));
    page.body = at + kOggHeader + segments;
    // The body's size is the sum of the table's entries: 255, 255 and 10 make 520 bytes.
    for (std::size_t i = 0; i < segments; ++i) page.bodySize += static_cast<unsigned char>(b[at + kOggHeader + i]);
    if (page.body + page.bodySize > b.size()) return std::nullopt;
    return page;
}

std::optional<ClipInfo> readOggVorbisInfo(std::string_view b, std::string* error) {
    auto first = oggPageAt(b, 0);
    if (!first) return fail(error, "the first Ogg page is cut short");
    // The identification header: packet type 1, "vorbis", version 0, channels, sample rate.
    const std::string_view id = b.substr(first->body, first->bodySize);
    // 16 bytes reach just past the sample rate, the last field read below (bytes 12 to 15).
    if (id.size() < 16 || id[0] != 1 || id.substr(1, 6) != "vorbis") return fail(error, "not an Ogg Vorbis stream");
    if (le(id, 7, 4) != 0) return fail(error, "unsupported Vorbis version " + std::to_string(le(id, 7, 4)));
    ClipInfo info;
    info.format = ClipInfo::Format::OggVorbis;
    info.channels = static_cast<unsigned char>(id[11]);
    info.sampleRate = static_cast<int>(le(id, 12, 4));
    if (info.channels < 1 || info.sampleRate < 1) return fail(error, "impossible sample layout");
    // The length is the granule position of the stream's last page; every page on the way must
    // be whole, so a stream cut short is refused here rather than stopping early while it plays.
    std::size_t at = 0;
    while (true) {
        auto page = oggPageAt(b, at);
        if (!page) return fail(error, "the Ogg stream is cut short or damaged after " + std::to_string(at) + " bytes");
        // Granule positions of different streams can't be combined into one length, so a second
        // serial number is refused.
        if (page->serial != first->serial) return fail(error, "more than one Ogg stream");
        // A granule of -1 marks a page on which no packet ends; the last known position then
        // stands.
        if (page->granule >= 0) info.frames = page->granule;
        // Each page is at least a header long, so the walk always moves forward and ends.
        at = page->body + page->bodySize;
        if (page->flags & kOggLastPage) break;
    }
    if (info.frames <= 0) return fail(error, "the Ogg Vorbis stream holds no samples");
    return info;
}

}  // namespace

std::optional<ClipInfo> readClipInfo(std::string_view bytes, std::string* error) {
    // On input shorter than four bytes substr just returns what there is, so short or empty data
    // falls through to the error below.
    if (bytes.substr(0, 4) == "OggS") return readOggVorbisInfo(bytes, error);
    if (bytes.substr(0, 4) != "RIFF") return fail(error, "neither a RIFF/WAVE file nor an Ogg Vorbis stream");
    auto wav = readWavInfo(bytes, error);
    if (!wav) return std::nullopt;
    // `format` keeps its default, Wav.
    ClipInfo info;
    info.channels = wav->channels;
    info.sampleRate = wav->sampleRate;
    info.frames = wav->frames;
    return info;
}

}  // namespace engine
