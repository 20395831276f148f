/*
 * Reads the AUTHORS text line by line into notices and developer names, keeping their order. The
 * product's credits are parsed once, from the text built into the program, and then shared.
 */
#include "editor/about/Credits.h"

#include "AuthorsText.h"

namespace brellis
{

Credits Credits::parse (const juce::String& authorsText)
{
    Credits credits;

    for (const auto& rawLine : juce::StringArray::fromLines (authorsText))
    {
        const auto line = rawLine.trim();

        // A trimmed line counts only if it starts with the key exactly, case included, and has
        // non-empty text after it. For example, "Notice:   " yields nothing and that line is
        // dropped.
        auto entry = [&line] (const char* key) -> std::optional<juce::String>
        {
            if (! line.startsWith (key))
                return std::nullopt;

            const auto value = line.substring ((int) std::strlen (key)).trim();
            return value.isNotEmpty() ? std::optional<juce::String> (value) : std::nullopt;
        };

        if (const auto notice = entry ("Notice:"))
            credits.notices.add (*notice);
        else if (const auto developer = entry ("Developer:"))
            credits.developers.add (*developer);
    }

    return credits;
}

const Credits& Credits::product()
{
    // A function-local static, so parsing happens on first use and only once.
    static const Credits credits = parse (juce::String::fromUTF8 (generated::authorsText));
    return credits;
}

} // namespace brellis
