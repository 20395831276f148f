#include "editor/main/CorrelationStrip.h"

#include "editor/toolkit/Palette.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"

#include <cmath>

namespace brellis
{

CorrelationStrip::CorrelationStrip (WidthAnalyzer& analyzer)
{
    setTooltip (tooltipText);
    setInterceptsMouseClicks (true, false);

    show (analyzer.readings());
    frameClock->addListener (*this);
    subscription = analyzer.readingsPublisher().subscribe ([this] (const WidthReadings& readings) { show (readings); });
}

CorrelationStrip::~CorrelationStrip()
{
    frameClock->removeListener (*this);
    subscription.cancel();
}

void CorrelationStrip::frameClockTicked()
{
    inputMarker.step();
    outputMarker.step();

    // A reading's text is made only when the reading shown changed.
    const auto texts = [this] (PaintedText& painted, std::optional<float> now, const char* name, bool atLeft)
    {
        if (painted.isValid && painted.reading == now)
            return;

        const auto text = readingText (name, now);
        repaint (textBox (painted.text, text, atLeft));
        painted = { true, now, text, textBox (text, text, atLeft) };
    };
    texts (paintedInputText, shown.input, "In", true);
    texts (paintedOutputText, shown.output, "Out", false);

    // A marker repaints where it was and where it is, once it reaches another pixel.
    const auto markers = [this] (juce::Rectangle<int>& painted, juce::Rectangle<int> now)
    {
        if (now != painted)
        {
            repaint (painted);
            repaint (now);
            painted = now;
        }
    };
    markers (paintedInputMarker, markerBox (inputMarkerCentre()));
    markers (paintedOutputMarker, markerBox (outputMarkerCentre()));
}

juce::Colour CorrelationStrip::inputColour() { return Palette::orangeLight(); }
juce::Colour CorrelationStrip::outputColour() { return Palette::primaryLight(); }

std::optional<float> CorrelationStrip::quantise (std::optional<float> reading)
{
    if (! reading.has_value() || std::isnan (*reading))
        return std::nullopt;

    const auto hundredths = std::round (juce::jlimit (-1.0f, 1.0f, *reading) * 100.0f);
    return hundredths == 0.0f ? 0.0f : hundredths / 100.0f; // no "-0.00"
}

juce::String CorrelationStrip::readingText (const juce::String& name, std::optional<float> reading)
{
    const auto value = quantise (reading);

    if (! value.has_value())
        return name + " --";

    const auto sign = *value > 0.0f ? "+" : (*value < 0.0f ? "-" : "");
    return name + " " + sign + juce::String (std::abs (*value), 2);
}

void CorrelationStrip::show (const WidthReadings& readings)
{
    const WidthReadings next { quantise (readings.input), quantise (readings.output) };

    if (next == shown)
        return;

    // The texts and markers take a new reading at most showsPerSecond times a second (a
    // reading that comes or goes at once); the readings arrive with every tap read.
    const auto now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    const auto presence = shown.input.has_value() == next.input.has_value() && shown.output.has_value() == next.output.has_value();

    if (presence && now - lastShownTime < 1.0 / showsPerSecond)
        return;

    lastShownTime = now;

    const auto glide = [] (EasedValue& marker, std::optional<float> from, std::optional<float> to)
    {
        if (! to.has_value())
            return;

        if (from.has_value())
            marker.setTarget (*to);
        else
            marker.jumpTo (*to); // a marker that appears does not fly in
    };

    glide (inputMarker, shown.input, next.input);
    glide (outputMarker, shown.output, next.output);
    shown = next;

    // The texts and markers repaint on the next frame, with the live views.
}

juce::Rectangle<float> CorrelationStrip::textRow() const
{
    return getLocalBounds().toFloat().reduced (horizontalInset, verticalPadding).removeFromTop (textHeight);
}

juce::Rectangle<int> CorrelationStrip::markerBox (std::optional<juce::Point<float>> centre) const
{
    if (! centre.has_value())
        return {};

    // The triangle with a pixel around it for its edges' antialiasing.
    return juce::Rectangle<float> (markerSize + 2.0f, markerSize + 2.0f).withCentre (*centre).getSmallestIntegerContainer();
}

juce::Rectangle<int> CorrelationStrip::textBox (const juce::String& before, const juce::String& after, bool atLeft) const
{
    const auto font = TolvaneLookAndFeel::bodyFont();
    const auto width = juce::jmax (font.getStringWidthFloat (before), font.getStringWidthFloat (after)) + 2.0f;
    const auto row = textRow();
    return (atLeft ? row.withWidth (width) : row.withLeft (row.getRight() - width)).getSmallestIntegerContainer();
}

juce::Rectangle<float> CorrelationStrip::barBounds() const
{
    auto area = getLocalBounds().toFloat().reduced (horizontalInset, verticalPadding);
    area.removeFromTop (textHeight);
    const auto centreY = area.getCentreY();
    area.removeFromLeft (endLabelWidth);
    area.removeFromRight (endLabelWidth);
    return { area.getX(), centreY - barThickness * 0.5f, area.getWidth(), barThickness };
}

float CorrelationStrip::xFor (float correlation) const
{
    const auto bar = barBounds();
    return bar.getX() + (juce::jlimit (-1.0f, 1.0f, correlation) + 1.0f) * 0.5f * bar.getWidth();
}

std::optional<juce::Point<float>> CorrelationStrip::inputMarkerCentre() const
{
    if (! shown.input.has_value())
        return std::nullopt;

    return juce::Point<float> { xFor (inputMarker.get()), barBounds().getY() - 1.0f - markerSize * 0.5f };
}

std::optional<juce::Point<float>> CorrelationStrip::outputMarkerCentre() const
{
    if (! shown.output.has_value())
        return std::nullopt;

    return juce::Point<float> { xFor (outputMarker.get()), barBounds().getBottom() + 1.0f + markerSize * 0.5f };
}

void CorrelationStrip::paint (juce::Graphics& g)
{
    // Most repaints are a marker's box or one reading: lay out only the texts they reach.
    const auto reaches = [&g] (juce::Rectangle<float> area) { return g.clipRegionIntersects (area.getSmallestIntegerContainer()); };

    // The readings, where a panel has its name and value: each drawn where the repaint
    // reaches its own box (the input's marker passes just under the row).
    const auto row = textRow();

    if (reaches (row))
    {
        const auto reading = [&] (const PaintedText& painted, std::optional<float> value, const char* name, bool atLeft, juce::Colour colour)
        {
            // The text made when the reading last changed, unless a paint comes first.
            const auto current = painted.isValid && painted.reading == value;
            const auto text = current ? painted.text : readingText (name, value);

            if (! g.clipRegionIntersects (current ? painted.box : textBox (text, text, atLeft)))
                return;

            g.setColour (colour);
            g.drawText (text, row, atLeft ? juce::Justification::centredLeft : juce::Justification::centredRight, false);
        };

        g.setFont (TolvaneLookAndFeel::bodyFont());
        reading (paintedInputText, shown.input, "In", true, inputColour());
        reading (paintedOutputText, shown.output, "Out", false, outputColour());
    }

    // The scale: -1 ... 0 ... +1.
    const auto bar = barBounds();
    g.setColour (Palette::darkGray());
    g.fillRoundedRectangle (bar, barThickness * 0.5f);

    g.setColour (Palette::systemGray());
    for (const auto r : { -1.0f, 0.0f, 1.0f })
        g.fillRect (juce::Rectangle<float> (1.0f, tickHeight).withCentre ({ xFor (r), bar.getCentreY() }));

    const auto labelWidth = endLabelWidth - endLabelGap;
    const juce::Rectangle<float> leftLabel (bar.getX() - endLabelWidth, bar.getCentreY() - textHeight * 0.5f, labelWidth, textHeight);
    const juce::Rectangle<float> rightLabel (bar.getRight() + endLabelGap, bar.getCentreY() - textHeight * 0.5f, labelWidth, textHeight);
    g.setFont (TolvaneLookAndFeel::smallFont());

    if (reaches (leftLabel))
        g.drawText ("-1", leftLabel, juce::Justification::centredRight, false);

    if (reaches (rightLabel))
        g.drawText ("+1", rightLabel, juce::Justification::centredLeft, false);

    // The markers: the input's points down at the scale from above, the output's up from below.
    const auto marker = [&g] (juce::Point<float> centre, bool pointsDown, juce::Colour colour)
    {
        const auto half = markerSize * 0.5f;
        juce::Path triangle;

        if (pointsDown)
            triangle.addTriangle (centre.x - half, centre.y - half, centre.x + half, centre.y - half, centre.x, centre.y + half);
        else
            triangle.addTriangle (centre.x - half, centre.y + half, centre.x + half, centre.y + half, centre.x, centre.y - half);

        g.setColour (colour);
        g.fillPath (triangle);
    };

    if (const auto centre = inputMarkerCentre())
        marker (*centre, true, inputColour());

    if (const auto centre = outputMarkerCentre())
        marker (*centre, false, outputColour());
}

} // namespace brellis
