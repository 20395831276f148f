#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brellis
{

/** A modal card: the backdrop over the whole area (it takes the clicks, so nothing under
    it reacts) and, centred on it, a rounded rectangle in the background colour of at
    most maxWidth × maxHeight holding the content. */
class RoundedCard : public juce::Component
{
public:
    static constexpr float cornerRadius = 10.0f;

    RoundedCard (float maxWidth, float maxHeight, std::unique_ptr<juce::Component> content);

    juce::Rectangle<float> cardBounds() const;
    juce::Component& getContent() noexcept { return *content; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    float maxWidth, maxHeight;
    std::unique_ptr<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedCard)
};

} // namespace brellis
