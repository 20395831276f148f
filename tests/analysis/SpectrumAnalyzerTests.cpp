/*
 * Tests a spectrum analyser that collects samples per channel and, once a full FFT length has
 * arrived, emits a frame every half length to its listeners. Each frame holds magnitudes for bins
 * 0 to N/2, taken through a symmetric Hann window scaled to mean 1 and divided by N, so a DC of 1
 * reads 1 in bin 0. Each frame covers the latest N samples. Listeners are called last added first,
 * and may be removed while a frame is being delivered.
 */
#include "analysis/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>

namespace
{

using brellis::SpectrumAnalyzer;
using brellis::SpectrumData;

// Counts frames and copies the latest one, so that checks can run after addSamples returns.
// onFrame lets a test act from inside the callback.
struct FrameRecorder : SpectrumAnalyzer::IListener
{
    void onAnalysisFrame (SpectrumAnalyzer*, const SpectrumData& frame) override
    {
        ++frames;
        last.makeCopyOf (frame);
        if (onFrame)
            onFrame();
    }

    int frames = 0;
    juce::AudioBuffer<float> last;
    std::function<void()> onFrame;
};

juce::AudioBuffer<float> constant (int channels, int samples, float value)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, samples);
    return b;
}

TEST (SpectrumAnalyzer, SizesAndNormalisedSymmetricHannWindow)
{
    SpectrumAnalyzer analyzer (2, 13);
    EXPECT_EQ (analyzer.getFFTOrder(), 13);
    // Order 13 means 2^13 = 8192 samples, and 8192 / 2 + 1 = 4097 bins from DC to Nyquist.
    EXPECT_EQ (analyzer.getFFTSize(), 8192);
    EXPECT_EQ (analyzer.getBinSize(), 4097);
    EXPECT_EQ (analyzer.getFFTOverlapCount(), 1);
    EXPECT_EQ (analyzer.getNumChannels(), 2);

    const auto* w = analyzer.getWindow();
    // A sum of 8192 over 8192 points is a mean of 1. This is why the 1/N scaling leaves a DC input
    // at its own level in bin 0.
    EXPECT_NEAR (std::accumulate (w, w + 8192, 0.0), 8192.0, 1.0e-2);
    EXPECT_EQ (w[0], 0.0f);
    // The window is symmetric about its centre, with its first point exactly zero.
    EXPECT_EQ (w[100], w[8191 - 100]);
    EXPECT_NEAR (w[4096], 2.0f, 1.0e-3f); // peak of a Hann window with mean 1
}

TEST (SpectrumAnalyzer, FrameCountsFollowTheHalfOverlap)
{
    struct Case { std::vector<int> feeds; std::vector<int> framesAfterEach; };
    // The hop is 4096. In the first case, 8191 samples give nothing, 8192 give the first frame,
    // 12287 still one frame, 12288 the second and 16384 the third. In the last case, an empty feed
    // adds nothing, and 1000 + 7192 = 8192 gives the first frame.
    const std::vector<Case> cases {
        { { 8191, 1, 4095, 1, 4096 }, { 0, 1, 1, 2, 3 } },
        { { 20480 }, { 4 } }, // at 8192, 12288, 16384 and 20480 in one call
        { { 1000, 0, 7192 }, { 0, 0, 1 } },
    };

    for (const auto& c : cases)
    {
        SpectrumAnalyzer analyzer (1, 13);
        FrameRecorder recorder;
        analyzer.addListener (&recorder);

        for (std::size_t i = 0; i < c.feeds.size(); ++i)
        {
            analyzer.addSamples (constant (1, c.feeds[i], 0.0f));
            EXPECT_EQ (recorder.frames, c.framesAfterEach[i]) << "after feed " << i;
        }
    }
}

TEST (SpectrumAnalyzer, SilenceDcAndASineAtABinCentre)
{
    SpectrumAnalyzer analyzer (3, 13);
    FrameRecorder recorder;
    analyzer.addListener (&recorder);

    const double sampleRate = 48000.0;
    juce::AudioBuffer<float> input (3, 8192);
    input.clear (0, 0, 8192); // silence
    juce::FloatVectorOperations::fill (input.getWritePointer (1), 1.0f, 8192); // DC
    for (int i = 0; i < 8192; ++i) // full scale at bin 100
        input.setSample (2, i, static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * (100.0 * sampleRate / 8192.0) * i / sampleRate)));

    analyzer.addSamples (input);
    ASSERT_EQ (recorder.frames, 1);
    const auto& s = recorder.last;
    ASSERT_EQ (s.getNumChannels(), 3);
    ASSERT_EQ (s.getNumSamples(), 4097);

    // Silence gives exactly zero, not just a small value.
    EXPECT_EQ (s.getMagnitude (0, 0, 4097), 0.0f);

    EXPECT_NEAR (s.getSample (1, 0), 1.0f, 1.0e-4f);
    // The Hann transform puts half the DC value into each neighbouring bin.
    EXPECT_NEAR (s.getSample (1, 1), 0.5f, 1.0e-3f); // the window's own main lobe
    // Magnitude over bins 3 to 4096 (start 3, length 4094): beyond the main lobe, the DC leaves
    // almost nothing.
    EXPECT_LT (s.getMagnitude (1, 3, 4094), 1.0e-4f);

    // A real sine of amplitude 1 splits into two halves of 0.5, one at +f and one at -f. Only +f
    // lies in bins 0 to N/2, and the window spreads half of it, 0.25, into each neighbour.
    EXPECT_NEAR (s.getSample (2, 100), 0.5f, 1.0e-3f);
    EXPECT_NEAR (s.getSample (2, 99), 0.25f, 1.0e-3f);
    EXPECT_NEAR (s.getSample (2, 101), 0.25f, 1.0e-3f);
    EXPECT_LT (s.getSample (2, 90), 1.0e-3f);
    EXPECT_LT (s.getSample (2, 110), 1.0e-3f);
}

TEST (SpectrumAnalyzer, EveryBinMatchesTheTransformWorkedOutDirectly)
{
    // Noise with a DC offset and a tone near the top, against the windowed transform
    // worked out term by term in double precision, DC and Nyquist bins included.
    for (const int order : { 2, 3, 8, 11 })
    {
        SpectrumAnalyzer analyzer (2, order);
        FrameRecorder recorder;
        analyzer.addListener (&recorder);

        const auto size = 1 << order;
        juce::Random random (order);
        juce::AudioBuffer<float> input (2, size);

        for (int n = 0; n < size; ++n)
        {
            input.setSample (0, n, 0.3f + random.nextFloat() - 0.5f);
            // 0.9 * pi radians per sample puts the tone at 0.45 of the sample rate, close to the
            // Nyquist bin.
            input.setSample (1, n, static_cast<float> (std::cos (juce::MathConstants<double>::pi * 0.9 * n)) + 0.1f * (random.nextFloat() - 0.5f));
        }

        analyzer.addSamples (input);
        ASSERT_EQ (recorder.frames, 1) << "order " << order;

        for (int ch = 0; ch < 2; ++ch)
        {
            // k runs to size / 2 inclusive, so both bin 0 and the Nyquist bin are compared.
            for (int k = 0; k <= size / 2; ++k)
            {
                std::complex<double> sum;

                for (int n = 0; n < size; ++n)
                    sum += static_cast<double> (input.getSample (ch, n)) * analyzer.getWindow()[n]
                         * std::polar (1.0, -juce::MathConstants<double>::twoPi * k * n / size);

                // The direct sum uses the analyser's own window, so only the transform and the 1/N
                // scaling are under test.
                EXPECT_NEAR (recorder.last.getSample (ch, k), std::abs (sum) / size, 2.0e-5)
                    << "order " << order << ", channel " << ch << ", bin " << k;
            }
        }
    }
}

TEST (SpectrumAnalyzer, FramesCoverTheLatestFullLength)
{
    // 8192 samples of silence then 4096 of DC: the second frame holds half DC.
    SpectrumAnalyzer analyzer (1, 13);
    FrameRecorder recorder;
    analyzer.addListener (&recorder);
    analyzer.addSamples (constant (1, 8192, 0.0f));
    analyzer.addSamples (constant (1, 4096, 1.0f));
    ASSERT_EQ (recorder.frames, 2);
    // The second frame spans samples 4096 to 12287. Its later half is DC, and a symmetric window
    // with mean 1 has a mean of 0.5 over either half.
    EXPECT_NEAR (recorder.last.getSample (0, 0), 0.5f, 1.0e-3f); // the window's later half
}

TEST (SpectrumAnalyzer, ExtraInputChannelsAreIgnoredAndMissingOnesStaySilent)
{
    SpectrumAnalyzer analyzer (2, 10);
    FrameRecorder recorder;
    analyzer.addListener (&recorder);

    // Order 10 gives 1024-sample frames with a 512 hop, so this single mono feed yields the first
    // frame.
    analyzer.addSamples (constant (1, 1024, 1.0f)); // mono into a stereo analyser
    ASSERT_EQ (recorder.frames, 1);
    EXPECT_NEAR (recorder.last.getSample (0, 0), 1.0f, 1.0e-4f);
    EXPECT_EQ (recorder.last.getMagnitude (1, 0, 513), 0.0f);

    auto wide = constant (4, 512, 1.0f);
    analyzer.addSamples (wide);
    ASSERT_EQ (recorder.frames, 2);
    EXPECT_EQ (recorder.last.getNumChannels(), 2);
    // The second frame, at 1536 samples, covers samples 512 to 1535. Channel 1 had zeros for 512
    // to 1023 and ones from 1024, so it reads half the DC. The input's channels 2 and 3 are
    // dropped.
    EXPECT_NEAR (recorder.last.getSample (1, 0), 0.5f, 1.0e-3f);
}

TEST (SpectrumAnalyzer, ListenersAreCalledLastAddedFirstAndMayBeRemovedDuringAFrame)
{
    SpectrumAnalyzer analyzer (1, 8);
    std::vector<char> order;
    FrameRecorder a, b, c;
    a.onFrame = [&] { order.push_back ('a'); };
    // b removes a and itself while the first frame is being delivered, after c has already run.
    b.onFrame = [&] { order.push_back ('b'); analyzer.removeListener (&a); analyzer.removeListener (&b); };
    c.onFrame = [&] { order.push_back ('c'); };

    analyzer.addListener (&a);
    analyzer.addListener (&b);
    analyzer.addListener (&b); // duplicate ignored
    analyzer.addListener (nullptr);
    analyzer.addListener (&c);

    // Order 8: 256 samples give the first frame, delivered to c, then b. a has been removed by the
    // time its turn would come.
    analyzer.addSamples (constant (1, 256, 0.0f));
    // 256 + 128 = 384 reaches the next hop, and only c is left to hear it.
    analyzer.addSamples (constant (1, 128, 0.0f));

    // b appears once per frame and the null entry causes no call, so the duplicate add and the
    // null add left no extra entries.
    EXPECT_EQ (order, (std::vector<char> { 'c', 'b', 'c' }));
}

} // namespace
