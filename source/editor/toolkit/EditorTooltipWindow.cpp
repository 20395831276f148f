/*
 * Picks the tooltip text by walking from the component under the mouse up through its parents to
 * the first non-empty tip. No tip is shown while a mouse button is held or a modal view blocks the
 * component.
 */
#include "editor/toolkit/EditorTooltipWindow.h"

namespace brellis
{

juce::String EditorTooltipWindow::findTooltip (juce::Component& c)
{
    for (auto* component = &c; component != nullptr; component = component->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (component))
            if (auto tip = client->getTooltip(); tip.isNotEmpty())
                return tip;

    return {};
}

juce::String EditorTooltipWindow::getTipFor (juce::Component& c)
{
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() || c.isCurrentlyBlockedByAnotherModalComponent())
        return {};

    return findTooltip (c);
}

} // namespace brellis
