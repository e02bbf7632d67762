/*
 * Builds WAV files byte by byte in memory and checks how AudioClip decodes, resamples or rejects
 * them, then does the same through files on disk. Wav assembles the chunks from the small Put
 * helpers, and the tests vary its arguments or damage its output. DecodeWav reports failure with a
 * null clip and an error text, while LoadWav logs a line and returns an empty clip. The last test
 * checks the length, range and loop join of the generated sounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

// Low byte first, as WAV stores its numbers: 0xFFFE becomes FE FF.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so the tag must be at least four long; that is
// why "fmt " carries a space.
void PutTag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

// A WAV file: fmt then data, with an odd-sized chunk before them to check padding.
std::vector<uint8_t> Wav(int format, int channels, uint32_t rate, int bits, const std::vector<uint8_t>& data,
                         bool extensible = false) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // Placeholder for the file size, which is known only once the chunks are written and is
    // patched in at the end.
    Put32(b, 0);
    PutTag(b, "WAVE");
    PutTag(b, "LIST");
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // 3 bytes and a pad byte
    PutTag(b, "fmt ");
    // The extension adds 24 bytes to the basic 16: two 16-bit fields, one 32-bit field, the 16-bit
    // format and 14 more bytes.
    Put32(b, extensible ? 40 : 16);
    // 0xFFFE marks the extensible layout, where the real format code moves to the start of the
    // subformat field written further down.
    Put16(b, static_cast<uint16_t>(extensible ? 0xFFFE : format));
    Put16(b, static_cast<uint16_t>(channels));
    Put32(b, rate);
    // Bytes per second: 48000 Hz, 2 channels and 16 bits give 192000.
    Put32(b, rate * channels * bits / 8);
    Put16(b, static_cast<uint16_t>(channels * bits / 8));
    Put16(b, static_cast<uint16_t>(bits));
    if (extensible) {
        Put16(b, 22);
        Put16(b, static_cast<uint16_t>(bits));
        Put32(b, 3);
        Put16(b, static_cast<uint16_t>(format));
        b.insert(b.end(), 14, 0);
    }
    PutTag(b, "data");
    Put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

std::vector<uint8_t> Bytes16(std::initializer_list<int16_t> v) {
    std::vector<uint8_t> b;
    for (int16_t s : v) Put16(b, static_cast<uint16_t>(s));
    return b;
}

TEST(WavDecode, ReadsEachSampleFormat) {
    std::vector<uint8_t> f32;
    for (float f : {0.25f, -0.75f}) {
        uint32_t u;
        // Copies the bit pattern of the float, so Put32 can write it like an integer.
        std::memcpy(&u, &f, 4);
        Put32(f32, u);
    }
    // Expected values follow from the full scale of each format. For 16 bits 16384 / 32768 is 0.5.
    // Eight-bit samples are unsigned around 128, so 192 gives 64 / 128 = 0.5 and 0 gives -1. The
    // 24-bit bytes 00 00 40 read as 0x400000, half of 0x800000.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int channels;
        std::vector<float> samples;
    } cases[] = {
        {"pcm16 mono", Wav(1, 1, 48000, 16, Bytes16({16384, -32768})), 1, {0.5f, -1.0f}},
        {"pcm8 stereo", Wav(1, 2, 48000, 8, {192, 64, 128, 0}), 2, {0.5f, -0.5f, 0.0f, -1.0f}},
        {"float32", Wav(3, 1, 48000, 32, f32), 1, {0.25f, -0.75f}},
        {"pcm24", Wav(1, 1, 48000, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}), 1, {0.5f, -0.5f}},
        {"extensible pcm16", Wav(1, 2, 48000, 16, Bytes16({16384, -16384}), true), 2, {0.5f, -0.5f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        auto clip = AudioClip::DecodeWav("x", c.file, err);
        ASSERT_NE(clip, nullptr) << err;
        EXPECT_EQ(clip->channels(), c.channels);
        ASSERT_EQ(clip->samples().size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(clip->samples()[i], c.samples[i], 1e-4f);
    }
}

TEST(WavDecode, ResamplesOtherRatesTo48k) {
    std::vector<int16_t> ramp;
    std::vector<uint8_t> data;
    // A ramp whose sample value equals its index, so an interpolated value tells which source
    // position it came from. It stops at 23999, within the 16-bit range.
    for (int i = 0; i < 24000; ++i) Put16(data, static_cast<uint16_t>(static_cast<int16_t>(i)));
    std::string err;
    auto clip = AudioClip::DecodeWav("x", Wav(1, 1, 24000, 16, data), err);
    ASSERT_NE(clip, nullptr) << err;
    // 24000 samples at 24000 Hz last one second. Output sample 201 falls at source position 201 /
    // 2 = 100.5.
    EXPECT_NEAR(clip->length(), 1.0f, 1e-3f);
    // Half way between two input samples.
    EXPECT_NEAR(clip->samples()[201], 100.5f / 32768.0f, 1e-6f);
}

TEST(WavDecode, RejectsBadFiles) {
    auto good = Wav(1, 1, 48000, 16, Bytes16({1, 2, 3}));
    // The fmt chunk starts at byte 24, after the 12-byte RIFF header and the 12-byte LIST chunk,
    // so a cut at 30 falls inside its 8-byte header.
    auto truncatedFmt = std::vector<uint8_t>(good.begin(), good.begin() + 30);
    auto noData = good;
    // Counting back over the 6 bytes of samples and the 8-byte chunk header lands on the "data"
    // tag, and renaming it leaves an unknown chunk in its place.
    std::memcpy(noData.data() + good.size() - 6 - 8, "junk", 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE"},
        {"cut in fmt", truncatedFmt, "fmt"},
        {"no data", noData, "no data chunk"},
        {"adpcm", Wav(2, 1, 48000, 4, {1, 2}), "unsupported sample format"},
        {"12 bit", Wav(1, 1, 48000, 12, {1, 2}), "unsupported sample format"},
        {"surround", Wav(1, 6, 48000, 16, Bytes16({1, 2, 3, 4, 5, 6})), "6 channels"},
        {"rate 0", Wav(1, 1, 0, 16, Bytes16({1})), "sample rate 0"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        EXPECT_EQ(AudioClip::DecodeWav("x", c.file, err), nullptr);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST(WavLoad, MissingOrBadFileLogsOneLineAndGivesSilence) {
    const ScopedTempDir dir("courier-audio");
    const auto bad = dir.path() / "courier_bad_clip.wav";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadWav opens the file.
    std::ofstream(bad) << "not audio at all";
    struct Case {
        std::string path;
        const char* logged;
    } cases[] = {{"/nonexistent/sounds/Horn.wav", "cannot open /nonexistent/sounds/Horn.wav"},
                 {bad.string(), "not a RIFF/WAVE file"}};
    for (auto& c : cases) {
        // A fresh capture for each case, so the count of one line is not mixed with the case
        // before.
        LogCapture log;
        auto clip = AudioClip::LoadWav(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->empty());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.Contains(c.logged)) << (log.lines().empty() ? "" : log.lines()[0].text);
    }
    EXPECT_EQ(AudioClip::LoadWav("/nonexistent/sounds/Horn.wav")->name(), "Horn");
}

TEST(WavLoad, ReadsAFileFromDisk) {
    const ScopedTempDir dir("courier-audio");
    const auto path = dir.path() / "courier_good_clip.wav";
    const auto bytes = Wav(1, 2, 48000, 16, Bytes16({16384, -16384, 0, 8192}));
    // Binary mode keeps sample bytes that look like line ends from being translated on some
    // platforms.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    LogCapture log;
    auto clip = AudioClip::LoadWav(path.string());
    EXPECT_TRUE(log.lines().empty());
    // Four samples in two channels make two frames.
    EXPECT_EQ(clip->frames(), 2u);
    EXPECT_EQ(clip->name(), "courier_good_clip");
}

TEST(Synth, ClipsHaveTheirLengthStayInRangeAndLoopsJoin) {
    const std::shared_ptr<AudioClip> clips[] = {
        synth::Tone("t", 440, 0.25f),         synth::Tone("sq", 220, 0.1f, 0.5f, synth::Wave::Square),
        synth::NoiseBurst("n", 0.2f),         synth::Chirp("c", 200, 2000, 0.3f),
        synth::EngineHum("hum", 57.3f, 1.0f), synth::MusicLoop("m", 120, 2),
        synth::FootstepClick("step"),
    };
    // Matched to the clips above by index, so the two lists must stay in the same order.
    const float lengths[] = {0.25f, 0.1f, 0.2f, 0.3f, 1.0f, 4.0f, 0.06f};
    for (size_t i = 0; i < std::size(clips); ++i) {
        SCOPED_TRACE(clips[i]->name());
        EXPECT_NEAR(clips[i]->length(), lengths[i], 1e-3f);
        float peak = 0;
        for (float v : clips[i]->samples()) {
            // Checked apart from the peak, because std::max(peak, NaN) returns peak and would hide
            // a NaN sample.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.05f);
    }
    EXPECT_EQ(clips[5]->channels(), 2);
    // The hum's last sample leads smoothly into its first.
    const auto& hum = clips[4]->samples();
    // A plain 57.3 Hz sine would stand 0.3 of a turn into its cycle after one second, about 0.95
    // of its peak, and would click at each repeat.
    EXPECT_LT(std::fabs(hum.back() - hum.front()), 0.02f);
    // Bad lengths give empty clips rather than huge or broken ones.
    EXPECT_TRUE(synth::Tone("x", 440, -1)->empty());
    // NaN fails every ordered comparison, so a check for negative lengths alone would let it
    // through.
    EXPECT_TRUE(synth::Tone("x", 440, std::nanf(""))->empty());
}

}  // namespace
