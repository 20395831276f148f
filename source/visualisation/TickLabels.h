#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace brellis
{

/** The frequency labels above the plot, each centred at its frequency's relative x
    across the width (so the end labels stick out by half their width). */
class XTickLabels : public juce::Component
{
public:
    static constexpr float defaultHeight = 12.0f;

    explicit XTickLabels (float height = defaultHeight, std::vector<float> freqs = defaultFreqs());

    static std::vector<float> defaultFreqs();

    float getLabelHeight() const noexcept { return height; }

    /** The plot spans the component less these insets; labels that would stick out of
        the component are moved inside it. */
    void setPlotInsets (float left, float right);

    /** The frame of a label, in this component's coordinates. */
    juce::Rectangle<float> labelFrame (float frequency) const;

    /** Where a label's centre lies across a given width. */
    static float labelCentreX (float frequency, float width);

    void paint (juce::Graphics&) override;

private:
    float height;
    std::vector<float> freqs;
    float leftInset = 0.0f, rightInset = 0.0f;
};

/** The level labels beside a plot, each centred at its level's relative y over the
    component's height, in a frame as wide as the component. */
class YTickLabels : public juce::Component
{
public:
    static constexpr float defaultFontSize = 12.0f;
    static constexpr float defaultWidth = 28.0f;

    using DecibelToRelativePos = std::function<float (float)>;

    YTickLabels (float fontSize = defaultFontSize, float width = defaultWidth,
                 std::vector<float> decibels = {}, DecibelToRelativePos decibelToRelativePos = nullptr,
                 juce::Justification textAlignment = juce::Justification::centredLeft);

    float getLabelWidth() const noexcept { return width; }

    /** The plot spans the component's height less these insets; labels that would stick
        out of the component are moved inside it. */
    void setPlotInsets (float top, float bottom);

    /** The frame of a label, in this component's coordinates. */
    juce::Rectangle<float> labelFrame (float decibels) const;

    void paint (juce::Graphics&) override;

private:
    float fontSize, width;
    std::vector<float> decibels;
    DecibelToRelativePos decibelToRelativePos;
    juce::Justification textAlignment;
    float topInset = 0.0f, bottomInset = 0.0f;
};

} // namespace brellis
