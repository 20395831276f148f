#pragma once

#include "Options.h"
#include "Render.h"
#include "WidthAnalysis.h"

#include <array>
#include <optional>
#include <vector>

namespace tolvane::render
{

/** The octave bands of the width report, centred on 20 Hz to 1.28 kHz. */
struct OctaveBand
{
    double centreHz, lowHz, highHz;
};

inline constexpr int numOctaveBands = 7;
const std::array<OctaveBand, numOctaveBands>& octaveBands();

/** The side counts as gone in a band when it is more than this far under the mid. */
inline constexpr double monoMarginDb = 20.0;

/** Side-to-mid values are limited to plus or minus this. */
inline constexpr double sideToMidLimitDb = 120.0;

struct BandReading
{
    double midDb = 0.0, sideDb = 0.0;     // mean square in dBFS (minus infinity for none)
    std::optional<double> sideToMidDb;    // none when the band is silent
};

/** The width of a signal's low end, from its correlation and its mid and side spectra. */
struct WidthReading
{
    std::optional<double> correlation;     // none: fewer than two channels, or silence
    std::array<BandReading, numOctaveBands> bands;
    bool silent = true;                    // every band is silent
    std::optional<double> monoBelowHz;     // the top of the run of mono bands from 20 Hz
    bool monoInEveryBand = false;
};

/** The readings of a finished meter; the correlation is taken at the given cutoff. */
WidthReading readWidth (const WidthMeter&, double correlationCutoffHz);

/** One input's analysis: the input as read and as the render would write it. */
struct FileAnalysis
{
    RenderJob job;
    std::vector<int> lfeChannels;          // 1-based, as the processor had them
    float frequency = 0.0f, intensity = 0.0f;
    WidthReading before, after;
    WidthMeter meterBefore, meterAfter;
    double seconds = 0.0;
};

/** The octave band that fails analyze's --max-side check the most, if any does. */
struct SideCheckFailure
{
    int band = 0;
    double sideToMidDb = 0.0;
};

/** Bands that lie wholly below the crossover, after processing, against the limit. */
std::optional<SideCheckFailure> checkMaxSide (const FileAnalysis&, double maxSideDb);

/** Where analyze writes the plot of an input. */
juce::File plotFileFor (const juce::File& input, const juce::File& plotDir);

/** Draws the plot and writes it through a temporary file into the plot folder. */
void writePlot (const FileAnalysis&, const AnalyzeOptions&);

/** Checks every input and every plot destination before any file is analysed. */
std::vector<RenderJob> planAnalyze (const AnalyzeOptions& options);

/** Reads the file once; the processor runs over it once, and the readings before and
    after come from the same pass. */
void analyzeFile (FileAnalysis& analysis, const AnalyzeOptions& options, bool showProgress);

/** The text block and the JSON object (one line) of one file. */
juce::String formatReport (const FileAnalysis&, const AnalyzeOptions&);
juce::String formatJson (const FileAnalysis&, const AnalyzeOptions&);

/** Text forms shared by the report and the plot: "100 Hz", "62.5 Hz" (rounded: "57 Hz",
    "1.8 kHz"); a correlation ("-0.29", "n/a" for one channel, "silent"); the mono-below
    reading ("57 Hz", "every band", "no band", "silent"). */
juce::String hzText (double hz, bool round);
juce::String correlationText (const WidthReading&, int numNonLfeChannels);
juce::String monoBelowText (const WidthReading&);

/** `tolvane analyze`: returns the exit code (3 when a --max-side check failed). */
int runAnalyze (const AnalyzeOptions& options);

} // namespace tolvane::render
