// The ProTracker module writer: 31 sample headers, the order list, "M.K." and the patterns.
#include "tools/assets/audio.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Amiga periods of the three octaves, finetune 0.
constexpr int periods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 340, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

// Writes exactly width bytes: the text cut to width, then zero bytes to fill the rest. A
// 4-character title at width 20 becomes 4 characters followed by 16 zeros.
void appendText(Bytes& out, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// Big-endian 16-bit word, high byte first; bits above 16 are dropped. For example, 300 is written
// as 0x01 then 0x2C.
void appendWord(Bytes& out, int value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

} // namespace

Bytes modFile(const ModModule& module)
{
    if (module.samples.size() > modMaxSamples)
        throw std::runtime_error(module.title + ": more than 31 samples");
    if (module.order.empty() || module.order.size() > 128)
        throw std::runtime_error(module.title + ": the order list needs 1 to 128 entries");
    if (module.patterns.empty() || module.patterns.size() > 64)
        throw std::runtime_error(module.title + ": a module holds 1 to 64 patterns");

    Bytes out;
    appendText(out, module.title, 20);
    // All 31 header slots are written; a slot past the given samples uses a default-constructed
    // ModSample, so it has an empty name and a length of zero.
    for (int slot = 0; slot < modMaxSamples; ++slot) {
        const ModSample none;
        const ModSample& sample = slot < static_cast<int>(module.samples.size()) ? module.samples[slot] : none;
        // The length is stored as a count of 16-bit words, so the byte count must be even and at
        // most 65535 words (131070 bytes).
        if (sample.data.size() % 2 != 0 || sample.data.size() > 131070)
            throw std::runtime_error(module.title + ": sample " + sample.name + " has a bad length");
        appendText(out, sample.name, 22);
        appendWord(out, static_cast<int>(sample.data.size() / 2));
        out.push_back(0);  // finetune
        out.push_back(static_cast<uint8_t>(std::clamp(sample.volume, 0, 64)));
        // Loop start and length are stored in words, so odd byte values round down when halved.
        if (sample.loopLength > 0) {
            appendWord(out, sample.loopStart / 2);
            appendWord(out, sample.loopLength / 2);
        } else {
            appendWord(out, 0);
            appendWord(out, 1);  // a one-word loop is ProTracker's "no loop"
        }
    }
    out.push_back(static_cast<uint8_t>(module.order.size()));
    out.push_back(127);
    // The order table is always 128 bytes; entries past the song length are padded with pattern 0,
    // which passes the check because at least one pattern exists.
    for (size_t i = 0; i < 128; ++i) {
        const int pattern = i < module.order.size() ? module.order[i] : 0;
        if (pattern < 0 || pattern >= static_cast<int>(module.patterns.size()))
            throw std::runtime_error(module.title + ": the order list names a missing pattern");
        out.push_back(static_cast<uint8_t>(pattern));
    }
    appendText(out, "M.K.", 4);

    for (const ModPattern& pattern : module.patterns) {
        for (const auto& row : pattern.cells) {
            for (const ModCell& cell : row) {
                // Note indexes 0 to 35 pick a period; any other value gives period 0, which writes
                // no note.
                const int period = cell.note >= 0 && cell.note < 36 ? periods[cell.note] : 0;
                // Each cell takes 4 bytes. For note 0 (period 856 = 0x358), sample 0x12 and effect
                // 0xA, the bytes are 0x13, 0x58, 0x2A, then the parameter.
                out.push_back(static_cast<uint8_t>((cell.sample & 0xf0) | (period >> 8)));
                out.push_back(static_cast<uint8_t>(period));
                out.push_back(static_cast<uint8_t>(((cell.sample & 0x0f) << 4) | (cell.effect & 0x0f)));
                out.push_back(static_cast<uint8_t>(cell.parameter));
            }
        }
    }
    // Sample bodies follow all patterns in sample order, and the signed bytes keep their bit
    // patterns.
    for (const ModSample& sample : module.samples)
        for (int8_t value : sample.data)
            out.push_back(static_cast<uint8_t>(value));
    return out;
}
