#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** The editor's one look: the dark colour scheme built from the palette, mapped onto every
    JUCE colour the editor's widgets use (menus, tooltips, the text field, the corner
    resizer), and the fonts. Shared by every editor through juce::SharedResourcePointer. */
class TolvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TolvaneLookAndFeel();

    static constexpr float bodyFontSize = 14.0f;
    static constexpr float smallFontSize = 12.0f;
    static constexpr float tooltipFontSize = 13.0f;
    static constexpr float tooltipMaxWidth = 420.0f;
    static constexpr float tooltipPadding = 8.0f;
    static constexpr float tooltipCornerRadius = 5.0f;
    static constexpr float menuCornerRadius = 6.0f;

    static juce::Font bodyFont();
    static juce::Font boldBodyFont();
    static juce::Font smallFont();

    /** The dark colour scheme of the editor. */
    static ColourScheme makeColourScheme();

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

private:
    static juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour);
};

} // namespace brellis
