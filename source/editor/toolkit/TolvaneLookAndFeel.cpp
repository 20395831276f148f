/*
 * Builds the editor's dark look on top of LookAndFeel_V4. The base scheme comes from the palette,
 * and the constructor then overrides per-widget colour ids, which the draw overrides read back
 * through findColour. Tooltip sizing and drawing share one text layout routine, so the measured
 * box and the drawn text agree. Popup menus, text fields and the corner resizer get their own flat
 * drawing.
 */
#include "editor/toolkit/TolvaneLookAndFeel.h"

#include "editor/toolkit/Palette.h"

namespace brellis
{

namespace
{
    // Shared by the text field fill and its focus outline so the two rounded rectangles match.
    constexpr float textFieldCornerRadius = 4.0f;
    constexpr float resizerLineThickness = 1.0f;
    constexpr int resizerLines = 3;
} // namespace

juce::LookAndFeel_V4::ColourScheme TolvaneLookAndFeel::makeColourScheme()
{
    // The nine entries follow the order of LookAndFeel_V4's ColourScheme fields, as the trailing
    // comments name them; swapping two lines swaps those roles.
    return { Palette::background(),      // windowBackground
             Palette::panelBackground(), // widgetBackground
             Palette::panelBackground(), // menuBackground
             Palette::darkGray(),        // outline
             juce::Colours::white,       // defaultText
             Palette::darkGray(),        // defaultFill
             juce::Colours::white,       // highlightedText
             Palette::glowColor(),       // highlightedFill
             juce::Colours::white };     // menuText
}

TolvaneLookAndFeel::TolvaneLookAndFeel()
    : juce::LookAndFeel_V4 (makeColourScheme())
{
    // These are applied after the scheme passed to the base class, so they win for the ids listed
    // here; ids not listed keep what the base class set from the scheme.
    const std::pair<int, juce::Colour> widgetColours[] = {
        { juce::ResizableWindow::backgroundColourId, Palette::background() },
        { juce::TooltipWindow::backgroundColourId, Palette::panelBackground().brighter (0.15f) },
        { juce::TooltipWindow::textColourId, Palette::lightGray() },
        { juce::TooltipWindow::outlineColourId, Palette::darkGray() },
        { juce::PopupMenu::backgroundColourId, Palette::panelBackground() },
        { juce::PopupMenu::textColourId, juce::Colours::white },
        { juce::PopupMenu::highlightedBackgroundColourId, Palette::glowColor().withAlpha (0.35f) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colours::white },
        { juce::TextEditor::backgroundColourId, Palette::lightGray() },
        { juce::TextEditor::textColourId, juce::Colours::black },
        { juce::TextEditor::highlightColourId, Palette::glowColor().withAlpha (0.45f) },
        { juce::TextEditor::highlightedTextColourId, juce::Colours::black },
        { juce::TextEditor::outlineColourId, juce::Colours::transparentBlack },
        { juce::TextEditor::focusedOutlineColourId, Palette::glowColor() },
        { juce::CaretComponent::caretColourId, juce::Colours::black },
        { juce::ToggleButton::textColourId, juce::Colours::white },
        { juce::ToggleButton::tickColourId, juce::Colours::white },
        { juce::ToggleButton::tickDisabledColourId, Palette::systemGray() },
        { juce::TextButton::buttonColourId, Palette::panelBackground() },
        { juce::TextButton::textColourOffId, juce::Colours::white },
        { juce::Label::textColourId, Palette::lightGray() },
        { juce::ScrollBar::thumbColourId, Palette::darkGray() },
    };

    for (const auto& [id, colour] : widgetColours)
        setColour (id, colour);
}

juce::Font TolvaneLookAndFeel::bodyFont()     { return juce::Font (bodyFontSize); }
juce::Font TolvaneLookAndFeel::boldBodyFont() { return juce::Font (bodyFontSize, juce::Font::bold); }
juce::Font TolvaneLookAndFeel::smallFont()    { return juce::Font (smallFontSize); }

juce::TextLayout TolvaneLookAndFeel::layoutTooltip (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    // Wrapping at tooltipMaxWidth breaks a long tip into lines at most 420 pixels wide.
    s.append (text, juce::Font (tooltipFontSize), colour);

    juce::TextLayout layout;
    layout.createLayout (s, tooltipMaxWidth);
    return layout;
}

juce::Rectangle<int> TolvaneLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // Only the layout's size is used here, and the colour does not change it.
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    // Padding goes on both sides: a 200 by 30 layout gives a 216 by 46 box.
    const auto w = static_cast<int> (std::ceil (layout.getWidth() + 2.0f * tooltipPadding));
    const auto h = static_cast<int> (std::ceil (layout.getHeight() + 2.0f * tooltipPadding));
    constexpr int offsetRight = 18, offsetLeft = 8, offsetBelow = 18, offsetAbove = 6;

    // The tip goes to the side away from the nearer edge: with the parent centre at x 500 and the
    // mouse at x 700, x is 700 - (216 + 8) = 476, to the left; with the mouse at x 300, x is 318.
    // The same holds vertically, and constrainedWithin then pulls the box back inside the parent
    // area.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + offsetLeft) : screenPos.x + offsetRight,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + offsetAbove) : screenPos.y + offsetBelow,
                                 w, h)
        .constrainedWithin (parentArea);
}

void TolvaneLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, tooltipCornerRadius);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // Reducing by half a pixel keeps the 1-pixel outline inside the bounds rather than
    // half-clipped at the edge.
    g.drawRoundedRectangle (bounds.reduced (0.5f), tooltipCornerRadius, 1.0f);

    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds.reduced (tooltipPadding));
}

void TolvaneLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (Palette::darkGray());
    g.drawRect (bounds, 1.0f);
}

juce::Font TolvaneLookAndFeel::getPopupMenuFont()
{
    return bodyFont();
}

void TolvaneLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<int> (width, height).toFloat(), textFieldCornerRadius);
}

void TolvaneLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Nothing is drawn unless the editor is enabled, editable and has focus, either itself or in a
    // child.
    if (! editor.isEnabled() || ! editor.hasKeyboardFocus (true) || editor.isReadOnly())
        return;

    g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
    g.drawRoundedRectangle (juce::Rectangle<int> (width, height).toFloat().reduced (0.5f), textFieldCornerRadius, 1.0f);
}

void TolvaneLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    g.setColour ((isMouseOver || isMouseDragging) ? Palette::lightGray() : Palette::systemGray().withAlpha (0.6f));

    // Each line uses the fraction f = i / (resizerLines + 1). With three lines, f is 0.25, 0.5 and
    // 0.75, and each line runs from (w*f, h) on the bottom edge to (w, h*f) on the right edge.
    // This gives parallel diagonals that lie further from the corner as f shrinks.
    for (int i = 1; i <= resizerLines; ++i)
    {
        const auto f = static_cast<float> (i) / static_cast<float> (resizerLines + 1);
        g.drawLine (static_cast<float> (w) * f, static_cast<float> (h), static_cast<float> (w), static_cast<float> (h) * f,
                    resizerLineThickness);
    }
}

} // namespace brellis
