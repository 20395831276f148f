#pragma once

#include "core/PluginProcessor.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvane::render
{

/** What the processor is set up with before a file runs through it. */
struct EngineSettings
{
    juce::AudioChannelSet layout;
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::optional<float> frequency; // plain values; none keeps the parameter's default
    std::optional<float> intensity;
    std::optional<int> method; // "Method" choice index; none keeps the default (summing)
    bool solo = false;
    std::optional<std::vector<bool>> lfeFlags; // one per channel; none keeps the layout's defaults
};

/** The real plug-in processor, driven offline: it is given the layout, the LFE flags
    and the parameters, told it runs offline and prepared, which builds its signal path
    there and then, so the file is processed by it from its first sample. */
class RenderEngine
{
public:
    RenderEngine();
    ~RenderEngine();

    /** Applies the layout, the LFE flags and the parameters, then prepares the
        processor. Throws ToolError if the processor refuses any of them. */
    void configure (const EngineSettings& settings);

    /** Processes one block in place; the block holds at most the prepared block size. */
    void process (juce::AudioBuffer<float>& block);

    /** The processor's latency in samples, as reported to a host once prepared. */
    int latency() const { return processor->getLatencySamples(); }

    /** True if the processor rebuilt its signal path since it was prepared. */
    bool hasRenewedSinceConfigured() const { return processor->getSignalPath().getNumRenewals() != renewalsWhenConfigured; }

    brellis::AudioPluginAudioProcessor& getProcessor() noexcept { return *processor; }

    /** The LFE flag of each channel, as the processor's channel list has them now. */
    std::vector<bool> lfeFlags() const;

    /** Sets a parameter from its plain value, refusing values outside its range. */
    static void setParameter (brellis::AudioPluginAudioProcessor&, const juce::String& id, float plainValue);

    /** Creates the processor without its one-line greeting on standard error, which
        would otherwise land in the middle of the tool's own output. */
    static std::unique_ptr<brellis::AudioPluginAudioProcessor> createProcessor();

private:
    std::unique_ptr<brellis::AudioPluginAudioProcessor> processor;
    int renewalsWhenConfigured = 0;
    juce::MidiBuffer midi;
};

/** Replaces the LFE flags of the processor's channel list (one per channel of the
    layout in force); throws ToolError when the list does not describe that layout. */
void applyLfeFlags (brellis::AudioPluginAudioProcessor&, const std::vector<bool>& flags);

} // namespace tolvane::render
