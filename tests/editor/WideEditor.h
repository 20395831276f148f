#pragma once

#include "EditorTestSupport.h"

#include "bridge/PluginProcessorWrapper.h"
#include "support/RunningProcessor.h"
#include "visualisation/SpectrumDisplay.h"

#include <cmath>

namespace tolvane::test
{

/** The width curve's colour stands apart from the spectrum's white-to-orange and the grid's
    grays: much more green than red. */
inline bool looksTeal (juce::Colour c) { return c.getGreen() > 170 && c.getGreen() > c.getRed() + 60; }

/** An editor on a running processor that plays a wide low end well below the crossover
    (150 Hz): a 42 Hz tone in opposite phase over a 55 Hz tone both channels share. */
struct WideEditor
{
    WideEditor (int width, int height) : open (running.processor, width, height)
    {
        auto& state = running.processor.getParameterState();
        state.getParameter ("Frequency")->setValueNotifyingHost (state.getParameter ("Frequency")->convertTo0to1 (150.0f));
        running.settle();
    }

    brellis::PluginProcessorWrapper& model() { return open.view().getProcessor(); }
    brellis::CorrelationStrip& strip() { return open.mainScreen().getParameterPanels().getCorrelationStrip(); }
    brellis::SpectrumAnalyzerViewWithFreqFilter& spectrum()
    {
        return dynamic_cast<brellis::SpectrumDisplay*> (open.mainScreen().getSpectrumCard().getContent())->getView();
    }

    void play (double seconds, bool silent = false)
    {
        juce::AudioBuffer<float> block (2, RunningProcessor::blockSize);
        juce::MidiBuffer midi;

        for (auto end = played + static_cast<juce::int64> (seconds * RunningProcessor::sampleRate); played < end; played += block.getNumSamples())
        {
            for (int n = 0; n < block.getNumSamples(); ++n)
            {
                const auto t = static_cast<double> (played + n) / RunningProcessor::sampleRate;
                const auto common = 0.25f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 55.0 * t));
                const auto wide = 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 42.0 * t));
                block.setSample (0, n, silent ? 0.0f : common + wide);
                block.setSample (1, n, silent ? 0.0f : common - wide);
            }

            running.processor.processBlock (block, midi);
            model().tapReaderUpdater().updateReaders();
        }

        pumpMessages (2); // the kernels take their frames one loop turn later
    }

    /** One frame of the spectrum and the width curve, as their clock would run it. */
    void frame (float scale = 1.0f)
    {
        spectrum().getSpectrumPath().renderFrame (scale);
        if (auto* curve = spectrum().getWidthCurve(); curve != nullptr && curve->isVisible())
            curve->update();
    }

    juce::Image snapshot (float scale = 1.0f) { return open.editor->createComponentSnapshot (open.editor->getLocalBounds(), true, scale); }

    int tealPixelsInPlot (const juce::Image& image)
    {
        const auto plot = open.editor->getLocalArea (&spectrum(), spectrum().getPlotBounds());
        int count = 0;
        for (int y = plot.getY(); y < plot.getBottom(); ++y)
            for (int x = plot.getX(); x < plot.getRight(); ++x)
                count += looksTeal (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    }

    RunningProcessor running;
    OpenEditor open;
    juce::int64 played = 0;
};

} // namespace tolvane::test
