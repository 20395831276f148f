#pragma once

#include "common/DestructionBroadcaster.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brellis
{

class AudioPluginAudioProcessor;
class PluginView;

/** The editor window the host shows. It hosts one plain child component that holds
    the root view PluginView, and announces its destruction before that view goes away. */
class AudioPluginAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor&);
    ~AudioPluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Component& getRootViewHost() noexcept { return rootViewHost; }
    DestructionBroadcaster& getDestructionBroadcaster() noexcept { return destructionBroadcaster; }
    AudioPluginAudioProcessor& getProcessor() noexcept { return processorRef; }
    PluginView& getRootView() noexcept { return *rootView; }

private:
    class Announcer : public DestructionBroadcaster
    {
    public:
        void announce() { notifyDestructionListeners(); }
    };

    juce::Component rootViewHost;
    Announcer destructionBroadcaster;
    AudioPluginAudioProcessor& processorRef;
    std::unique_ptr<PluginView> rootView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessorEditor)
};

} // namespace brellis
