#pragma once

#include "analysis/AudioBufferProvider.h"
#include "analysis/CurrentTime.h"
#include "analysis/LowBandCorrelation.h"
#include "analysis/SideSpectrum.h"
#include "bridge/SpectrumProvider.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

namespace brellis
{

/** The low-band correlation of the input and of the output; none while there is no
    reading (fewer than two non-LFE channels, a silent low band, or no audio for a while). */
struct WidthReadings
{
    std::optional<float> input, output;

    bool operator== (const WidthReadings& other) const { return input == other.input && output == other.output; }
    bool operator!= (const WidthReadings& other) const { return ! operator== (other); }
};

/** The editor's width analysis, on the message thread from the buffers the input and
    output tap readers publish: the low-band correlation of both (through the crossover's
    low-pass, over the non-LFE channels) and, while the width curve is shown, the input's
    side spectrum. It adds nothing to the audio thread.

    Work stops while the input is silent and nothing is left to show: the correlation once
    it has no reading, the side spectrum once a silent frame has gone out. The readings
    clear when no audio has arrived for half a second (the host stopped).

    As a SpectrumProviderWithPublisher it is the side spectrum's source: one channel of
    linear magnitudes per frame, on the main analyser's bins. */
class WidthAnalyzer : public SpectrumProviderWithPublisher,
                      private juce::Timer
{
public:
    static constexpr double clearAfterSeconds = 0.5;
    static constexpr int fftOrder = SideSpectrum::defaultFFTOrder;

    struct Sources
    {
        AudioBufferProvider& input;
        AudioBufferProvider& output;
        std::function<float()> crossoverHz;
        /** One flag per channel of the main bus, true for LFE channels. */
        std::function<std::vector<bool>()> lfeFlags;
    };

    explicit WidthAnalyzer (Sources sources, CurrentTimeProvider currentTime = getCurrentTime);
    ~WidthAnalyzer() override;

    const WidthReadings& readings() const noexcept { return current.get(); }
    Publisher<WidthReadings>& readingsPublisher() noexcept { return current.getPublisher(); }

    /** Whether the side spectrum is computed (the width curve is shown). */
    void setSideSpectrumEnabled (bool shouldBeEnabled);
    bool isSideSpectrumEnabled() const noexcept { return sideSpectrumEnabled; }

    /** Re-reads the LFE flags (call when the channel list changed). */
    void channelsChanged();

    /** Checks whether audio stopped; the timer calls it. */
    void checkForStoppedAudio();

    /** The readings of the editor that analysed last in this process; for test hosts. */
    static WidthReadings latestInProcess();

    // SpectrumProviderWithPublisher
    SpectrumFrame readSpectrum() const override;
    int binSize() const override { return side.getBinSize(); }
    int numChannels() const override { return 1; }
    std::optional<double> sampleRate() const override { return sources.input.sampleRate(); }
    bool isActive() const override { return sources.input.isActive(); }
    Publisher<SpectrumFrame>& spectrumPublisher() override { return framePublisher; }

private:
    void timerCallback() override { checkForStoppedAudio(); }
    void analyse (const juce::AudioBuffer<float>& buffer, bool isInput);
    void prepareFor (int numChannels, double rate);
    void publish (WidthReadings readings);

    Sources sources;
    CurrentTimeProvider currentTime;
    LowBandCorrelation inputCorrelation, outputCorrelation;
    SideSpectrum side;
    SpectrumFrame frame;
    Publisher<SpectrumFrame> framePublisher;
    ObservableValue<WidthReadings> current;

    std::vector<int> channels;
    int preparedChannelCount = -1;
    double preparedRate = 0.0;
    bool sideSpectrumEnabled = true, channelsStale = true;
    int silentSideSamples = 0;
    double lastAudioTime = 0.0;
    Subscription inputSubscription, outputSubscription;

    JUCE_DECLARE_NON_COPYABLE (WidthAnalyzer)
};

} // namespace brellis
