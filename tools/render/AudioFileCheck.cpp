/*
 * Validates the headers of WAV/RF64, AIFF/AIFC and FLAC files by walking their chunks or metadata
 * blocks with bounded reads, and can fully decode a FLAC stream to check its frames.
 * readAudioFileHeader picks a per-format reader from the dynamic type of the juce::AudioFormat.
 * Each reader pulls bytes through a HeaderCheck, which owns a FileBytes reader, calls the
 * interrupt callback once per chunk or block, and turns every fault into a ToolError naming the
 * file and format. decodeWholeFlacFile runs libFLAC with callbacks that count decoded samples and
 * record the first fault, then compares the count and the MD5 result with the header already read.
 */
#include "AudioFileCheck.h"

#include "Interrupt.h"
#include "Progress.h"
#include "ToolError.h"

#include <FLAC/stream_decoder.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tolvane::render
{

namespace
{

using Bytes = std::array<juce::uint8, 64>;

// Little-endian readers put the low byte first, so bytes 0x34 0x12 give 0x1234; each wider reader
// joins two halves of the narrower one.
std::uint32_t le16 (const juce::uint8* p) { return static_cast<std::uint32_t> (p[0] | (p[1] << 8)); }
std::uint32_t le32 (const juce::uint8* p) { return le16 (p) | (le16 (p + 2) << 16); }
std::uint64_t le64 (const juce::uint8* p) { return le32 (p) | (static_cast<std::uint64_t> (le32 (p + 4)) << 32); }
// Big-endian readers, used by AIFF and FLAC, put the high byte first, so bytes 0x12 0x34 give
// 0x1234; be24 reads the three-byte FLAC block lengths.
std::uint32_t be16 (const juce::uint8* p) { return static_cast<std::uint32_t> ((p[0] << 8) | p[1]); }
std::uint32_t be24 (const juce::uint8* p) { return (be16 (p) << 8) | p[2]; }
std::uint32_t be32 (const juce::uint8* p) { return (be16 (p) << 16) | be16 (p + 2); }
std::uint64_t be64 (const juce::uint8* p) { return (static_cast<std::uint64_t> (be32 (p)) << 32) | be32 (p + 4); }

// Compares exactly four bytes, so the literal's terminator is never compared; p must have four
// readable bytes.
bool isId (const juce::uint8* p, const char* id) { return std::memcmp (p, id, 4) == 0; }

/** A chunk name for messages: its four characters, or hex when they are not printable. */
std::string idText (const juce::uint8* p)
{
    std::string text;
    bool printable = true;

    for (int i = 0; i < 4; ++i)
    {
        // printable stays true only if every one of the four bytes lies in 0x20..0x7e.
        printable = printable && p[i] >= 0x20 && p[i] < 0x7f;
        text += static_cast<char> (p[i]);
    }

    if (printable)
        return "'" + text + "'";

    char hex[16];
    // A non-printable id is shown as its big-endian value so the bytes read in file order; e.g. 01
    // 02 03 04 prints as 0x01020304.
    std::snprintf (hex, sizeof (hex), "0x%08x", static_cast<unsigned int> (be32 (p)));
    return hex;
}

std::string number (double value)
{
    // Whole values print with no decimals and others with one, so 44100 gives "44100" and 22050.5
    // gives "22050.5".
    return juce::String (value, value == std::floor (value) ? 0 : 1).toStdString();
}

/** Reads byte ranges of a file; a range past the end reads as missing. */
class FileBytes
{
public:
    // The size is fixed when the file is opened, and is zero if opening failed, so every later
    // read is bounded by it.
    explicit FileBytes (const juce::File& file) : stream (file), size (stream.openedOk() ? stream.getTotalLength() : 0) {}

    bool openedOk() const { return stream.openedOk(); }
    juce::int64 getSize() const noexcept { return size; }

    bool read (juce::int64 position, juce::uint8* destination, int numBytes)
    {
        // Out-of-range requests are refused before any read, so a header that claims bytes past
        // the end yields a false return rather than a short read.
        if (position < 0 || numBytes < 0 || position + numBytes > size)
            return false;

        // Succeeds only when every requested byte arrives.
        return stream.setPosition (position) && stream.read (destination, numBytes) == numBytes;
    }

private:
    juce::FileInputStream stream;
    juce::int64 size;
};

/** Checks one file's header and reports its faults in one style. */
class HeaderCheck
{
public:
    // The file is opened here, so every reader function can assume bytes is usable; a failure to
    // open throws before any format check runs.
    HeaderCheck (const juce::File& f, const char* name, const std::function<void()>& interrupt)
        : file (f), formatName (name), checkInterrupt (interrupt), bytes (f)
    {
        if (! bytes.openedOk())
            throw ToolError (path() + ": cannot open");
    }

    // Every fault ends the check by throwing, so callers never continue after reporting one.
    [[noreturn]] void damaged (const std::string& reason) const
    {
        throw ToolError (path() + ": damaged " + formatName + ": " + reason);
    }

    // With no reason the message stops at the format name; this is the form used when the leading
    // magic bytes do not match.
    [[noreturn]] void unreadable (const std::string& reason = {}) const
    {
        throw ToolError (path() + ": not a readable " + formatName + (reason.empty() ? "" : " (" + reason + ")"));
    }

    /** The file holds less audio than its header announces. */
    [[noreturn]] void shorterThanHeader (juce::int64 claimedSamples, juce::int64 heldSamples, double sampleRate) const
    {
        // Durations come from dividing sample counts by the rate; e.g. 88200 claimed and 44100
        // held at 44100 Hz compare two seconds with one.
        damaged ("its header claims " + formatDuration (claimedSamples / sampleRate).toStdString() + " ("
                 + std::to_string (claimedSamples) + " samples) but it holds "
                 + formatDuration (heldSamples / sampleRate).toStdString() + " (" + std::to_string (heldSamples) + ")");
    }

    // bitDepths lists the sample sizes the caller's format permits. A NaN sample rate fails the
    // range test because both comparisons are false inside the negation.
    void checkShape (const AudioFileHeader& header, std::initializer_list<int> bitDepths) const
    {
        if (header.numChannels < 1 || header.numChannels > maxInputChannels)
            damaged (std::to_string (header.numChannels) + " channels (1 to " + std::to_string (maxInputChannels)
                     + " are supported)");

        if (std::find (bitDepths.begin(), bitDepths.end(), header.bitsPerSample) == bitDepths.end())
            damaged ("a sample size of " + std::to_string (header.bitsPerSample) + " bits");

        if (! (header.sampleRate >= minInputSampleRate && header.sampleRate <= maxInputSampleRate))
            damaged ("a sample rate of " + number (header.sampleRate) + " Hz (" + number (minInputSampleRate) + " to "
                     + number (maxInputSampleRate) + " Hz are supported)");
    }

    // Called once per chunk or metadata block; an empty std::function is skipped.
    void interruptionPoint() const
    {
        if (checkInterrupt)
            checkInterrupt();
    }

    std::string path() const { return file.getFullPathName().toStdString(); }

    // These are references, so the file and callback given to the constructor must outlive the
    // check.
    const juce::File& file;
    const char* formatName;
    const std::function<void()>& checkInterrupt;
    FileBytes bytes;
};

//==============================================================================
// WAV: "RIFF" size "WAVE" (or "RF64" with a "ds64" chunk of 64-bit sizes), then chunks
// of id, little-endian size and body, each padded to an even length.
const juce::uint8 subFormatTail[] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
// Compared with bytes 4 to 15 of an extensible format's sub-format GUID; with this tail only
// sub-format 1 is accepted.
const juce::uint8 ambisonicTail[] = { 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };

AudioFileHeader readWavHeader (HeaderCheck& check)
{
    auto& bytes = check.bytes;
    const auto fileSize = bytes.getSize();
    Bytes b {};

    // The 12-byte RIFF or RF64 preamble must carry 'WAVE' at offset 8; anything else is reported
    // as unreadable rather than damaged.
    if (! bytes.read (0, b.data(), 12) || ! (isId (b.data(), "RIFF") || isId (b.data(), "RF64")) || ! isId (b.data() + 8, "WAVE"))
        check.unreadable();

    const auto isRF64 = isId (b.data(), "RF64");
    // The RIFF size counts from byte 8, so riffEnd is an absolute file offset; e.g. a size of 36
    // gives 44.
    juce::int64 riffEnd = 8 + static_cast<juce::int64> (le32 (b.data() + 4));
    std::uint64_t rf64DataSize = 0;
    juce::int64 position = 12;

    if (isRF64)
    {
        // RF64 requires a ds64 chunk straight after the preamble: 8 bytes of id and size plus at
        // least 28 bytes of body, with the 64-bit RIFF size at body offset 0 and the data size at
        // body offset 8.
        if (! bytes.read (position, b.data(), 8 + 28))
            check.damaged ("the header ends early");

        if (! isId (b.data(), "ds64") || le32 (b.data() + 4) < 28)
            check.damaged ("an RF64 file without its 'ds64' chunk");

        // The 64-bit size is capped at 2^62 so that adding 8 and later offsets cannot overflow a
        // signed 64-bit value.
        riffEnd = 8 + static_cast<juce::int64> (juce::jmin<std::uint64_t> (le64 (b.data() + 8), std::uint64_t (1) << 62));
        rf64DataSize = le64 (b.data() + 16);
        // Skips the whole ds64 chunk, plus its pad byte when the size is odd.
        position += 8 + le32 (b.data() + 4) + (le32 (b.data() + 4) & 1);
    }

    AudioFileHeader header;
    int blockAlign = 0;
    bool haveFormat = false, haveData = false;
    // Chunks are walked only inside both the RIFF end and the real file size; the tests after the
    // loop report a disagreement between the two.
    const auto end = juce::jmin (riffEnd, fileSize);

    // Stops when fewer than 8 bytes remain for another chunk header.
    while (position + 8 <= end)
    {
        check.interruptionPoint();

        if (! bytes.read (position, b.data(), 8))
            check.damaged ("the header ends early");

        const auto id = idText (b.data());
        std::uint64_t size = le32 (b.data() + 4);
        const auto body = position + 8;

        // In RF64 a data size of 0xffffffff means the real size is the one taken from ds64.
        if (isId (b.data(), "data") && isRF64 && size == 0xffffffffu)
            size = rf64DataSize;

        // Capped like riffEnd so bodyEnd stays representable even for a huge claimed size.
        const auto bodyEnd = body + static_cast<juce::int64> (juce::jmin<std::uint64_t> (size, std::uint64_t (1) << 62));

        if (isId (b.data(), "fmt "))
        {
            if (haveFormat)
                check.damaged ("two format chunks");

            if (bodyEnd > fileSize)
                check.damaged ("the format chunk runs past the end of the file");

            // Reads at most 40 bytes, enough for the extensible layout; 16 bytes is the plain
            // layout and the smallest accepted.
            if (size < 16 || ! bytes.read (body, b.data(), static_cast<int> (juce::jmin<std::uint64_t> (size, 40))))
                check.damaged ("a format chunk of " + std::to_string (size) + " bytes");

            // Offsets in the format body are tag 0, channels 2, rate 4, block align 12 and bits
            // 14; the value at offset 8 is not read.
            const auto tag = le16 (b.data());
            header.numChannels = static_cast<int> (le16 (b.data() + 2));
            header.sampleRate = static_cast<double> (le32 (b.data() + 4));
            blockAlign = static_cast<int> (le16 (b.data() + 12));
            header.bitsPerSample = static_cast<int> (le16 (b.data() + 14));

            // The extensible tag carries its real encoding in a GUID at body offset 24, whose
            // first four bytes give the sub-format number.
            if (tag == 0xfffe)
            {
                if (size < 40)
                    check.damaged ("an extensible format chunk of " + std::to_string (size) + " bytes");

                const auto* guid = b.data() + 24;
                const auto subFormat = le32 (guid);
                const auto isStandard = std::memcmp (guid + 4, subFormatTail, sizeof (subFormatTail)) == 0;
                const auto isAmbisonic = std::memcmp (guid + 4, ambisonicTail, sizeof (ambisonicTail)) == 0;

                // Accepts sub-format 1 or 3 with the standard tail, and only 1 with the other
                // tail.
                if (! ((isStandard && (subFormat == 1 || subFormat == 3)) || (isAmbisonic && subFormat == 1)))
                    check.unreadable ("an unsupported encoding");

                header.isFloat = subFormat == 3;
            }
            else if (tag == 1 || tag == 3)
                header.isFloat = tag == 3;
            else
            {
                // Eight bytes hold "0x", four hex digits and the terminator, which is enough
                // because the tag is 16 bits.
                char hex[8];
                std::snprintf (hex, sizeof (hex), "0x%04x", static_cast<unsigned int> (tag));
                check.unreadable (std::string ("unsupported encoding ") + hex);
            }

            // Only 32-bit float is accepted, so a 64-bit float file stops here as unreadable.
            if (header.isFloat && header.bitsPerSample != 32)
                check.unreadable (std::to_string (header.bitsPerSample) + "-bit floating point is not supported");

            check.checkShape (header, { 8, 16, 24, 32 });

            // Because checkShape allowed only whole-byte sizes, the expected frame size is exact;
            // e.g. 2 channels of 24 bits need 6 bytes.
            if (blockAlign != header.numChannels * header.bitsPerSample / 8)
                check.damaged ("a frame size of " + std::to_string (blockAlign) + " bytes for "
                               + std::to_string (header.numChannels) + " channels of " + std::to_string (header.bitsPerSample)
                               + " bits");

            haveFormat = true;
        }
        else if (isId (b.data(), "data"))
        {
            if (haveData)
                check.damaged ("two data chunks");

            // blockAlign comes from the format chunk and the checks above prove it non-zero, so
            // the modulo and division below need the format first.
            if (! haveFormat)
                check.damaged ("the data chunk comes before the format chunk");

            if (size % static_cast<std::uint64_t> (blockAlign) != 0)
                check.damaged ("a data chunk of " + std::to_string (size) + " bytes, not a whole number of "
                               + std::to_string (blockAlign) + "-byte frames");

            // e.g. 1,058,400 bytes in 4-byte frames give 264,600 samples.
            header.lengthInSamples = static_cast<juce::int64> (size / static_cast<std::uint64_t> (blockAlign));

            // A truncated data chunk is reported with the frames actually present, counted from
            // the chunk body to the end of the file.
            if (bodyEnd > fileSize)
                check.shorterThanHeader (header.lengthInSamples, (fileSize - body) / blockAlign, header.sampleRate);

            haveData = true;
        }
        else if (bodyEnd > fileSize)
        {
            // Chunks other than fmt and data are only checked to lie inside the file; their
            // contents are skipped.
            check.damaged ("the " + id + " chunk runs past the end of the file");
        }

        // Applies to every chunk, fmt and data included, after their own checks.
        if (bodyEnd > riffEnd)
            check.damaged ("the " + id + " chunk runs past the end that the RIFF header gives");

        // Bodies are padded to an even length, so an odd size skips one extra byte; e.g. size 5
        // with its body at 100 moves to 106.
        position = bodyEnd + static_cast<juce::int64> (size & 1);
    }

    if (! haveFormat)
        check.damaged ("no format chunk");

    if (! haveData)
        check.damaged ("no data chunk");

    // A RIFF size one byte past the file is tolerated, which allows a missing final pad byte.
    if (riffEnd > fileSize + 1)
        check.damaged ("its RIFF header claims " + std::to_string (riffEnd) + " bytes but the file has "
                       + std::to_string (fileSize));

    return header;
}

//==============================================================================
// AIFF and AIFC: "FORM" size "AIFF"/"AIFC", then big-endian chunks. "COMM" gives the
// channels, frame count, sample size and an 80-bit extended sample rate; "SSND" holds
// an offset, a block size and the frames.
double extendedToDouble (const juce::uint8* p)
{
    // The 80-bit value holds a sign bit, a 15-bit exponent biased by 16383, and a 64-bit mantissa
    // whose top bit is the integer bit.
    const auto exponent = static_cast<int> (be16 (p) & 0x7fff);
    const auto mantissa = be64 (p + 2);

    if (exponent == 0 && mantissa == 0)
        return 0.0;

    // Infinity and NaN both become NaN, which checkShape then rejects as a sample rate.
    if (exponent == 0x7fff)
        return std::numeric_limits<double>::quiet_NaN();

    // The mantissa is read as a fixed-point number with 63 fraction bits; e.g. 44100 Hz has
    // exponent 16398 and mantissa 0xAC44 shifted left by 48, which scales back to 44100.
    const auto magnitude = std::ldexp (static_cast<double> (mantissa), exponent - 16383 - 63);
    return (p[0] & 0x80) != 0 ? -magnitude : magnitude;
}

AudioFileHeader readAiffHeader (HeaderCheck& check)
{
    auto& bytes = check.bytes;
    const auto fileSize = bytes.getSize();
    Bytes b {};

    // Needs 'FORM' at the start and 'AIFF' or 'AIFC' at offset 8; otherwise the file is reported
    // as unreadable.
    if (! bytes.read (0, b.data(), 12) || ! isId (b.data(), "FORM")
        || ! (isId (b.data() + 8, "AIFF") || isId (b.data() + 8, "AIFC")))
        check.unreadable();

    // As with RIFF, the size counts from byte 8, but here it is big-endian.
    const juce::int64 formEnd = 8 + static_cast<juce::int64> (be32 (b.data() + 4));
    juce::int64 position = 12;

    AudioFileHeader header;
    bool haveCommon = false, haveSound = false;
    juce::int64 soundStart = 0, soundEnd = 0;
    const auto end = juce::jmin (formEnd, fileSize);

    while (position + 8 <= end)
    {
        check.interruptionPoint();

        if (! bytes.read (position, b.data(), 8))
            check.damaged ("the header ends early");

        const auto id = idText (b.data());
        const auto size = static_cast<juce::int64> (be32 (b.data() + 4));
        const auto body = position + 8;
        // Chunk sizes are 32-bit, so bodyEnd cannot overflow here and needs no cap.
        const auto bodyEnd = body + size;

        if (isId (b.data(), "COMM"))
        {
            if (haveCommon)
                check.damaged ("two common chunks");

            if (bodyEnd > fileSize)
                check.damaged ("the common chunk runs past the end of the file");

            // Reads 18 bytes for a plain common chunk, or 22 when the four-byte compression type
            // follows.
            if (size < 18 || ! bytes.read (body, b.data(), static_cast<int> (juce::jmin<juce::int64> (size, 22))))
                check.damaged ("a common chunk of " + std::to_string (size) + " bytes");

            // Body layout: channels at 0, frame count at 2, sample size at 6 and the extended
            // sample rate at 8 to 17.
            header.numChannels = static_cast<int> (be16 (b.data()));
            header.lengthInSamples = static_cast<juce::int64> (be32 (b.data() + 2));
            header.bitsPerSample = static_cast<int> (be16 (b.data() + 6));
            header.sampleRate = extendedToDouble (b.data() + 8);

            // The compression type follows when the chunk has room for it.
            if (size > 18)
            {
                // A size of 19 to 21 bytes is too long for the plain layout yet too short to hold
                // the compression id.
                if (size < 22)
                    check.damaged ("a common chunk of " + std::to_string (size) + " bytes");

                const auto* type = b.data() + 18;

                // Only these types are accepted, and the non-float ones leave isFloat false.
                if (isId (type, "fl32") || isId (type, "FL32"))
                    header.isFloat = true;
                else if (! (isId (type, "NONE") || isId (type, "twos") || isId (type, "sowt")))
                    check.unreadable ("unsupported compression " + idText (type));
            }

            if (header.isFloat && header.bitsPerSample != 32)
                check.damaged ("32-bit float data with a sample size of " + std::to_string (header.bitsPerSample) + " bits");

            check.checkShape (header, { 8, 16, 24, 32 });
            haveCommon = true;
        }
        else if (isId (b.data(), "SSND"))
        {
            if (haveSound)
                check.damaged ("two sound data chunks");

            // The first four body bytes give the distance from the end of the 8-byte offset and
            // block-size fields to the first frame.
            if (size < 8 || ! bytes.read (body, b.data(), 8))
                check.damaged ("a sound data chunk of " + std::to_string (size) + " bytes");

            // e.g. a body at 100 with an offset of 0 puts the first frame at 108.
            soundStart = body + 8 + static_cast<juce::int64> (be32 (b.data()));
            soundEnd = bodyEnd;

            // soundEnd is the chunk's claimed end and may still lie past the file; the frame count
            // is checked against it after the loop.
            if (soundStart > soundEnd)
                check.damaged ("the sound data starts past the end of its chunk");

            haveSound = true;
        }
        else if (bodyEnd > fileSize)
        {
            check.damaged ("the " + id + " chunk runs past the end of the file");
        }

        if (bodyEnd > formEnd)
            check.damaged ("the " + id + " chunk runs past the end that the FORM header gives");

        // Rounds the next chunk start up to an even offset, e.g. 111 becomes 112.
        position = bodyEnd + (bodyEnd & 1);
    }

    if (! haveCommon)
        check.damaged ("no common chunk");

    // A file that claims zero frames may leave out the sound data chunk.
    if (! haveSound && header.lengthInSamples > 0)
        check.damaged ("no sound data chunk");

    if (haveSound)
    {
        // checkShape has passed, so frameBytes is at least 1; e.g. 2 channels of 16 bits give 4.
        const auto frameBytes = static_cast<juce::int64> (header.numChannels) * header.bitsPerSample / 8;
        const auto claimedBytes = header.lengthInSamples * frameBytes;

        if (soundStart > fileSize)
            check.damaged ("the sound data starts past the end of the file");

        // Runs before the chunk-bound test, so a truncated file is reported as a duration
        // shortfall rather than as a chunk mismatch.
        if (soundStart + claimedBytes > fileSize)
            check.shorterThanHeader (header.lengthInSamples, (fileSize - soundStart) / frameBytes, header.sampleRate);

        // The claimed frames must also fit inside the chunk, even when the file itself is long
        // enough.
        if (soundStart + claimedBytes > soundEnd)
            check.damaged ("the common chunk claims " + std::to_string (header.lengthInSamples)
                           + " frames but the sound data chunk holds " + std::to_string ((soundEnd - soundStart) / frameBytes));
    }

    // A FORM size one byte past the file is tolerated, as with RIFF.
    if (formEnd > fileSize + 1)
        check.damaged ("its FORM header claims " + std::to_string (formEnd) + " bytes but the file has "
                       + std::to_string (fileSize));

    return header;
}

//==============================================================================
// FLAC: an optional ID3v2 tag, "fLaC", then metadata blocks (the first is STREAMINFO),
// then frames. The frames are checked by decoding them: see decodeWholeFlacFile().
AudioFileHeader readFlacHeader (HeaderCheck& check)
{
    auto& bytes = check.bytes;
    const auto fileSize = bytes.getSize();
    Bytes b {};
    juce::int64 position = 0;

    // An ID3v2 tag at the start is skipped: its 10-byte header, its size, and a further 10 bytes
    // when flag bit 0x10 is set.
    if (bytes.read (0, b.data(), 10) && std::memcmp (b.data(), "ID3", 3) == 0)
    {
        // The size uses seven bits per byte; e.g. bytes 00 00 02 01 give 2*128+1 = 257.
        const auto tagSize = (static_cast<juce::int64> (b[6] & 0x7f) << 21) | ((b[7] & 0x7f) << 14) | ((b[8] & 0x7f) << 7) | (b[9] & 0x7f);
        position = 10 + tagSize + ((b[5] & 0x10) != 0 ? 10 : 0);
    }

    // The position after any tag must hold 'fLaC'; a read past the end also counts as unreadable.
    if (! bytes.read (position, b.data(), 4) || ! isId (b.data(), "fLaC"))
        check.unreadable();

    position += 4;
    AudioFileHeader header;
    bool first = true, last = false;

    // Walks the metadata blocks until one carries the last flag; a read failing before that is
    // reported as an early end.
    while (! last)
    {
        check.interruptionPoint();

        if (! bytes.read (position, b.data(), 4))
            check.damaged ("the header ends early");

        // Block header: the top bit flags the last block, the low seven bits give the type, and a
        // 24-bit big-endian length follows.
        last = (b[0] & 0x80) != 0;
        const auto type = b[0] & 0x7f;
        const auto length = static_cast<juce::int64> (be24 (b.data() + 1));
        const auto body = position + 4;

        if (type == 127)
            check.damaged ("an invalid metadata block");

        if (body + length > fileSize)
            check.damaged ("a metadata block runs past the end of the file");

        if (first)
        {
            // The first block must be STREAMINFO, exactly 34 bytes long.
            if (type != 0 || length != 34 || ! bytes.read (body, b.data(), 34))
                check.damaged ("it does not start with its stream information");

            const auto minBlock = be16 (b.data());
            const auto maxBlock = be16 (b.data() + 2);
            // The eight bytes at body offset 10 pack 20 bits of sample rate, 3 bits of channels
            // minus one, 5 bits of sample size minus one and 36 bits of total samples; e.g. 44.1
            // kHz stereo 16-bit stores 44100, 1 and 15.
            const auto packed = be64 (b.data() + 10);
            header.sampleRate = static_cast<double> (packed >> 44);
            header.numChannels = static_cast<int> ((packed >> 41) & 0x7) + 1;
            header.bitsPerSample = static_cast<int> ((packed >> 36) & 0x1f) + 1;
            const auto total = static_cast<juce::int64> (packed & 0xfffffffffull);
            // A total of zero is stored as -1, so the later length checks are skipped.
            header.lengthInSamples = total > 0 ? total : -1;

            // The block sizes are read only for this test and are not kept in the header.
            if (maxBlock < 16 || minBlock > maxBlock)
                check.damaged ("block sizes of " + std::to_string (minBlock) + " to " + std::to_string (maxBlock));

            check.checkShape (header, { 8, 12, 16, 20, 24, 32 });
            first = false;
        }
        else if (type == 0)
        {
            check.damaged ("two stream information blocks");
        }

        // Blocks after the first are skipped whatever their type, except for a second STREAMINFO.
        position = body + length;
    }

    // If the metadata reaches the end of the file there are no frames, so any stated length counts
    // as a truncation with zero samples held.
    if (position >= fileSize && header.lengthInSamples > 0)
        check.shorterThanHeader (header.lengthInSamples, 0, header.sampleRate);

    return header;
}

//==============================================================================
/** Decodes with libFLAC, reading through a stream whose every read looks at the
    interrupt flag, and collects the first fault. */
class WholeFlacDecode
{
public:
    // Keeps references to the file and header, which must outlive the object, and opens its own
    // stream separate from the header check's.
    WholeFlacDecode (const juce::File& f, const AudioFileHeader& h) : file (f), header (h), stream (f) {}

    juce::int64 run()
    {
        if (! stream.openedOk())
            throw ToolError (file.getFullPathName().toStdString() + ": cannot open");

        // The unique_ptr deletes the decoder on every exit, including each throw below.
        std::unique_ptr<FLAC__StreamDecoder, decltype (&FLAC__stream_decoder_delete)> decoder (FLAC__stream_decoder_new(),
                                                                                              FLAC__stream_decoder_delete);
        if (decoder == nullptr)
            throw std::bad_alloc();

        // MD5 checking is set before init so that finish can report a signature mismatch.
        FLAC__stream_decoder_set_md5_checking (decoder.get(), true);

        // No seek or tell callbacks are given, so the decoder reads only forward; this object is
        // the client data passed to every callback.
        if (FLAC__stream_decoder_init_stream (decoder.get(), readCallback, nullptr, nullptr, lengthCallback, eofCallback,
                                              writeCallback, nullptr, errorCallback, this)
            != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            throw ToolError (file.getFullPathName().toStdString() + ": cannot decode FLAC");

        // The return value is not used; faults arrive through the callbacks.
        FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
        // With MD5 checking on, finish returns false when the decoded audio does not match the
        // stored signature.
        const auto signatureMatches = FLAC__stream_decoder_finish (decoder.get()) != 0;

        // Checked before the recorded fault, so an interruption takes precedence over any fault
        // left behind when decoding stopped.
        throwIfInterrupted();

        const auto name = file.getFullPathName().toStdString();

        if (! fault.empty())
            throw ToolError (name + ": damaged FLAC file: " + fault);

        // Both length tests are skipped when the header left the length unstated (-1).
        if (header.lengthInSamples >= 0 && decoded < header.lengthInSamples)
            throw ToolError (name + ": damaged FLAC file: its header claims "
                             + formatDuration (header.lengthInSamples / header.sampleRate).toStdString() + " ("
                             + std::to_string (header.lengthInSamples) + " samples) but it holds "
                             + formatDuration (decoded / header.sampleRate).toStdString() + " (" + std::to_string (decoded) + ")");

        if (header.lengthInSamples >= 0 && decoded > header.lengthInSamples)
            throw ToolError (name + ": damaged FLAC file: it holds " + std::to_string (decoded)
                             + " samples but its header claims " + std::to_string (header.lengthInSamples));

        // Checked last, so a length or frame fault, which would also break the signature, is
        // reported first.
        if (! signatureMatches)
            throw ToolError (name + ": damaged FLAC file: the decoded audio does not match its MD5 signature");

        return decoded;
    }

private:
    // True once a fault is recorded or a signal is pending; the read and write callbacks both use
    // it to abort early.
    bool shouldStop() const { return ! fault.empty() || interruptSignal() != 0; }

    static FLAC__StreamDecoderReadStatus readCallback (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data)
    {
        auto& self = *static_cast<WholeFlacDecode*> (data);

        if (self.shouldStop())
        {
            *bytes = 0;
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        }

        // Reads at most 1 MiB per call, so the interrupt flag is consulted at least that often.
        const auto count = self.stream.read (buffer, static_cast<int> (juce::jmin<size_t> (*bytes, 1 << 20)));

        if (count < 0)
        {
            *bytes = 0;
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        }

        *bytes = static_cast<size_t> (count);
        // A read of zero bytes tells libFLAC that the stream has ended.
        return count == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderLengthStatus lengthCallback (const FLAC__StreamDecoder*, FLAC__uint64* length, void* data)
    {
        *length = static_cast<FLAC__uint64> (static_cast<WholeFlacDecode*> (data)->stream.getTotalLength());
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool eofCallback (const FLAC__StreamDecoder*, void* data)
    {
        return static_cast<WholeFlacDecode*> (data)->stream.isExhausted();
    }

    // The sample buffers are not used: only each frame's header is compared with STREAMINFO, and
    // its block size is added to the count.
    static FLAC__StreamDecoderWriteStatus writeCallback (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                         const FLAC__int32* const[], void* data)
    {
        auto& self = *static_cast<WholeFlacDecode*> (data);
        const auto& h = frame->header;

        // Checked in the order channels, sample size, rate; only the first mismatch is recorded
        // for this frame.
        if (static_cast<int> (h.channels) != self.header.numChannels)
            self.fault = "a frame of " + std::to_string (h.channels) + " channels in a stream of "
                       + std::to_string (self.header.numChannels);
        else if (static_cast<int> (h.bits_per_sample) != self.header.bitsPerSample)
            self.fault = "a frame of " + std::to_string (h.bits_per_sample) + "-bit samples in a stream of "
                       + std::to_string (self.header.bitsPerSample) + "-bit samples";
        else if (static_cast<double> (h.sample_rate) != self.header.sampleRate)
            self.fault = "a frame at " + std::to_string (h.sample_rate) + " Hz in a stream at "
                       + number (self.header.sampleRate) + " Hz";

        // An aborted frame is not added to decoded.
        if (self.shouldStop())
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;

        self.decoded += h.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void errorCallback (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data)
    {
        auto& self = *static_cast<WholeFlacDecode*> (data);

        // Keeps only the first fault.
        if (! self.fault.empty())
            return;

        const char* what = "a decoding error";

        switch (status)
        {
            case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC: what = "lost sync"; break;
            case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER: what = "a bad frame header"; break;
            case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH: what = "a frame checksum mismatch"; break;
            case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM: what = "an unparseable stream"; break;
            case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_METADATA: what = "a bad metadata block"; break;
            default: break;
        }

        // e.g. "a frame checksum mismatch after 4096 samples", where the count covers the frames
        // accepted before the error.
        self.fault = std::string (what) + " after " + std::to_string (self.decoded) + " samples";
    }

    const juce::File& file;
    const AudioFileHeader& header;
    juce::FileInputStream stream;
    // Sum of the block sizes of accepted frames, counted per channel so that it compares directly
    // with lengthInSamples.
    juce::int64 decoded = 0;
    std::string fault;
};

} // namespace

// Dispatches on the dynamic type of format; the name pointer taken from toRawUTF8 stays valid
// because name lives until the check ends.
AudioFileHeader readAudioFileHeader (const juce::File& file, const juce::AudioFormat& format,
                                     const std::function<void()>& checkInterrupt)
{
    const auto name = format.getFormatName();
    HeaderCheck check (file, name.toRawUTF8(), checkInterrupt);

    if (dynamic_cast<const juce::WavAudioFormat*> (&format) != nullptr)
        return readWavHeader (check);

    if (dynamic_cast<const juce::AiffAudioFormat*> (&format) != nullptr)
        return readAiffHeader (check);

    if (dynamic_cast<const juce::FlacAudioFormat*> (&format) != nullptr)
        return readFlacHeader (check);

    // Reached only when none of the three casts match; unreadable always throws.
    check.unreadable ("no header check for this format");
}

juce::int64 decodeWholeFlacFile (const juce::File& file, const AudioFileHeader& header)
{
    return WholeFlacDecode (file, header).run();
}

} // namespace tolvane::render
