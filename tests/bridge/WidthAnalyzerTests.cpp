#include "bridge/ObservableState.h"
#include "bridge/PluginProcessorWrapper.h"
#include "model/IDs.h"
#include "support/MessageLoop.h"
#include "support/RunningProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brellis;
using tolvane::test::pumpMessages;
using tolvane::test::RunningProcessor;

namespace
{

/** A wide low end well below the crossover: a 42 Hz tone in opposite phase on neighbouring
    channels over a 55 Hz tone and a little noise that every channel shares (or, made mono,
    the 42 Hz tone in phase everywhere). An LFE channel, when given, carries a tone of its
    own. */
void fillWide (juce::AudioBuffer<float>& block, juce::int64 start, double rate, int lfeChannel = -1, bool mono = false)
{
    juce::Random random (start);

    for (int n = 0; n < block.getNumSamples(); ++n)
    {
        const auto t = static_cast<double> (start + n) / rate;
        const auto common = 0.25f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 55.0 * t)) + 0.02f * (random.nextFloat() - 0.5f);
        const auto wide = 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 42.0 * t));

        for (int c = 0; c < block.getNumChannels(); ++c)
            block.setSample (c, n, c == lfeChannel ? 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 30.0 * t))
                                                   : common + (c % 2 == 0 || mono ? wide : -wide));
    }
}

struct WidthFixture
{
    explicit WidthFixture (std::optional<juce::AudioChannelSet> set = std::nullopt) : running (set)
    {
        running.settle();
        wrapper = std::make_unique<PluginProcessorWrapper> (std::make_shared<AudioPluginAudioProcessorWrapper> (&running.processor));
    }

    void setParameter (const juce::String& id, float plainValue)
    {
        auto* parameter = running.processor.getParameterState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Plays the wide low end through the processor for the time given, reading the taps
        after every block as the frame clock would. */
    void play (double seconds, int lfeChannel = -1, bool mono = false)
    {
        const auto channels = running.processor.getTotalNumInputChannels();
        juce::AudioBuffer<float> block (channels, RunningProcessor::blockSize);
        juce::MidiBuffer midi;

        for (auto end = played + static_cast<juce::int64> (seconds * RunningProcessor::sampleRate); played < end; played += block.getNumSamples())
        {
            fillWide (block, played, RunningProcessor::sampleRate, lfeChannel, mono);
            running.processor.processBlock (block, midi);
            wrapper->tapReaderUpdater().updateReaders();
        }
    }

    RunningProcessor running;
    std::unique_ptr<PluginProcessorWrapper> wrapper;
    juce::int64 played = 0;
};

} // namespace

TEST (WidthAnalyzer, OutputIsMonoAtFullIntensityAndLikeTheInputAtNone)
{
    for (const auto intensity : { 100.0f, 0.0f })
    {
        WidthFixture fixture;
        fixture.setParameter ("Frequency", 150.0f);
        fixture.setParameter ("Intensity", intensity);
        fixture.play (2.0);

        const auto& readings = fixture.wrapper->widthAnalyzer().readings();
        ASSERT_TRUE (readings.input.has_value()) << intensity;
        ASSERT_TRUE (readings.output.has_value()) << intensity;
        EXPECT_LT (*readings.input, -0.3f) << intensity;

        if (intensity == 100.0f)
            EXPECT_GT (*readings.output, 0.99f);
        else
            EXPECT_NEAR (*readings.output, *readings.input, 0.02f);
    }
}

TEST (WidthAnalyzer, LeavesTheLFEOutAndFollowsTheChannelList)
{
    // 5.1: the five main channels carry one low end, the LFE (the fourth channel) a tone of
    // its own. Left out, the LFE does not count: the low end reads mono.
    WidthFixture fixture (juce::AudioChannelSet::create5point1());
    fixture.setParameter ("Frequency", 150.0f);
    fixture.play (1.5, 3, true);
    const auto withoutLFE = fixture.wrapper->widthAnalyzer().readings().input;
    ASSERT_TRUE (withoutLFE.has_value());
    EXPECT_GT (*withoutLFE, 0.99f);

    // Made a normal channel, it counts.
    fixture.running.setFlag (3, false);
    pumpMessages (2);
    fixture.play (1.5, 3, true);
    const auto withLFE = fixture.wrapper->widthAnalyzer().readings().input;
    ASSERT_TRUE (withLFE.has_value());
    EXPECT_LT (*withLFE, 0.9f);
}

TEST (WidthAnalyzer, ReadingsClearHalfASecondAfterTheLastAudioAndSilenceIsNotAnalysed)
{
    // A source the test publishes into, and a clock it sets.
    struct Source : AudioBufferProvider
    {
        std::optional<int> numChannels() const override { return 2; }
        Publisher<int>* numChannelsPublisher() override { return nullptr; }
        std::optional<double> sampleRate() const override { return 48000.0; }
        Publisher<juce::AudioBuffer<float>>& audioBufferPublisher() override { return buffers.getPublisher(); }
        const juce::AudioBuffer<float>& currentAudioBuffer() const override { return buffers.get(); }
        bool isActive() const override { return true; }
        ObservableValue<juce::AudioBuffer<float>> buffers;
    };

    Source input, output;
    double now = 10.0;
    WidthAnalyzer analyzer ({ input, output, [] { return 100.0f; }, [] { return std::vector<bool> { false, false }; } }, [&now] { return now; });

    int frames = 0, publications = 0;
    auto frameSubscription = analyzer.spectrumPublisher().subscribe ([&] (const SpectrumFrame&) { ++frames; });
    auto readingSubscription = analyzer.readingsPublisher().subscribe ([&] (const WidthReadings&) { ++publications; });

    juce::AudioBuffer<float> block (2, 1024);
    juce::int64 played = 0;
    const auto send = [&] (bool silent)
    {
        if (silent)
            block.clear();
        else
            fillWide (block, played, 48000.0);

        played += block.getNumSamples();
        input.buffers.set (block);
        output.buffers.set (block);
    };

    for (int i = 0; i < 48; ++i)
        send (false);

    ASSERT_TRUE (analyzer.readings().input.has_value());
    ASSERT_TRUE (analyzer.readings().output.has_value());
    EXPECT_GT (frames, 0);

    // Silence: the side spectrum takes one and a half frames of it, so the curve falls
    // back, then rests; the readings hold.
    const auto framesBefore = frames;
    for (int i = 0; i < 40; ++i)
        send (true);
    EXPECT_GE (frames - framesBefore, 2);
    EXPECT_LE (frames - framesBefore, 3);
    const auto side = analyzer.readSpectrum().front();
    EXPECT_TRUE (std::all_of (side.begin(), side.end(), [] (float m) { return m == 0.0f; }));
    EXPECT_TRUE (analyzer.readings().input.has_value());

    now += 0.49;
    analyzer.checkForStoppedAudio();
    EXPECT_TRUE (analyzer.readings().input.has_value());

    now += 0.02;
    publications = 0;
    analyzer.checkForStoppedAudio();
    EXPECT_FALSE (analyzer.readings().input.has_value());
    EXPECT_FALSE (analyzer.readings().output.has_value());
    EXPECT_EQ (publications, 1);

    // Switched off, the side spectrum is not analysed at all.
    analyzer.setSideSpectrumEnabled (false);
    const auto framesWhileOff = frames;
    for (int i = 0; i < 24; ++i)
        send (false);
    EXPECT_EQ (frames, framesWhileOff);
    EXPECT_TRUE (analyzer.readings().input.has_value());
}

TEST (WidthAnalyzer, ShowWidthIsKeptInTheSessionAndIsOnWhenASessionLacksIt)
{
    juce::MemoryBlock saved;
    {
        WidthFixture fixture;
        EXPECT_TRUE (fixture.wrapper->showWidth().get());
        EXPECT_TRUE (fixture.wrapper->widthAnalyzer().isSideSpectrumEnabled());

        fixture.running.processor.getPluginState().setShowWidth (false);
        pumpMessages (2);
        EXPECT_FALSE (fixture.wrapper->showWidth().get());
        EXPECT_FALSE (fixture.wrapper->widthAnalyzer().isSideSpectrumEnabled());
        fixture.running.processor.getStateInformation (saved);
    }

    WidthFixture restored;
    restored.running.processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    pumpMessages (4);
    EXPECT_FALSE (restored.running.processor.getPluginState().showWidth());
    EXPECT_FALSE (restored.wrapper->showWidth().get());

    // An older session's plug-in state has no "showWidth": the curve is shown.
    auto tree = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
    ASSERT_TRUE (tree.isValid());
    auto pluginState = tree.getChildWithName (IDs::pluginState);
    ASSERT_TRUE (pluginState.hasProperty (IDs::showWidth));
    pluginState.removeProperty (IDs::showWidth, nullptr);
    juce::MemoryOutputStream older;
    tree.writeToStream (older);

    restored.running.processor.setStateInformation (older.getData(), static_cast<int> (older.getDataSize()));
    pumpMessages (4);
    EXPECT_TRUE (restored.running.processor.getPluginState().showWidth());
    EXPECT_TRUE (restored.wrapper->showWidth().get());
    EXPECT_TRUE (restored.wrapper->widthAnalyzer().isSideSpectrumEnabled());
}
