/*
 * Shows one toggle per channel of the shared list and lays them out in balanced, centred rows.
 * refresh rebuilds the buttons only when the channel count changes, then resyncs every tick and
 * enabled state from the list. A click goes through write, which sets the channel's flag and
 * refreshes at once. layoutToggles is the only layout routine: resized applies its rectangles and
 * heightForWidth reads its last bottom, so both agree at any width.
 */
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
    // A null list or a negative size both give zero toggles.
    const auto size = mainBus != nullptr ? juce::jmax (0, mainBus->size()) : 0;

    // Rebuilding only on a count change keeps the existing buttons across updates that change only
    // the flags.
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
            // The raw button pointer stays valid because the vector owns the toggle until the next
            // rebuild removes it.
            toggle->onClick = [this, i, button = toggle.get()] { write (i, button->getToggleState()); };
            addAndMakeVisible (*toggle);
            toggles.push_back (std::move (toggle));
        }

        // New toggles need bounds now, because JUCE calls resized by itself only when this
        // component's size changes.
        resized();
    }

    for (int i = 0; i < size; ++i)
    {
        const auto channel = (*mainBus)[i];
        auto& toggle = *toggles[(size_t) i];
        // A missing channel shows as non-LFE; dontSendNotification keeps the sync from being
        // reported as a click.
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
    // Example: at toggleHeight 22 the font is min(15, 16.5) = 15 and the tick 16.5, so a label
    // measuring 25 px gives ceil(25 + 16.5 + 14) = 56.
    return std::ceil (juce::Font (fontHeight).getStringWidthFloat (labelFor (index)) + tickWidth + 14.0f);
}

std::vector<juce::Rectangle<float>> LFESelect::layoutToggles (float width) const
{
    std::vector<float> widths;

    for (int i = 0; i < getNumToggles(); ++i)
        widths.push_back (toggleWidth (i));

    // Rows of at most perRow toggles, each as wide as its toggles and their spacing.
    auto rowsOf = [&widths] (size_t perRow)
    {
        std::vector<std::pair<size_t, size_t>> rows; // first, end

        for (size_t first = 0; first < widths.size(); first += perRow)
            rows.emplace_back (first, juce::jmin (widths.size(), first + perRow));

        return rows;
    };

    auto rowWidth = [this, &widths] (std::pair<size_t, size_t> row)
    {
        auto w = 0.0f;
        for (auto i = row.first; i < row.second; ++i)
            w += widths[i] + (i > row.first ? spacing : 0.0f);
        return w;
    };

    auto fits = [&] (size_t perRow)
    {
        for (const auto& row : rowsOf (perRow))
            if (rowWidth (row) > width)
                return false;
        return true;
    };

    // As few rows as fit the width, with the toggles shared evenly between them (a 7.1 bus
    // that does not fit one row shows two rows of four, not six and two).
    auto perRow = juce::jmax<size_t> (1, widths.size());

    for (size_t numRows = 1; numRows <= widths.size(); ++numRows)
    {
        // Ceiling division: 8 toggles over 2 rows gives (8 + 1) / 2 = 4 per row, and 5 over 2 rows
        // gives 3 then 2.
        perRow = (widths.size() + numRows - 1) / numRows;

        // If no count fits, the loop ends with one toggle per row.
        if (fits (perRow))
            break;
    }

    std::vector<juce::Rectangle<float>> bounds;
    auto y = 0.0f;

    // With no toggles perRow is 1 and rowsOf yields no rows, so the result is empty.
    for (const auto& row : rowsOf (juce::jmax<size_t> (1, perRow)))
    {
        // Each row is centred on its own; a row wider than the width starts at a negative x.
        auto x = (width - rowWidth (row)) * 0.5f;

        for (auto i = row.first; i < row.second; ++i)
        {
            bounds.emplace_back (x, y, widths[i], toggleHeight);
            x += widths[i] + spacing;
        }

        // y also advances past the last row, but heightForWidth reads the last rectangle's bottom,
        // so the trailing rowSpacing is not counted.
        y += toggleHeight + rowSpacing;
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

    // layoutToggles returns one rectangle per toggle, in the same order.
    for (size_t i = 0; i < bounds.size(); ++i)
        toggles[i]->setBounds (bounds[i].toNearestInt());
}

} // namespace brellis
