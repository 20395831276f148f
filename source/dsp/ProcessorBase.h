/*
 * Gives the inner processors a complete juce::AudioProcessor whose every hook does nothing or
 * returns an empty answer, so a subclass overrides only the processing it needs. It mixes in
 * DestructionBroadcaster so that observers learn of the processor's end.
 */
#pragma once

#include "common/DestructionBroadcaster.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brellis
{

/** Base of the inner processors (band splitter, main processor, renewal, taps): a full
    framework processor with do-nothing defaults that announces its destruction. */
class ProcessorBase : public juce::AudioProcessor, public DestructionBroadcaster
{
public:
    ProcessorBase();
    explicit ProcessorBase (const BusesProperties& ioLayouts);
    ~ProcessorBase() override;

    const juce::String getName() const override { return {}; }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Both sample precisions get no-op overrides. A subclass that overrides only the float version
    // leaves double-precision blocks unchanged.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    // The base reports no editor, no programs and no saved state; a subclass that needs any of
    // these must override both halves of the pair.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorBase)
};

} // namespace brellis
