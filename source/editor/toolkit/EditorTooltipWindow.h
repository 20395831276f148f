#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** The editor's tooltip window. A view's tooltip covers everything inside it: the tip
    shown is that of the innermost view under the mouse that has one. */
class EditorTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMs = 600;

    explicit EditorTooltipWindow (juce::Component& parent) : juce::TooltipWindow (&parent, delayMs) {}

    juce::String getTipFor (juce::Component& c) override;

    /** The tip for a component: its own, or that of its nearest ancestor with one. */
    static juce::String findTooltip (juce::Component& c);
};

} // namespace brellis
