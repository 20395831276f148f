#include "editor/settings/LFESelect.h"

#include "bridge/ObservableState.h"

namespace brellis
{

LFESelect::LFESelect (std::shared_ptr<ObservableChannelList> mainBusToUse)
    : mainBus (std::move (mainBusToUse))
{
    setInterceptsMouseClicks (false, true);
    refresh();
}

juce::String LFESelect::labelFor (int channelIndex)
{
    return "ch " + juce::String (channelIndex + 1);
}

void LFESelect::refresh()
{
    const auto size = mainBus != nullptr ? juce::jmax (0, mainBus->size()) : 0;

    if (size != getNumToggles())
    {
        for (auto& toggle : toggles)
            removeChildComponent (toggle.get());

        toggles.clear();

        for (int i = 0; i < size; ++i)
        {
            auto toggle = std::make_unique<juce::ToggleButton> (labelFor (i));
            toggle->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            toggle->setWantsKeyboardFocus (false);
            toggle->onClick = [this, i, button = toggle.get()] { write (i, button->getToggleState()); };
            addAndMakeVisible (*toggle);
            toggles.push_back (std::move (toggle));
        }

        resized();
    }

    for (int i = 0; i < size; ++i)
    {
        const auto channel = (*mainBus)[i];
        auto& toggle = *toggles[(size_t) i];
        toggle.setToggleState (channel != nullptr && channel->isLFE(), juce::dontSendNotification);
        toggle.setEnabled (mainBus->canChangeIsLFE (i));
    }
}

void LFESelect::write (int index, bool isLFE)
{
    if (mainBus == nullptr)
        return;

    if (const auto channel = (*mainBus)[index])
        channel->setIsLFE (isLFE);

    refresh();
}

float LFESelect::toggleWidth (int index) const
{
    // As the standard toggle draws itself: the tick box, a gap and the text.
    const auto fontHeight = juce::jmin (15.0f, toggleHeight * 0.75f);
    const auto tickWidth = fontHeight * 1.1f;
    return std::ceil (juce::Font (fontHeight).getStringWidthFloat (labelFor (index)) + tickWidth + 14.0f);
}

std::vector<juce::Rectangle<float>> LFESelect::layoutToggles (float width) const
{
    std::vector<juce::Rectangle<float>> bounds;
    std::vector<float> widths;

    for (int i = 0; i < getNumToggles(); ++i)
        widths.push_back (toggleWidth (i));

    float y = 0.0f;

    for (size_t first = 0; first < widths.size();)
    {
        // As many as fit in the row (at least one).
        auto last = first + 1;
        auto rowWidth = widths[first];

        while (last < widths.size() && rowWidth + spacing + widths[last] <= width)
            rowWidth += spacing + widths[last++];

        auto x = (width - rowWidth) * 0.5f;

        for (auto i = first; i < last; ++i)
        {
            bounds.emplace_back (x, y, widths[i], toggleHeight);
            x += widths[i] + spacing;
        }

        y += toggleHeight + rowSpacing;
        first = last;
    }

    return bounds;
}

float LFESelect::heightForWidth (float width) const
{
    const auto bounds = layoutToggles (width);
    return bounds.empty() ? 0.0f : bounds.back().getBottom();
}

void LFESelect::resized()
{
    const auto bounds = layoutToggles ((float) getWidth());

    for (size_t i = 0; i < bounds.size(); ++i)
        toggles[i]->setBounds (bounds[i].toNearestInt());
}

} // namespace brellis
