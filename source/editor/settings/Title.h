#pragma once

#include "editor/toolkit/TextView.h"

namespace brellis
{

/** A page title: the text in the second-level title font, bold, white, centred. */
class Title : public TextView
{
public:
    static constexpr float fontSize = 22.0f;

    explicit Title (const juce::String& text);

    static juce::Font font();

    /** The size the title needs. */
    juce::Point<float> idealSize() const;
};

} // namespace brellis
