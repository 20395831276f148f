/*
 * Lays out the shared frame of a parameter panel. The owner hands in its background, value and
 * content views with setViews(). Each setter stores its value and refreshes the tooltip or calls
 * resized() when the geometry may change. resized() derives everything from inner() and
 * headerRow(): first the value view's bounds, then the unit at the trailing end, then the name,
 * capped so it stops where the value starts.
 */
#include "editor/controls/ParameterPanelLayout.h"

#include "editor/toolkit/Layout.h"
#include "editor/toolkit/Palette.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"

namespace brellis
{

ParameterPanelLayout::ParameterPanelLayout()
    : nameView ({}, TolvaneLookAndFeel::bodyFont(), Palette::lightGray()),
      unitView ({}, TolvaneLookAndFeel::bodyFont(), Palette::lightGray())
{
    // The layout itself takes no clicks, but its children do, so presses reach the background,
    // value and content views.
    setInterceptsMouseClicks (false, true);
}

void ParameterPanelLayout::setName (const juce::String& newName)
{
    name = newName;
    nameView.setText (name);
    // The tooltip is built from the name, so it has to be rebuilt whenever the name changes.
    nameView.setTooltip (helpText());
}

void ParameterPanelLayout::setDescription (std::optional<juce::String> newDescription)
{
    description = std::move (newDescription);
    nameView.setTooltip (helpText());
}

void ParameterPanelLayout::setPanelWidth (std::optional<float> newWidth)
{
    width = newWidth;
    // The width sets the size of the centred inner panel, so every child has to be placed again.
    resized();
}

void ParameterPanelLayout::setUnit (std::optional<juce::String> newUnit)
{
    // The text and visibility are set every time, but a relayout happens only when the unit
    // actually changes, because only then do the value view's bounds move.
    const auto changed = newUnit != unit;
    unit = std::move (newUnit);
    unitView.setText (unit.value_or (juce::String()));
    unitView.setVisible (unit.has_value());

    if (changed)
        resized();
}

void ParameterPanelLayout::setViews (juce::Component* backgroundToUse, juce::Component* valueToUse,
                                     std::function<juce::Point<float>()> preferredValueSize, juce::Component* contentToUse)
{
    background = backgroundToUse;
    value = valueToUse;
    content = contentToUse;
    valueSize = std::move (preferredValueSize);

    // Clearing first means a second call does not leave the previous views attached.
    removeAllChildren();

    // Children are added in this order, so later ones sit on top: the background is at the bottom
    // and the content on top. Null entries are skipped.
    for (auto* child : { background, static_cast<juce::Component*> (&nameView), value,
                         static_cast<juce::Component*> (&unitView), content })
        if (child != nullptr)
            addAndMakeVisible (child);

    // addAndMakeVisible has just shown the unit view, so it is hidden again when there is no unit.
    unitView.setVisible (unit.has_value());
    resized();
}

juce::String ParameterPanelLayout::helpText (const juce::String& name, const std::optional<juce::String>& description)
{
    return description.has_value() ? name + "\n\n" + *description : name;
}

juce::Point<float> ParameterPanelLayout::preferredSize (std::optional<float> width)
{
    // With no width given, the size is 400 + 2 × 15 = 430 by 58 + 2 × 10 = 78.
    return { width.value_or (defaultWidth) + 2.0f * horizontalInset, height + 2.0f * verticalPadding };
}

juce::Point<float> ParameterPanelLayout::preferredSize() const
{
    return preferredSize (width);
}

juce::Rectangle<float> ParameterPanelLayout::inner() const
{
    // The panel keeps its size and is centred in whatever this view is given.
    return placedWithin (getLocalBounds().toFloat(), panelWidth(), height);
}

juce::Rectangle<float> ParameterPanelLayout::headerRow() const
{
    // A taller value view (a button, the text field) is centred on the row and reaches
    // into the padding, so the name and the content never move with it.
    return inner().withHeight (headerHeight);
}

juce::Rectangle<float> ParameterPanelLayout::valueBounds() const
{
    const auto row = headerRow();
    const auto size = valueSize != nullptr ? valueSize() : juce::Point<float>();
    // The unit's width is rounded up, as in resized(), so the value view ends exactly
    // valueUnitSpacing before the unit. For example, a row ending at 415 with a unit 20 wide puts
    // the value's right edge at 393.
    const auto unitWidth = unit.has_value() ? std::ceil (unitView.getIdealWidth()) : 0.0f;
    const auto right = row.getRight() - (unit.has_value() ? unitWidth + valueUnitSpacing : 0.0f);
    return { right - size.x, row.getCentreY() - size.y * 0.5f, size.x, size.y };
}

void ParameterPanelLayout::resized()
{
    const auto row = headerRow();
    const auto valueArea = valueBounds();

    if (background != nullptr)
        background->setBounds (getLocalBounds());

    // A placeValue handler lets the owner position the value view within the computed area itself;
    // otherwise the view is simply given the rounded area.
    if (placeValue != nullptr)
        placeValue (valueArea);
    else if (value != nullptr)
        value->setBounds (valueArea.toNearestInt());

    if (unit.has_value())
    {
        const auto unitWidth = std::ceil (unitView.getIdealWidth());
        unitView.setBounds (juce::Rectangle<float> (row.getRight() - unitWidth, row.getY(), unitWidth, row.getHeight()).toNearestInt());
    }

    // The name is capped at the space up to the value view so a long name never runs under it.
    // jmax guards against a negative width when the value view reaches past the row's start.
    const auto nameWidth = juce::jmin (std::ceil (nameView.getIdealWidth()), valueArea.getX() - row.getX());
    nameView.setBounds (juce::Rectangle<float> (row.getX(), row.getY(), juce::jmax (0.0f, nameWidth), row.getHeight()).toNearestInt());

    // The content runs from the header's bottom to the panel's bottom, and is widened by
    // horizontalInset on both sides into the padding.
    if (content != nullptr)
        content->setBounds (inner().withTop (row.getBottom()).expanded (horizontalInset, 0.0f).toNearestInt());
}

} // namespace brellis
