/*
 * Draws a fixed-size image comparing the mid and side spectra of a file before and after the
 * render. drawWidthPlot paints the heading, the legend and the grid first. It then clips to the
 * plot area and draws the tinted crossover band, the shaded difference between the two side
 * curves, the four level curves and, when both readings are silent, a notice. All placement goes
 * through WidthPlotLayout: plotArea is derived from the image size and the margins, xForFrequency
 * uses the shared logarithmic frequency mapping, and yForDecibels maps maxDb to the top and minDb
 * to the bottom. Each curve comes from levelPath, which asks a WidthMeter for its power in a
 * sixth-octave band around every pixel column.
 */
#include "WidthPlot.h"

#include "Analyze.h"
#include "Progress.h"

#include "editor/toolkit/Palette.h"
#include "visualisation/FrequencyScales.h"
#include "visualisation/SpectrumGrid.h"

#include <cmath>

namespace tolvane::render
{

namespace
{

using brellis::Palette;

// With the 1200 by 600 image these margins give a plot area 1098 wide and 442 tall. The tall top
// margin leaves room for the title, two text lines and the legend.
constexpr float leftMargin = 70.0f, rightMargin = 32.0f, topMargin = 112.0f, bottomMargin = 46.0f;
constexpr float titleTop = 18.0f, titleHeight = 28.0f, lineHeight = 20.0f;
constexpr float titleFontSize = 24.0f, textFontSize = 15.0f, tickFontSize = 14.0f;
constexpr float beforeLineWidth = 1.6f, afterLineWidth = 2.4f, crossoverLineWidth = 2.0f;
constexpr float dbStep = 20.0f;
constexpr float beforeAlpha = 0.6f, removedSideAlpha = 0.14f, lowBandTintAlpha = 0.035f;
constexpr float smoothingOctaves = 1.0f / 6.0f;
constexpr float legendWidth = 124.0f, legendSwatch = 30.0f;

juce::Colour plotBackground() { return Palette::background().darker (0.6f); }
juce::Colour gridColour()     { return Palette::systemGray().withAlpha (0.22f); }
juce::Colour decadeColour()   { return Palette::systemGray().withAlpha (0.45f); }
juce::Colour labelColour()    { return Palette::systemGray(); }
juce::Colour textColour()     { return Palette::lightGray(); }
juce::Colour midColour()      { return Palette::primaryLight(); }
juce::Colour sideColour()     { return Palette::orangeLight(); }
juce::Colour crossoverColour() { return Palette::yellow(); }

juce::Font font (float size, bool bold = false)
{
    return juce::Font (size, bold ? juce::Font::bold : juce::Font::plain);
}

/** The level of one of the spectra per sixth of an octave around each pixel column. */
juce::Path levelPath (const WidthMeter& meter, bool side)
{
    const auto area = WidthPlotLayout::plotArea();
    const auto halfBand = std::pow (2.0, smoothingOctaves / 2.0);
    // The floor sits afterLineWidth below the plot bottom, so a solid stroke along it (1.2 px
    // either side of the line) falls wholly outside the clip and stays hidden.
    const auto floorY = area.getBottom() + afterLineWidth;
    constexpr double minHz = brellis::FreqsToRelativePosition::minFreq, maxHz = brellis::FreqsToRelativePosition::maxFreq;
    juce::Path path;

    // One point per pixel column, with both edges included, so each curve has the same columns as
    // every other; areaBetween relies on this.
    for (auto x = area.getX(); x <= area.getRight(); x += 1.0f)
    {
        const auto relativeX = static_cast<double> ((x - area.getX()) / area.getWidth());
        // The columns are spaced logarithmically: at relativeX 0.5 the frequency is the geometric
        // mean of minHz and maxHz.
        const auto hz = minHz * std::pow (maxHz / minHz, relativeX);
        const auto power = side ? meter.sidePower (hz / halfBand, hz * halfBand) : meter.midPower (hz / halfBand, hz * halfBand);
        // Power is converted to dB with 10·log10. jmin keeps levels below minDb on the floor,
        // because a larger y is lower on screen. Zero or negative power skips the log entirely.
        // Levels above maxDb land above the plot top and are clipped.
        const auto y = power > 0.0 ? juce::jmin (floorY, WidthPlotLayout::yForDecibels (static_cast<float> (10.0 * std::log10 (power))))
                                   : floorY;

        // Only the first column starts the sub-path; the loop variable equals area.getX() exactly
        // on that pass.
        if (x == area.getX())
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    return path;
}

/** The area between two curves drawn over the same columns. */
juce::Path areaBetween (const juce::Path& upper, const juce::Path& lower)
{
    // The outline runs along the upper curve from left to right and then back along the lower one
    // from right to left, so the outline does not cross itself where the two curves stay apart.
    juce::Path area (upper);
    juce::Path::Iterator points (lower);
    std::vector<juce::Point<float>> reversed;

    // Iterator's x1 and y1 hold the end point of each element, which is the single point for both
    // startNewSubPath and lineTo.
    while (points.next())
        reversed.emplace_back (points.x1, points.y1);

    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        area.lineTo (*it);

    area.closeSubPath();
    return area;
}

void strokeCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour, bool before)
{
    // Curves from before the render are translucent, dashed (7 on, 5 off) and thinner. Curves from
    // after are solid with rounded joins.
    g.setColour (before ? colour.withAlpha (beforeAlpha) : colour);

    if (before)
    {
        juce::Path dashed;
        const float dashes[] = { 7.0f, 5.0f };
        // createDashedStroke yields a filled outline, which is why it is filled rather than
        // stroked.
        juce::PathStrokeType (beforeLineWidth).createDashedStroke (dashed, path, dashes, 2);
        g.fillPath (dashed);
    }
    else
        g.strokePath (path, juce::PathStrokeType (afterLineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawGrid (juce::Graphics& g)
{
    const auto area = WidthPlotLayout::plotArea();
    g.setColour (plotBackground());
    g.fillRoundedRectangle (area.expanded (1.0f), 4.0f);

    for (const auto hz : brellis::SpectrumGrid::gridFreqs())
    {
        // The line is a decade when log10 of its frequency is within 1e-4 of a whole number. For
        // example 100 gives 2 (a decade), while 200 gives about 2.301 (not one). The tolerance
        // absorbs float error.
        const auto decade = std::abs (std::log10 (hz) - std::round (std::log10 (hz))) < 1.0e-4f;
        g.setColour (decade ? decadeColour() : gridColour());
        g.drawVerticalLine (juce::roundToInt (WidthPlotLayout::xForFrequency (hz)), area.getY(), area.getBottom());
    }

    // With maxDb 0, minDb -120 and a 20 dB step this draws 7 lines, and only the two ends get the
    // stronger colour.
    for (auto db = WidthPlotLayout::maxDb; db >= WidthPlotLayout::minDb; db -= dbStep)
    {
        g.setColour (db == WidthPlotLayout::maxDb || db == WidthPlotLayout::minDb ? decadeColour() : gridColour());
        g.drawHorizontalLine (juce::roundToInt (WidthPlotLayout::yForDecibels (db)), area.getX(), area.getRight());
    }

    g.setFont (font (tickFontSize));
    g.setColour (labelColour());

    // The ends of the axis carry the unit.
    for (const auto hz : { 10.0f, 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f })
    {
        // Thousands are shortened, so 2000 becomes "2k" while 500 stays "500".
        auto label = hz >= 1000.0f ? juce::String (juce::roundToInt (hz / 1000.0f)) + "k" : juce::String (juce::roundToInt (hz));

        if (hz == brellis::FreqsToRelativePosition::minFreq)
            label = "10 Hz";
        else if (hz == brellis::FreqsToRelativePosition::maxFreq)
            label = "20 kHz";

        const auto x = WidthPlotLayout::xForFrequency (hz);
        // Each label is centred in a 60 px box 16 px below the plot.
        g.drawText (label, juce::Rectangle<float> (60.0f, lineHeight).withCentre ({ x, area.getBottom() + 16.0f }),
                    juce::Justification::centred);
    }

    // The dB labels are right-aligned in the column that ends 12 px left of the plot.
    for (auto db = WidthPlotLayout::maxDb; db >= WidthPlotLayout::minDb; db -= dbStep)
        g.drawText (juce::String (juce::roundToInt (db)),
                    juce::Rectangle<float> (0.0f, 0.0f, leftMargin - 12.0f, lineHeight).withCentre ({ (leftMargin - 12.0f) / 2.0f, WidthPlotLayout::yForDecibels (db) }),
                    juce::Justification::centredRight);

    g.drawText ("dB", juce::Rectangle<float> (0.0f, area.getY() - lineHeight - 4.0f, leftMargin - 12.0f, lineHeight),
                juce::Justification::centredRight);
}

void drawCrossover (juce::Graphics& g, float hz)
{
    const auto area = WidthPlotLayout::plotArea();
    const auto x = WidthPlotLayout::xForFrequency (hz);

    // The band the render makes mono, lightly tinted.
    g.setColour (crossoverColour().withAlpha (lowBandTintAlpha));
    // The tint spans from the plot's left edge up to the crossover line.
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (area.getX(), area.getY(), x, area.getBottom()));

    g.setColour (crossoverColour());
    g.fillRect (juce::Rectangle<float> (x - crossoverLineWidth / 2.0f, area.getY(), crossoverLineWidth, area.getHeight()));

    const auto label = "crossover " + hzText (hz, false);
    g.setFont (font (textFontSize, true));
    const auto labelWidth = g.getCurrentFont().getStringWidthFloat (label) + 8.0f;
    // The label flips to the left of the line when it would run past the plot's right edge.
    const auto onLeft = x + labelWidth + 8.0f > area.getRight();
    const auto labelArea = onLeft ? juce::Rectangle<float> (x - labelWidth - 6.0f, area.getY() + 6.0f, labelWidth, lineHeight)
                                  : juce::Rectangle<float> (x + 6.0f, area.getY() + 6.0f, labelWidth, lineHeight);
    g.drawText (label, labelArea, onLeft ? juce::Justification::centredRight : juce::Justification::centredLeft);
}

void drawLegend (juce::Graphics& g)
{
    struct Entry
    {
        const char* text;
        juce::Colour colour;
        bool before;
    };

    const Entry entries[] = { { "mid before", midColour(), true },
                              { "mid after", midColour(), false },
                              { "side before", sideColour(), true },
                              { "side after", sideColour(), false } };

    const auto area = WidthPlotLayout::plotArea();
    // The four entries are each legendWidth wide, so the legend starts 496 px left of the plot's
    // right edge and ends flush with it.
    auto x = area.getRight() - legendWidth * 4.0f;
    const auto y = area.getY() - lineHeight / 2.0f - 10.0f;
    g.setFont (font (textFontSize));

    for (const auto& entry : entries)
    {
        juce::Path sample;
        sample.startNewSubPath (x, y);
        sample.lineTo (x + legendSwatch, y);
        // strokeCurve draws the swatch so that it matches the dash style of the curve it stands
        // for.
        strokeCurve (g, sample, entry.colour, entry.before);
        g.setColour (textColour());
        g.drawText (entry.text, juce::Rectangle<float> (x + legendSwatch + 8.0f, y - lineHeight / 2.0f, legendWidth - legendSwatch - 8.0f, lineHeight),
                    juce::Justification::centredLeft);
        x += legendWidth;
    }
}

/** Draws pieces of text one after another on a line, each in its own colour and weight. */
class TextRun
{
public:
    TextRun (juce::Graphics& graphics, juce::Point<float> start) : g (graphics), position (start) {}

    // Draws the piece at the current position, advances by its measured width and returns the run
    // for chaining. Ellipses are off, so a tight box never shortens the text.
    TextRun& add (const juce::String& text, juce::Colour colour, bool bold = false)
    {
        const auto piece = font (textFontSize, bold);
        const auto width = piece.getStringWidthFloat (text);
        g.setFont (piece);
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (position.x, position.y, width + 1.0f, lineHeight), juce::Justification::centredLeft, false);
        position.x += width;
        return *this;
    }

private:
    // Held by reference, so the Graphics must outlive the run.
    juce::Graphics& g;
    juce::Point<float> position;
};

void drawHeading (juce::Graphics& g, const FileAnalysis& analysis)
{
    const auto& job = analysis.job;
    const auto left = leftMargin - 12.0f;
    // This is 1200 − 58 − 32 = 1110 px, sharing the left edge of the dB labels.
    const auto width = static_cast<float> (WidthPlotLayout::width) - left - rightMargin;
    // The two separators are built from UTF-8 bytes with surrounding spaces.
    const juce::String dot (juce::CharPointer_UTF8 ("  \xc2\xb7  ")), arrow (juce::CharPointer_UTF8 ("  \xe2\x86\x92  "));

    g.setColour (textColour().brighter (0.4f));
    g.setFont (font (titleFontSize, true));
    g.drawText (job.input.getFileName(), juce::Rectangle<float> (left, titleTop, width, titleHeight), juce::Justification::centredLeft, true);

    juce::String lfe;

    // LFE channels 3 and 9 give "LFE ch 3,9", and the part is left out of the details when there
    // are none.
    for (const auto channel : analysis.lfeChannels)
        lfe << (lfe.isEmpty() ? "LFE ch " : ",") << channel;

    // The correlation text is given the count of channels that are not LFE.
    const auto nonLfe = job.numChannels - static_cast<int> (analysis.lfeChannels.size());
    auto details = formatDuration (analysis.seconds) + dot + juce::String (juce::roundToInt (job.sampleRate)) + " Hz" + dot
                 + job.layout.getDescription() + (lfe.isEmpty() ? juce::String() : dot + lfe) + dot + "after: rendered at "
                 + hzText (analysis.frequency, false) + ", intensity " + juce::String (analysis.intensity, 0) + " %";

    g.setFont (font (textFontSize));
    g.setColour (labelColour());
    g.drawText (details, juce::Rectangle<float> (left, titleTop + titleHeight + 2.0f, width, lineHeight), juce::Justification::centredLeft, true);

    TextRun (g, { left, titleTop + titleHeight + 4.0f + lineHeight })
        .add ("low-band correlation  ", labelColour())
        .add (correlationText (analysis.before, nonLfe), textColour(), true)
        .add (arrow, labelColour())
        .add (correlationText (analysis.after, nonLfe), textColour(), true)
        .add ("        mono below  ", labelColour())
        .add (monoBelowText (analysis.before), textColour(), true)
        .add (arrow, labelColour())
        .add (monoBelowText (analysis.after), textColour(), true);
}

} // namespace

juce::Rectangle<float> WidthPlotLayout::plotArea()
{
    return { leftMargin, topMargin, static_cast<float> (width) - leftMargin - rightMargin,
             static_cast<float> (height) - topMargin - bottomMargin };
}

float WidthPlotLayout::xForFrequency (float hz)
{
    const auto area = plotArea();
    // frequencyToRelativeX gives the fraction across the plot, which is scaled by the plot width
    // and offset by its left edge.
    return area.getX() + brellis::frequencyToRelativeX (hz) * area.getWidth();
}

float WidthPlotLayout::yForDecibels (float db)
{
    const auto area = plotArea();
    // A linear scale from maxDb at the top to minDb at the bottom; for example, −60 dB gives 112 +
    // 60/120·442 = 333.
    return area.getY() + (maxDb - db) / (maxDb - minDb) * area.getHeight();
}

juce::Image drawWidthPlot (const FileAnalysis& analysis)
{
    // Cleared RGB software image; the background fill below covers it anyway.
    juce::Image image (juce::Image::RGB, WidthPlotLayout::width, WidthPlotLayout::height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (Palette::background());

    drawHeading (g, analysis);
    drawLegend (g);
    // The heading, legend and grid are drawn before the clip is set, because their labels lie
    // outside the plot area.
    drawGrid (g);

    {
        // Restores the unclipped state when the block ends.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (WidthPlotLayout::plotArea().toNearestInt());
        drawCrossover (g, analysis.frequency);
        // The side paths are built once and reused for both the shaded fill and the strokes.
        const auto sideBefore = levelPath (analysis.meterBefore, true), sideAfter = levelPath (analysis.meterAfter, true);

        // What the render takes away from the side (or adds to it) is shaded.
        g.setColour (sideColour().withAlpha (removedSideAlpha));
        // Filled before any stroke so that the curves lie on top of the shading.
        g.fillPath (areaBetween (sideBefore, sideAfter));

        // The before curves are drawn first so that the after curves lie over them.
        strokeCurve (g, levelPath (analysis.meterBefore, false), midColour(), true);
        strokeCurve (g, sideBefore, sideColour(), true);
        strokeCurve (g, levelPath (analysis.meterAfter, false), midColour(), false);
        strokeCurve (g, sideAfter, sideColour(), false);

        if (analysis.before.silent && analysis.after.silent)
        {
            g.setColour (labelColour());
            g.setFont (font (titleFontSize));
            g.drawText ("silence", WidthPlotLayout::plotArea(), juce::Justification::centred);
        }
    }

    return image;
}

} // namespace tolvane::render
