/*
 * Turns analyser frames into one animated decibel curve: each published frame is averaged over its
 * channels and converted to decibels, then posted to the message loop and sent into the stream the
 * animator reads, and both read methods return the animator's current levels.
 */
#include "visualisation/SpectrumAnalyzerKernel.h"

#include "analysis/Decibels.h"

#include <limits>

namespace brellis
{

SpectrumAnalyzerKernel::SpectrumAnalyzerKernel (SpectrumProviderWithPublisher& source, CurrentTimeProvider clock)
    : provider (source)
{
    frameSubscription = provider.spectrumPublisher().subscribe ([this] (const SpectrumFrame& frame)
    {
        // The levels are computed in the callback and captured by value, so the posted task does
        // not hold the frame.
        poster.post ([this, levels = averageToDecibels (frame)] { levelsStream.send (levels); });
    });

    returnMotionAnimator = std::make_unique<ReturnMotionAnimator> (
        AnimationSourceBufferProvider { levelsStream, noLengthChanges, provider.binSize() },
        -std::numeric_limits<float>::infinity(), returnSpeedDBPerSec, std::move (clock));
}

SpectrumFrame SpectrumAnalyzerKernel::readSpectrum() const
{
    return { returnMotionAnimator->current() };
}

void SpectrumAnalyzerKernel::readFirstChannel (std::vector<float>& levels) const
{
    returnMotionAnimator->currentInto (levels);
}

std::vector<float> SpectrumAnalyzerKernel::averageToDecibels (const SpectrumFrame& frame)
{
    if (frame.empty())
        return {};

    // The first channel sets the length and a shorter channel adds only to its own bins; with two
    // channels at 0.5 and 1.5 the average is 1.0, which is 0 dB.
    const auto length = frame.front().size();
    const auto weight = 1.0f / static_cast<float> (frame.size());
    std::vector<float> average (length, 0.0f);

    for (const auto& channel : frame)
        for (std::size_t i = 0; i < std::min (length, channel.size()); ++i)
            average[i] += channel[i] * weight;

    return Decibels::gainBufferToDecibels (average);
}

} // namespace brellis
