/*
 * Holds the process-wide UUID generator and converts ids to and from text and tree properties.
 * Drawing and reseeding take the generator's mutex, and text conversion goes through juce::Uuid in
 * both directions.
 */
#include "model/ID.h"

#include "model/IDs.h"

namespace brellis
{

UuidGenerator ID::sharedGenerator;

UuidGenerator::UuidGenerator()
{
    resetSeedRandomly();
}

void UuidGenerator::resetSeedRandomly()
{
    std::random_device device ("/dev/urandom");
    const auto a = static_cast<unsigned> (device());
    const auto b = static_cast<unsigned> (device());
    const auto c = static_cast<unsigned> (device());
    const auto d = static_cast<unsigned> (device());
    resetSeed (a, b, c, d);
}

void UuidGenerator::resetSeed (unsigned a, unsigned b, unsigned c, unsigned d)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // The seed sequence spreads four words over the engine's whole state. The words are kept so
    // getSeed can report them, and reseeding with the same words repeats the same ids.
    std::seed_seq sequence { a, b, c, d };
    engine.seed (sequence);
    seed = { a, b, c, d };
}

std::array<unsigned, 4> UuidGenerator::getSeed() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return seed;
}

IDBytes UuidGenerator::generateRaw()
{
    const std::lock_guard<std::mutex> lock (mutex);
    IDBytes result {};

    for (size_t i = 0; i < result.size(); ++i)
    {
        // Bytes 6 and 8 get narrowed ranges, fixing the version nibble to 4 and the top variant
        // bits to 10 as in a version-4 UUID.
        auto low = 0x00, high = 0xff;

        if (i == 6)
        {
            low = 0x40;
            high = 0x4f;
        }
        else if (i == 8)
        {
            low = 0x80;
            high = 0xbf;
        }

        std::uniform_int_distribution<int> distribution (low, high);
        result[i] = static_cast<juce::uint8> (distribution (engine));
    }

    return result;
}

ID ID::fromString (const juce::String& text)
{
    const juce::Uuid uuid (text);
    IDBytes result {};
    std::copy (uuid.getRawData(), uuid.getRawData() + result.size(), result.begin());
    return ID (result);
}

ID ID::readFrom (const juce::ValueTree& node)
{
    const auto& value = node.getProperty (IDs::id);

    // Only a void property gives the null id directly; any other value is parsed as text.
    if (value.isVoid())
        return {};

    return fromString (value.toString());
}

juce::String ID::toString() const
{
    return juce::Uuid (bytes.data()).toString();
}

bool ID::isNull() const noexcept
{
    return *this == ID();
}

} // namespace brellis
