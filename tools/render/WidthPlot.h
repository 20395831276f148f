#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolvane::render
{

struct FileAnalysis;

/** Where things lie in analyze's plot: the image size, the plot area and its two scales
    (frequency on the editor's logarithmic axis from 10 Hz to 20 kHz, level in dB). */
struct WidthPlotLayout
{
    static constexpr int width = 1200, height = 600;
    static constexpr float minDb = -120.0f, maxDb = 0.0f;

    static juce::Rectangle<float> plotArea();
    static float xForFrequency (float hz);
    static float yForDecibels (float db);
};

/** The mid and side spectra of a file before and after the render, each as its level per
    sixth of an octave, with the crossover marked and the readings in the heading, drawn in
    the editor's palette. */
juce::Image drawWidthPlot (const FileAnalysis& analysis);

} // namespace tolvane::render
