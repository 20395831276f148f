/*
 * Forms difference signals from the chosen channels and runs them through an owned
 * SpectrumAnalyzer. The analyser's per-difference magnitudes are then combined into one side
 * spectrum. A private Listener forwards each analysis frame to combine(), which fills the combined
 * magnitudes and then calls onFrame. prepare() replaces the analyser, so the listener is detached
 * from the old one first. add() does nothing until prepare() has run with at least two channels.
 */
#include "analysis/SideSpectrum.h"

#include <cmath>

namespace brellis
{

class SideSpectrum::Listener : public SpectrumAnalyzer::IListener
{
public:
    explicit Listener (SideSpectrum& ownerToUse) : owner (ownerToUse) {}

    void onAnalysisFrame (SpectrumAnalyzer*, const SpectrumData& frame) override { owner.combine (frame); }

private:
    SideSpectrum& owner;
};

SideSpectrum::SideSpectrum() : listener (std::make_unique<Listener> (*this)) {}

// The listener member is destroyed before the analyser, so it is detached here to keep the
// analyser from holding a dangling pointer.
SideSpectrum::~SideSpectrum()
{
    if (analyzer != nullptr)
        analyzer->removeListener (listener.get());
}

void SideSpectrum::prepare (std::vector<int> channelsToUse, int fftOrder)
{
    if (analyzer != nullptr)
        analyzer->removeListener (listener.get());

    channels = std::move (channelsToUse);
    const auto numChannels = static_cast<int> (channels.size());
    // Two channels need one difference, the side signal; otherwise there is one per channel, and
    // at least one, so the analyser always has a channel.
    const auto numDifferences = numChannels == 2 ? 1 : juce::jmax (1, numChannels);

    analyzer = std::make_unique<SpectrumAnalyzer> (numDifferences, fftOrder);
    analyzer->addListener (listener.get());
    binSize = analyzer->getBinSize();
    combined.assign (static_cast<size_t> (binSize), 0.0f);
    differences.setSize (numDifferences, 4096);
}

void SideSpectrum::add (const juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = static_cast<int> (channels.size());

    if (analyzer == nullptr || numChannels < 2)
        return;

    for (const auto channel : channels)
        if (channel >= buffer.getNumChannels())
            return;

    const auto numSamples = buffer.getNumSamples();
    // Keeps the channel count and reallocates only when this buffer is longer than any before; old
    // contents need not survive, since every sample is rewritten below.
    differences.setSize (differences.getNumChannels(), numSamples, false, false, true);

    if (numChannels == 2)
    {
        const auto* left = buffer.getReadPointer (channels[0]);
        const auto* right = buffer.getReadPointer (channels[1]);
        auto* side = differences.getWritePointer (0);

        // Side signal (L - R) / 2; for example, L = 1 and R = 0.2 give 0.4.
        for (int n = 0; n < numSamples; ++n)
            side[n] = 0.5f * (left[n] - right[n]);
    }
    else
    {
        const auto scale = 1.0f / static_cast<float> (numChannels);

        for (int n = 0; n < numSamples; ++n)
        {
            float mean = 0.0f;

            for (const auto channel : channels)
                mean += buffer.getSample (channel, n);

            mean *= scale;

            for (int i = 0; i < numChannels; ++i)
                differences.setSample (i, n, buffer.getSample (channels[static_cast<size_t> (i)], n) - mean);
        }
    }

    analyzer->addSamples (differences);
}

void SideSpectrum::combine (const SpectrumData& frame)
{
    const auto numDifferences = frame.getNumChannels();

    if (numDifferences == 1)
    {
        // Both differences of a pair have the magnitude of the side signal.
        const auto* side = frame.getReadPointer (0);
        // With one difference, its magnitudes are used as they stand.
        std::copy (side, side + binSize, combined.begin());
    }
    else
    {
        const auto scale = 1.0f / static_cast<float> (numDifferences);

        for (int k = 0; k < binSize; ++k)
        {
            float power = 0.0f;

            for (int c = 0; c < numDifferences; ++c)
                power += frame.getSample (c, k) * frame.getSample (c, k);

            // RMS across the differences; for example, magnitudes 3 and 4 give sqrt(25 / 2), about
            // 3.54.
            combined[static_cast<size_t> (k)] = std::sqrt (power * scale);
        }
    }

    if (onFrame != nullptr)
        onFrame();
}

} // namespace brellis
