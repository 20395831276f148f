#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** A transparent area over the whole editor that can take the keyboard focus but lets
    every click through, so that a host that activates plug-in windows through a focused
    view can activate this one. */
class ProToolsWindowActivationArea : public juce::Component
{
public:
    ProToolsWindowActivationArea();

private:
    void resized() override { repaint(); }
};

} // namespace brellis
