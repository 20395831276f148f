/*
 * Test doubles for the spectrum, level and parameter interfaces, and a helper that builds a mouse
 * event. Tests drive each fake by setting its public fields or by calling publish, setChannels,
 * setAll or the parameter's setters. Each of these updates the stored state before notifying its
 * publisher, so a listener that reads back during the notification sees the new value.
 * FakeFrequencyParameter records every plain value it is asked to take, but notifies only when the
 * snapped value actually changes.
 */
#pragma once

#include "analysis/LevelProviders.h"
#include "bridge/ObservableParameters.h"
#include "bridge/SpectrumProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <limits>

namespace tolvane::test
{

/** A spectrum source whose frames and channel count the test sets. */
struct FakeSpectrumSource : brellis::SpectrumProviderWithPublisher
{
    FakeSpectrumSource (int channelCount, int binCount) : channels (channelCount), bins (binCount) {}

    brellis::SpectrumFrame readSpectrum() const override
    {
        // Before anything is published, the frame holds one zeroed vector of `bins` values per
        // channel; with (2, 4) that is two vectors of four zeros.
        return latest.empty() ? brellis::SpectrumFrame (static_cast<size_t> (channels), std::vector<float> (static_cast<size_t> (bins), 0.0f))
                              : latest;
    }

    int binSize() const override { return bins; }
    int numChannels() const override { return channels; }
    std::optional<double> sampleRate() const override { return 48000.0; }
    bool isActive() const override { return true; }
    brellis::Publisher<brellis::SpectrumFrame>& spectrumPublisher() override { return publisher; }

    void publish (brellis::SpectrumFrame frame)
    {
        // Stored before sending, so a subscriber that calls readSpectrum from inside the send sees
        // this frame and not the previous one.
        latest = std::move (frame);
        publisher.send (latest);
    }

    int channels, bins;
    brellis::SpectrumFrame latest;
    brellis::Publisher<brellis::SpectrumFrame> publisher;
};

/** A first-channel level source (what the display reads), levels in dB set by the test. */
struct FakeLevelsSpectrum : brellis::SpectrumProvider
{
    explicit FakeLevelsSpectrum (std::vector<float> dB, int channelCount = 2) : levels (std::move (dB)), channels (channelCount) {}

    // The frame carries only the one level vector, whatever numChannels reports.
    brellis::SpectrumFrame readSpectrum() const override { return { levels }; }
    int binSize() const override { return static_cast<int> (levels.size()); }
    int numChannels() const override { return channels; }
    std::optional<double> sampleRate() const override { return 48000.0; }
    bool isActive() const override { return true; }

    std::vector<float> levels;
    int channels;
};

/** Levels and a maximum peak set by the test; the channel count is published on demand. */
struct FakeLevels : brellis::LevelsProvider, brellis::ObservablePeakDBProvider
{
    explicit FakeLevels (int channelCount) : channels (channelCount) {}

    std::vector<float> peaksDB() const override { return peaks; }
    std::vector<float> rmsDB() const override { return rms; }
    std::vector<float> peakHoldsDB() const override { return holds; }

    // Copies into the caller's vectors, so a caller that reuses its vectors keeps their storage
    // from call to call.
    void readLevelsDB (std::vector<float>& p, std::vector<float>& r, std::vector<float>& h) const override
    {
        p.assign (peaks.begin(), peaks.end());
        r.assign (rms.begin(), rms.end());
        h.assign (holds.begin(), holds.end());
    }
    std::optional<int> numChannels() const override { return channels; }
    brellis::Publisher<int>* numChannelsPublisher() override { return &counts; }

    float maxPeakDBAfterReset() const override { return maxPeak; }
    // Counts the call, drops the maximum to minus infinity and publishes it, so a test can check
    // both the count and the notification.
    void resetPeaks() override
    {
        ++resets;
        maxPeak = -std::numeric_limits<float>::infinity();
        peakPublisher.send (maxPeak);
    }
    brellis::Publisher<float>& maxPeakDBPublisher() override { return peakPublisher; }

    void setChannels (int n)
    {
        // Set before sending, so a listener that reads numChannels during the send gets the new
        // count.
        channels = n;
        counts.send (n);
    }

    void setAll (float peak, float rmsLevel, float hold)
    {
        // Each vector is sized to the current channel count, so call setChannels first when the
        // count changes.
        peaks.assign (static_cast<size_t> (channels), peak);
        rms.assign (static_cast<size_t> (channels), rmsLevel);
        holds.assign (static_cast<size_t> (channels), hold);
    }

    int channels;
    std::vector<float> peaks, rms, holds;
    float maxPeak = -std::numeric_limits<float>::infinity();
    int resets = 0;
    brellis::Publisher<int> counts;
    brellis::Publisher<float> peakPublisher;
};

/** A float parameter of 10..1000 Hz that records the plain values written to it. */
struct FakeFrequencyParameter : brellis::ObservableAudioParameterFloat
{
    brellis::Publisher<brellis::ModelChange>& willChange() override { return changes; }
    float normalizedValue() const override { return range.convertTo0to1 (value); }
    int numSteps() const override { return 0; }
    bool isDiscrete() const override { return false; }
    bool isBoolean() const override { return false; }
    juce::String currentValueAsText() const override { return juce::String (value, 1); }
    juce::String name() const override { return "Frequency"; }
    juce::String label() const override { return "Hz"; }
    float defaultValue() const override { return range.convertTo0to1 (100.0f); }
    int parameterIndex() const override { return 2; }
    // Begin and end both add one, so a complete gesture adds two.
    void beginChangeGesture() override { ++gestures; }
    void endChangeGesture() override { ++gestures; }
    // Clamps the normalised value to 0..1 and maps it to Hz before taking the plain path; 0.5 on
    // the linear 10..1000 range gives 505.
    void setValueNotifyingHost (float v) override { setRangedValueNotifyingHost (range.convertFrom0to1 (std::clamp (v, 0.0f, 1.0f))); }
    void setValueToDefault() override {}
    juce::String getText (float) const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }
    juce::StringArray allValueStrings() const override { return {}; }
    float rangedValue() const override { return value; }

    void setRangedValueNotifyingHost (float plain) override
    {
        // Recorded before snapping, so repeated or out-of-range requests all appear as written.
        written.push_back (plain);
        // With no interval set, snapping only limits the value to the range, so 2000 becomes 1000.
        const auto limited = range.snapToLegalValue (plain);

        // Writing the current value again sends no change.
        if (limited == value)
            return;

        value = limited;
        changes.send ({});
    }

    juce::NormalisableRange<float> range { 10.0f, 1000.0f };
    float value = 100.0f;
    std::vector<float> written;
    int gestures = 0;
    brellis::Publisher<brellis::ModelChange> changes;
};

/** A mouse event on a component at a local position. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> local, bool dragged = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // Uses the local point as both the current and the mouse-down position, with zero pressure,
    // orientation, rotation and tilt, one click, and the current time for both the event and the
    // press.
    return juce::MouseEvent (source, local, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, local, now, 1, dragged);
}

} // namespace tolvane::test
