#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <mutex>
#include <random>

namespace brellis
{

/** The 16 raw bytes of an element identifier. */
using IDBytes = std::array<juce::uint8, 16>;

/** Draws random identifiers with the byte layout of a version-4 UUID.

    Thread-safe: reseeding and drawing hold the generator's mutex, so concurrent
    callers draw disjoint runs from the one engine.
*/
class UuidGenerator
{
public:
    /** Seeds the engine from the operating system's random device. */
    UuidGenerator();

    /** Draws four words from the operating system's random device and reseeds with them. */
    void resetSeedRandomly();

    /** Seeds the engine from the four words, in this order, through a seed sequence. */
    void resetSeed (unsigned a, unsigned b, unsigned c, unsigned d);

    /** The four words the engine was last seeded with. */
    std::array<unsigned, 4> getSeed() const;

    /** Sixteen random bytes; byte 6 is 0x40 to 0x4F and byte 8 is 0x80 to 0xBF. */
    IDBytes generateRaw();

private:
    mutable std::mutex mutex;
    std::mt19937 engine;
    std::array<unsigned, 4> seed {};

    JUCE_DECLARE_NON_COPYABLE (UuidGenerator)
};

/** The identifier of a list element: 16 bytes, all zero for the null id. */
class ID
{
public:
    /** The null id. */
    ID() noexcept = default;
    explicit ID (const IDBytes& rawBytes) noexcept : bytes (rawBytes) {}

    /** Parses hexadecimal digit pairs the way juce::Uuid does: other characters are
        skipped and missing bytes are zero. */
    static ID fromString (const juce::String& text);

    /** The id held in the node's "id" property; the null id when the property is
        absent or void (or the node is invalid). */
    static ID readFrom (const juce::ValueTree& node);

    /** 32 lowercase hexadecimal digits, byte 0 first. */
    juce::String toString() const;

    bool isNull() const noexcept;
    const IDBytes& getBytes() const noexcept { return bytes; }

    bool operator== (const ID& other) const noexcept { return bytes == other.bytes; }
    bool operator!= (const ID& other) const noexcept { return bytes != other.bytes; }

    /** The process-wide generator every new element id is drawn from. */
    static UuidGenerator sharedGenerator;

private:
    IDBytes bytes {};
};

} // namespace brellis
