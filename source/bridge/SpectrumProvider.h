#pragma once

#include "common/Publisher.h"

#include <optional>
#include <vector>

namespace brellis
{

/** One array of linear bin magnitudes per channel, binSize values each. */
using SpectrumFrame = std::vector<std::vector<float>>;

/** A source of spectrum frames for the spectrum display. */
class SpectrumProvider
{
public:
    virtual ~SpectrumProvider() = default;

    /** The current frame; numChannels arrays of binSize zeros before the first. */
    virtual SpectrumFrame readSpectrum() const = 0;
    virtual int binSize() const = 0;
    virtual int numChannels() const = 0;
    virtual std::optional<double> sampleRate() const = 0;
    virtual bool isActive() const = 0;
};

/** A spectrum source that also publishes every new frame (message thread). */
class SpectrumProviderWithPublisher : public SpectrumProvider
{
public:
    virtual Publisher<SpectrumFrame>& spectrumPublisher() = 0;
};

} // namespace brellis
