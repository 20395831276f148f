/*
 * Wraps the plugin processor for offline rendering. createProcessor() builds it with standard
 * error sent to /dev/null, which discards whatever the constructor prints. configure() sets the
 * bus layout, then the LFE flags, then the parameters, and finally prepares the processor and
 * records its renewal count as a baseline. process() forwards blocks together with the engine's
 * MIDI buffer, so configure() must run before it.
 */
#include "RenderEngine.h"

#include "ToolError.h"

#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace tolvane::render
{

namespace
{

std::string describe (const juce::AudioChannelSet& set)
{
    return set.getDescription().toStdString() + " (" + std::to_string (set.size()) + " channels)";
}

/** Points standard error at /dev/null for its lifetime. */
class SilencedStandardError
{
public:
    // Flushing first sends text already buffered to the real standard error. The redirect happens
    // only when both the dup and the open succeeded, and the /dev/null descriptor can be closed
    // afterwards because descriptor 2 now refers to it.
    SilencedStandardError()
    {
        std::cerr.flush();
        saved = ::dup (STDERR_FILENO);
        const auto null = ::open ("/dev/null", O_WRONLY);

        if (saved >= 0 && null >= 0)
            ::dup2 (null, STDERR_FILENO);

        if (null >= 0)
            ::close (null);
    }

    // The saved descriptor is put back and closed; if the dup failed, there is nothing to restore.
    ~SilencedStandardError()
    {
        std::cerr.flush();

        if (saved >= 0)
        {
            ::dup2 (saved, STDERR_FILENO);
            ::close (saved);
        }
    }

private:
    int saved = -1;
};


} // namespace

RenderEngine::RenderEngine() : processor (createProcessor()) {}

RenderEngine::~RenderEngine()
{
    processor->releaseResources();
}

std::unique_ptr<brellis::AudioPluginAudioProcessor> RenderEngine::createProcessor()
{
    // Silencing covers only the processor's construction and ends when this scope returns.
    SilencedStandardError silenced;
    return std::make_unique<brellis::AudioPluginAudioProcessor>();
}

void RenderEngine::setParameter (brellis::AudioPluginAudioProcessor& target, const juce::String& id, float plainValue)
{
    auto* parameter = target.getParameterState().getParameter (id);

    if (parameter == nullptr)
        throw ToolError ("the processor has no parameter \"" + id.toStdString() + "\"");

    const auto& range = parameter->getNormalisableRange();

    // The value is checked in plain units against the parameter's own range, so an out-of-range
    // option fails as a usage error instead of being accepted.
    if (plainValue < range.start || plainValue > range.end)
        throw UsageError ("\"" + id.toStdString() + "\" " + juce::String (plainValue).toStdString()
                          + " is outside the range " + juce::String (range.start).toStdString() + " to "
                          + juce::String (range.end).toStdString() + " " + parameter->getLabel().toStdString());

    // The host-facing setter takes a normalised 0..1 value, hence the conversion from plain units.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void RenderEngine::configure (const EngineSettings& settings)
{
    juce::AudioProcessor::BusesLayout layout;
    // Input and output get the same layout, since the render writes as many channels as it reads.
    layout.inputBuses.add (settings.layout);
    layout.outputBuses.add (settings.layout);

    if (! processor->setBusesLayout (layout))
        throw ToolError ("the processor refuses the layout " + describe (settings.layout));

    // LFE flags follow the layout because the processor fills its channel list from the layout it
    // was given.
    if (settings.lfeFlags.has_value())
        applyLfeFlags (*processor, *settings.lfeFlags);

    if (settings.frequency.has_value())
        setParameter (*processor, "Frequency", *settings.frequency);

    if (settings.intensity.has_value())
        setParameter (*processor, "Intensity", *settings.intensity);

    // The choice index is passed as a plain value and checked against the choice parameter's range
    // like any other.
    if (settings.method.has_value())
        setParameter (*processor, "Method", static_cast<float> (*settings.method));

    setParameter (*processor, "Low Band Solo", settings.solo ? 1.0f : 0.0f);

    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (settings.sampleRate, settings.blockSize);
    processor->prepareToPlay (settings.sampleRate, settings.blockSize);
    // processFile asks the engine whether the signal path renewed after this point, so this count
    // must be taken after prepareToPlay.
    renewalsWhenConfigured = processor->getSignalPath().getNumRenewals();
}

void RenderEngine::process (juce::AudioBuffer<float>& block)
{
    processor->processBlock (block, midi);
}

std::vector<bool> RenderEngine::lfeFlags() const
{
    std::vector<bool> flags;

    // A null channel entry counts as non-LFE, and with no channel list the result is empty.
    if (auto* channels = processor->getPluginState().channelList())
        for (int i = 0; i < channels->size(); ++i)
            flags.push_back ((*channels)[i] != nullptr && (*channels)[i]->isLFE());

    return flags;
}

void applyLfeFlags (brellis::AudioPluginAudioProcessor& target, const std::vector<bool>& flags)
{
    auto* channels = target.getPluginState().channelList();
    const auto count = channels != nullptr ? channels->size() : 0;

    // The processor fills its channel list from the layout it was given; the tool only
    // replaces the flags, exactly as the editor's LFE selection does.
    if (count != static_cast<int> (flags.size()))
        throw ToolError ("--lfe: the processor describes " + std::to_string (count) + " channels for this "
                         + std::to_string (flags.size()) + "-channel layout, so the LFE channels cannot be chosen");

    // Only flags that differ from the channel's current state are set.
    for (int i = 0; i < count; ++i)
        if (auto* channel = (*channels)[i]; channel != nullptr && channel->isLFE() != flags[static_cast<size_t> (i)])
            channel->setIsLFE (flags[static_cast<size_t> (i)]);
}

} // namespace tolvane::render
