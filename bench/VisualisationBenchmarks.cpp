// Cost of the editor's live displays: one frame of the spectrum curve and of the level
// meter, and one second of the displays as a whole (analysis, kernels, frames and the
// repaint of the plot and the meter) while audio arrives at 30 reads per second. The
// displays run on a clock of their own that each read and frame moves on by 1/30 s, so
// the falls, holds and eases are those of a real second however fast the loop runs.
// With --snapshots=DIR it also writes images of the displays (noise, a sine sweep,
// silence after the fall, a 7.1.4 meter) for looking at them.

#include "analysis/LevelMeterKernel.h"
#include "bridge/SpectrumAnalyzerProxy.h"
#include "bridge/WidthAnalyzer.h"
#include "editor/shell/LightOverlay.h"
#include "visualisation/LevelMeterArea.h"
#include "visualisation/SpectrumAnalyzerKernel.h"
#include "visualisation/SpectrumAnalyzerViewWithFreqFilter.h"
#include "visualisation/TiledComponentImage.h"
#include "visualisation/VisualisationColours.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <iostream>

namespace
{

using namespace brellis;

constexpr double sampleRate = 48000.0;
constexpr int samplesPerRead = 1600; // one read every second refresh of a 60 Hz display
constexpr int readsPerSecond = 30;
constexpr int framesPerSecond = 30;

// The spectrum view as the main screen's card holds it (618 wide less 2 x 18 padding),
// and the meter column beside it.
constexpr int spectrumViewWidth = 582;
constexpr int spectrumViewHeight = 220;
constexpr int meterAreaWidth = 96;
constexpr int cardPadding = 18;

/** Audio buffers published as a tap reader would, for a channel count. */
class BufferSource : public AudioBufferProvider
{
public:
    explicit BufferSource (int channels) : channels (channels), current (channels, samplesPerRead) {}

    std::optional<int> numChannels() const override { return channels; }
    Publisher<int>* numChannelsPublisher() override { return &counts; }
    std::optional<double> sampleRate() const override { return ::sampleRate; }
    Publisher<juce::AudioBuffer<float>>& audioBufferPublisher() override { return buffers; }
    const juce::AudioBuffer<float>& currentAudioBuffer() const override { return current; }
    bool isActive() const override { return true; }

    void publish (const juce::AudioBuffer<float>& buffer)
    {
        current.makeCopyOf (buffer, true);
        buffers.send (current);
    }

private:
    int channels;
    juce::AudioBuffer<float> current;
    Publisher<int> counts;
    Publisher<juce::AudioBuffer<float>> buffers;
};

/** A float parameter standing still at 100 Hz. */
struct StillFrequency : ObservableAudioParameterFloat
{
    Publisher<ModelChange>& willChange() override { return changes; }
    float normalizedValue() const override { return 0.3f; }
    int numSteps() const override { return 0; }
    bool isDiscrete() const override { return false; }
    bool isBoolean() const override { return false; }
    juce::String currentValueAsText() const override { return "100.0"; }
    juce::String name() const override { return "Frequency"; }
    juce::String label() const override { return "Hz"; }
    float defaultValue() const override { return 0.3f; }
    int parameterIndex() const override { return 2; }
    void beginChangeGesture() override {}
    void endChangeGesture() override {}
    void setValueNotifyingHost (float) override {}
    void setValueToDefault() override {}
    juce::String getText (float) const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }
    juce::StringArray allValueStrings() const override { return {}; }
    float rangedValue() const override { return 100.0f; }
    void setRangedValueNotifyingHost (float) override {}

    Publisher<ModelChange> changes;
};

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float gain)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, gain * (random.nextFloat() * 2.0f - 1.0f));
}

void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double& phase, float gain)
{
    const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;

    for (int i = 0; i < buffer.getNumSamples(); ++i, phase += step)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, gain * static_cast<float> (std::sin (phase)));
}

/** The cards beneath the displays, drawn once into an image as the editor's static layers are. */
struct Cards : juce::Component
{
    Cards()
    {
        setCachedComponentImage (new TiledComponentImage (*this));
        setInterceptsMouseClicks (false, false);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff2a292f));
        g.setColour (VisualisationColours::cardBackground.brighter (0.05f));
        g.fillRoundedRectangle (spectrumCard.toFloat(), 6.0f);
        g.fillRoundedRectangle (meterCard.toFloat(), 6.0f);
    }

    juce::Rectangle<int> spectrumCard, meterCard;
};

/** The displays of the main screen over their data path, in cards as the screen lays them,
    under the editor's light: laid by the spectrum's plot itself (lit), or by the overlay. */
struct Displays : juce::Component
{
    explicit Displays (int outputChannels, bool withWidth = false, bool lit = true)
        : output (outputChannels),
          spectrum (kernel, std::make_shared<StillFrequency>()),
          meter (levels)
    {
        if (withWidth)
        {
            width = std::make_unique<WidthAnalyzer> (WidthAnalyzer::Sources { input, output, [] { return 100.0f; },
                                                                              [] { return std::vector<bool> (2, false); } },
                                                     [this] { return now; });
            spectrum.setWidthSource (width.get(), [this] { return now; });
        }

        setOpaque (true);
        addAndMakeVisible (cards);
        addAndMakeVisible (spectrum);
        addAndMakeVisible (meter);
        addAndMakeVisible (light);
        spectrum.setLight (&light.getLight());
        light.getLight().setEnabled (lit);
        setSize (spectrumViewWidth + meterAreaWidth + 4 * cardPadding + cardPadding, spectrumViewHeight + 2 * cardPadding);
    }

    void resized() override
    {
        cards.spectrumCard = { 0, 0, spectrumViewWidth + 2 * cardPadding, getHeight() };
        cards.meterCard = { cards.spectrumCard.getRight() + cardPadding, 0, meterAreaWidth + 2 * cardPadding, getHeight() };
        cards.setBounds (getLocalBounds());
        spectrum.setBounds (cards.spectrumCard.reduced (cardPadding));
        meter.setBounds (cards.meterCard.reduced (cardPadding));
        light.setBounds (getLocalBounds());
    }

    ~Displays() override { spectrum.setLight (nullptr); }

    /** A thirtieth of a second passes; then one read of both taps and the messages they post. */
    void read (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out)
    {
        now += 1.0 / readsPerSecond;
        input.publish (in);
        output.publish (out);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    }

    /** A frame of both rendered layers and the repaint they ask for, painted as a window
        would: the whole component tree clipped to the areas the layers asked for. */
    void frame (juce::Image& canvas)
    {
        auto& path = spectrum.getSpectrumPath();
        auto& indicator = meter.getLevelMeterView().getIndicatorView();
        const auto spectrumChanged = path.renderFrame (1.0f);
        const auto meterChanged = indicator.renderFrame (1.0f);

        juce::RectangleList<int> region;

        const auto addAreas = [&] (SoftwareLayerView& layer)
        {
            for (const auto& area : layer.getLastRepaintAreas())
                region.add (getLocalArea (&layer, area));
        };

        if (spectrumChanged)
            addAreas (path);

        if (meterChanged)
            addAreas (indicator);

        if (auto* curve = spectrum.getWidthCurve(); curve != nullptr && curve->update())
            for (const auto& area : curve->getLastRepaintAreas())
                region.add (getLocalArea (curve, area));

        if (region.isEmpty())
            return;

        for (const auto& r : region)
            repaintedPixels += static_cast<double> (r.getWidth()) * r.getHeight();

        juce::Graphics g (canvas);
        g.reduceClipRegion (region);
        paintEntireComponent (g, false);
    }

    double repaintedPixels = 0.0;
    double now = 1000.0; // seconds on the displays' clock

    BufferSource input { 2 };
    BufferSource output;
    SpectrumAnalyzerProxy analyzer { input };
    SpectrumAnalyzerKernel kernel { analyzer, [this] { return now; } };
    std::unique_ptr<WidthAnalyzer> width;
    LevelMeterKernel levels { output, [this] { return now; } };
    Cards cards;
    SpectrumAnalyzerViewWithFreqFilter spectrum;
    LevelMeterArea meter;
    LightOverlay light;
};

/** The curve's levels for a frame of stereo noise at the given level: about flat, jagged. */
std::vector<std::vector<float>> noiseLevelFrames (int count)
{
    juce::Random random (3);
    std::vector<std::vector<float>> frames;

    for (int f = 0; f < count; ++f)
    {
        std::vector<float> levels (4097);
        for (auto& l : levels)
            l = -55.0f + 10.0f * std::log10 (-std::log (std::max (1.0e-6f, random.nextFloat())));
        frames.push_back (std::move (levels));
    }

    return frames;
}

struct RotatingLevels : SpectrumProvider
{
    SpectrumFrame readSpectrum() const override { return { frames[index] }; }
    int binSize() const override { return 4097; }
    int numChannels() const override { return 2; }
    std::optional<double> sampleRate() const override { return ::sampleRate; }
    bool isActive() const override { return true; }

    std::vector<std::vector<float>> frames = noiseLevelFrames (8);
    std::size_t index = 0;
};

void SpectrumPathFrame (benchmark::State& state)
{
    RotatingLevels levels;
    SpectrumPath path (levels, SpectrumAnalyzerDrawMode::fill, juce::Colours::white, juce::Colour (0xffffb341).withAlpha (0.3f));
    path.setBounds (0, 0, spectrumViewWidth - 36, spectrumViewHeight - 20);
    juce::Image canvas (juce::Image::ARGB, path.getWidth(), path.getHeight(), true);

    for (auto _ : state)
    {
        levels.index = (levels.index + 1) % levels.frames.size();
        path.renderFrame (1.0f);
        juce::Graphics g (canvas);
        path.paintEntireComponent (g, false);
    }

    state.counters["pixels"] = static_cast<double> (path.getWidth() * path.getHeight());
}

struct MovingLevels : LevelsProvider
{
    explicit MovingLevels (int n) : n (n) {}
    std::vector<float> peaksDB() const override { return std::vector<float> (static_cast<size_t> (n), -6.0f - phase); }
    std::vector<float> rmsDB() const override { return std::vector<float> (static_cast<size_t> (n), -12.0f - phase); }
    std::vector<float> peakHoldsDB() const override { return std::vector<float> (static_cast<size_t> (n), -3.0f); }
    void readLevelsDB (std::vector<float>& p, std::vector<float>& r, std::vector<float>& h) const override
    {
        p.assign (static_cast<size_t> (n), -6.0f - phase);
        r.assign (static_cast<size_t> (n), -12.0f - phase);
        h.assign (static_cast<size_t> (n), -3.0f);
    }
    std::optional<int> numChannels() const override { return n; }
    Publisher<int>* numChannelsPublisher() override { return &counts; }

    int n;
    float phase = 0.0f;
    Publisher<int> counts;
};

void LevelMeterFrame (benchmark::State& state)
{
    const auto n = static_cast<int> (state.range (0));
    MovingLevels levels (n);
    LevelMeter::LevelMeterView meter (levels, n);
    meter.setBounds (0, 0, LevelMeterArea::levelMeterWidth (n), spectrumViewHeight - LevelMeterArea::peakDBTextHeight + 20);
    juce::Image canvas (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);

    for (auto _ : state)
    {
        levels.phase = levels.phase > 20.0f ? 0.0f : levels.phase + 0.5f;
        meter.getIndicatorView().renderFrame (1.0f);
        juce::Graphics g (canvas);
        meter.paintEntireComponent (g, false);
    }
}

/** CPU time of the calling thread, in seconds. */
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1.0e-9;
}

enum class Programme
{
    noise,           ///< stereo noise at one level
    moving,          ///< noise rising and falling 20 dB twice a second under a sine sweeping 50 Hz to 10 kHz
    silenceAfterFall ///< silence, after the curve and the meter have fallen to the floor
};

/** The input of one read of a programme, at read number i. */
void fillProgramme (Programme programme, juce::AudioBuffer<float>& in, juce::Random& random, double& phase, int i)
{
    switch (programme)
    {
        case Programme::noise:
            fillNoise (in, random, 0.5f);
            break;

        case Programme::moving:
        {
            const auto cycle = static_cast<double> (i % readsPerSecond) / readsPerSecond;
            const auto levelDb = -10.0 + 10.0 * std::cos (juce::MathConstants<double>::twoPi * 2.0 * cycle); // 0 to -20 dB
            juce::AudioBuffer<float> tone (in.getNumChannels(), in.getNumSamples());
            fillSine (tone, 50.0 * std::pow (200.0, cycle), phase, 0.3f);
            fillNoise (in, random, static_cast<float> (0.5 * std::pow (10.0, levelDb / 20.0)));

            for (int c = 0; c < in.getNumChannels(); ++c)
                in.addFrom (c, 0, tone, c, 0, in.getNumSamples());

            break;
        }

        case Programme::silenceAfterFall:
            in.clear();
            break;
    }
}

/** One second of the displays: 30 reads of both taps and 30 frames, a thirtieth of a
    second apart on the displays' clock. */
void DisplaysSecond (benchmark::State& state, Programme programme, bool withWidth = false, bool lit = true)
{
    Displays displays (2, withWidth, lit);
    juce::Image canvas (juce::Image::ARGB, displays.getWidth(), displays.getHeight(), true);
    juce::AudioBuffer<float> in (2, samplesPerRead), out (2, samplesPerRead);
    juce::Random random (5);
    double phase = 0.0;
    int readNumber = 0;

    // A second of noise first; for silence then three more seconds, in which the curve
    // and the meter fall to the floor (60 dB per second).
    fillNoise (in, random, 0.5f);

    for (int i = 0; i < readsPerSecond; ++i)
    {
        displays.read (in, in);
        displays.frame (canvas);
    }

    if (programme == Programme::silenceAfterFall)
    {
        in.clear();

        for (int i = 0; i < 3 * readsPerSecond; ++i)
        {
            displays.read (in, in);
            displays.frame (canvas);
        }
    }

    displays.repaintedPixels = 0.0;

    const auto cpuStart = threadCpuSeconds();

    for (auto _ : state)
    {
        for (int i = 0; i < framesPerSecond; ++i)
        {
            fillProgramme (programme, in, random, phase, readNumber++);
            out.makeCopyOf (in, true);
            displays.read (in, out);
            displays.frame (canvas);
        }
    }

    // CPU time of this thread per simulated second, as a percentage of one core.
    state.counters["core_percent"] = 100.0 * (threadCpuSeconds() - cpuStart) / static_cast<double> (state.iterations());
    state.counters["repainted_px_per_frame"] = displays.repaintedPixels / (static_cast<double> (state.iterations()) * framesPerSecond);
}

void writeSnapshot (juce::Component& c, const juce::File& file)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    std::cout << "wrote " << file.getFullPathName() << "\n";
}

void writeSnapshots (const juce::File& folder)
{
    folder.createDirectory();
    juce::Random random (11);

    {
        Displays displays (2);
        juce::Image canvas (juce::Image::ARGB, displays.getWidth(), displays.getHeight(), true);
        juce::AudioBuffer<float> in (2, samplesPerRead);

        for (int i = 0; i < 2 * readsPerSecond; ++i)
        {
            fillNoise (in, random, 0.5f);
            displays.read (in, in);
            displays.frame (canvas);
        }

        writeSnapshot (displays, folder.getChildFile ("noise.png"));

        // A sine sweeping up over a second; the curve falls behind it.
        double phase = 0.0;

        for (int i = 0; i < readsPerSecond; ++i)
        {
            fillSine (in, 50.0 * std::pow (200.0, i / double (readsPerSecond)), phase, 0.7f);
            displays.read (in, in);
            displays.frame (canvas);
        }

        writeSnapshot (displays, folder.getChildFile ("sweep.png"));

        in.clear();

        for (int i = 0; i < 3 * readsPerSecond; ++i)
        {
            displays.read (in, in);
            displays.frame (canvas);
        }

        writeSnapshot (displays, folder.getChildFile ("silence.png"));
    }

    {
        Displays displays (12);
        juce::Image canvas (juce::Image::ARGB, displays.getWidth(), displays.getHeight(), true);
        juce::AudioBuffer<float> in (2, samplesPerRead), out (12, samplesPerRead);

        for (int i = 0; i < readsPerSecond; ++i)
        {
            fillNoise (in, random, 0.3f);
            out.clear();

            for (int c = 0; c < 12; ++c)
                for (int s = 0; s < samplesPerRead; ++s)
                    out.setSample (c, s, std::pow (0.5f, static_cast<float> (c)) * 1.6f * (random.nextFloat() - 0.5f));

            displays.read (in, out);
            displays.frame (canvas);
        }

        writeSnapshot (displays, folder.getChildFile ("meter-7.1.4.png"));
    }
}

} // namespace

BENCHMARK (SpectrumPathFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (LevelMeterFrame)->Arg (2)->Arg (12)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (DisplaysSecond, stereo_noise, Programme::noise)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (DisplaysSecond, stereo_moving, Programme::moving)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (DisplaysSecond, silence_after_fall, Programme::silenceAfterFall)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (DisplaysSecond, stereo_noise_with_width, Programme::noise, true)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (DisplaysSecond, stereo_noise_with_width_overlay_lit, Programme::noise, true, false)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (DisplaysSecond, stereo_moving_with_width, Programme::moving, true)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (DisplaysSecond, silence_after_fall_with_width, Programme::silenceAfterFall, true)->Unit (benchmark::kMillisecond)->MinTime (2.0);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg.startsWith ("--snapshots="))
        {
            writeSnapshots (juce::File::getCurrentWorkingDirectory().getChildFile (arg.fromFirstOccurrenceOf ("=", false, false)));
            return 0;
        }
    }

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
