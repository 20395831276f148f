/*
 * Parses a value tree from the framework's binary form, bounding every read by the buffer size,
 * nesting by maxDepth and counts by the data left. Reads past the end yield zeros, as the
 * framework's stream does. Data the framework could never have written sets malformed, which
 * read() turns into an invalid tree. readTree reads the type, then the properties through readVar,
 * then the children recursively, and readCompressedInt supplies every count and length.
 */
#include "model/ValueTreeBlobReader.h"

namespace brellis
{

namespace
{
    // Type markers of the framework's binary var form.
    enum VarMarker
    {
        markerInt = 1,
        markerBoolTrue = 2,
        markerBoolFalse = 3,
        markerDouble = 4,
        markerString = 5,
        markerInt64 = 6,
        markerArray = 7,
        markerBinary = 8,
        markerUndefined = 9
    };
} // namespace

ValueTreeBlobReader::ValueTreeBlobReader (const void* data, size_t numBytes) noexcept
    : bytes (static_cast<const juce::uint8*> (data)), size (data != nullptr ? numBytes : 0)
{
}

juce::ValueTree ValueTreeBlobReader::read (const void* data, size_t numBytes)
{
    ValueTreeBlobReader reader (data, numBytes);
    auto tree = reader.readTree (0);
    // A malformed flag set at any depth discards the whole tree rather than returning part of it.
    return reader.malformed ? juce::ValueTree() : tree;
}

int ValueTreeBlobReader::readByte() noexcept
{
    // Past the end the framework's stream reads zeros; so does this.
    return position < size ? bytes[position++] : 0;
}

bool ValueTreeBlobReader::readCompressedInt (int& result)
{
    result = 0;
    const auto sizeByte = readByte();

    // A size byte of 0 is the value 0, with no further bytes.
    if (sizeByte == 0)
        return true;

    // The low seven bits count the little-endian bytes that follow, and the top bit is the sign:
    // 0x02 0x2C 0x01 gives 300, and 0x81 0x05 gives -5.
    const auto numBytes = static_cast<size_t> (sizeByte & 0x7f);

    if (numBytes > 4)
    {
        malformed = true;
        return false;
    }

    // With too few bytes left, the reader jumps to the end and the value stays 0, matching a
    // stream that reads zeros.
    if (remaining() < numBytes)
    {
        position = size;
        return true; // ends early: reads as 0
    }

    juce::uint32 value = 0;

    for (size_t i = 0; i < numBytes; ++i)
        value |= static_cast<juce::uint32> (bytes[position + i]) << (8 * i);

    position += numBytes;

    // Only sizes the framework writes (a 31-bit magnitude and a sign bit) are numbers.
    if (value > static_cast<juce::uint32> (std::numeric_limits<int>::max()))
    {
        malformed = true;
        return false;
    }

    result = (sizeByte & 0x80) != 0 ? -static_cast<int> (value) : static_cast<int> (value);
    return true;
}

juce::String ValueTreeBlobReader::readString()
{
    const auto* start = bytes + position;
    const auto* terminator = static_cast<const juce::uint8*> (std::memchr (start, 0, remaining()));
    const auto length = terminator != nullptr ? static_cast<size_t> (terminator - start) : remaining();
    // Moves past the terminator, or to the end when there is none.
    position = juce::jmin (size, position + length + 1);
    return textFrom (start, length);
}

juce::String ValueTreeBlobReader::textFrom (const juce::uint8* start, size_t length)
{
    if (length == 0)
        return {};

    const auto* text = reinterpret_cast<const char*> (start);

    // Text that is not UTF-8 was never written by the framework.
    if (! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (length)))
    {
        malformed = true;
        return {};
    }

    return juce::String::fromUTF8 (text, static_cast<int> (length));
}

juce::var ValueTreeBlobReader::readVar (int depth)
{
    int numBytes = 0;

    // The length counts the marker byte too, so the payload is numBytes - 1, and a length of 0 or
    // less means no value.
    if (! readCompressedInt (numBytes) || numBytes <= 0)
        return {};

    const auto marker = readByte();
    const auto payload = static_cast<size_t> (numBytes - 1);

    // Copies what is there and reports whether all count bytes were present, so a truncated number
    // reads as 0.
    const auto readRaw = [this] (void* destination, size_t count)
    {
        const auto available = juce::jmin (count, remaining());
        std::memcpy (destination, bytes + position, available);
        position += available;
        return available == count;
    };

    switch (marker)
    {
        case markerInt:
        {
            juce::uint8 raw[4] {};
            // Fixed-size markers read their own width and ignore the stated payload length.
            return readRaw (raw, sizeof (raw)) ? juce::var (static_cast<int> (juce::ByteOrder::littleEndianInt (raw))) : juce::var (0);
        }

        case markerInt64:
        {
            juce::uint8 raw[8] {};
            return readRaw (raw, sizeof (raw)) ? juce::var (static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (raw))) : juce::var ((juce::int64) 0);
        }

        case markerBoolTrue: return juce::var (true);
        case markerBoolFalse: return juce::var (false);

        case markerDouble:
        {
            juce::uint8 raw[8] {};

            if (! readRaw (raw, sizeof (raw)))
                return juce::var (0.0);

            const auto bits = juce::ByteOrder::littleEndianInt64 (raw);
            double value;
            // The eight bytes are the double's bit pattern, copied with memcpy so the bits stay
            // exact.
            std::memcpy (&value, &bits, sizeof (value));
            return juce::var (value);
        }

        case markerString:
        {
            // The stored text ends with its terminator; what follows a terminator is ignored.
            const auto available = juce::jmin (payload, remaining());
            const auto* start = bytes + position;
            position += available;
            const auto* terminator = static_cast<const juce::uint8*> (std::memchr (start, 0, available));
            return juce::var (textFrom (start, terminator != nullptr ? static_cast<size_t> (terminator - start) : available));
        }

        case markerBinary:
        {
            const auto available = juce::jmin (payload, remaining());
            juce::MemoryBlock block (bytes + position, available);
            position += available;
            return juce::var (std::move (block));
        }

        case markerArray:
        {
            // Arrays count depth from the property value they sit in, separately from the tree
            // depth.
            if (depth >= maxDepth)
            {
                malformed = true;
                return {};
            }

            int count = 0;

            if (! readCompressedInt (count))
                return {};

            juce::Array<juce::var> elements;

            // Every element takes at least one byte, so the data bounds the loop.
            for (int i = 0; i < count && remaining() > 0 && ! malformed; ++i)
                elements.add (readVar (depth + 1));

            return juce::var (std::move (elements));
        }

        case markerUndefined:
        default:
            // Unknown and undefined markers consume their payload so the next property lines up.
            position = juce::jmin (size, position + payload);
            return {};
    }
}

juce::ValueTree ValueTreeBlobReader::readTree (int depth)
{
    if (depth > maxDepth)
    {
        malformed = true;
        return {};
    }

    const auto type = readString();

    // An empty type ends the tree; read as a child, it stops the parent's child loop without
    // marking malformed.
    if (type.isEmpty())
        return {};

    juce::ValueTree tree { juce::Identifier (type) };

    int numProperties = 0;

    // A negative property count returns the tree as it stands and reads no children.
    if (! readCompressedInt (numProperties) || numProperties < 0)
        return tree;

    for (int i = 0; i < numProperties && remaining() > 0; ++i)
    {
        const auto name = readString();

        // The framework skips a nameless property without reading a value for it.
        if (name.isNotEmpty())
            tree.setProperty (juce::Identifier (name), readVar (0), nullptr);

        if (malformed)
            return {};
    }

    int numChildren = 0;

    if (! readCompressedInt (numChildren))
        return {};

    // No storage is reserved for the count: a child takes at least two bytes, so the
    // data itself bounds the loop.
    for (int i = 0; i < numChildren; ++i)
    {
        auto child = readTree (depth + 1);

        if (malformed)
            return {};

        // An invalid child ends the children early and keeps those already appended.
        if (! child.isValid())
            break;

        tree.appendChild (child, nullptr);
    }

    return tree;
}

} // namespace brellis
