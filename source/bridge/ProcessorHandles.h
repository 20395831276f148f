#pragma once

#include "bridge/AudioTapWrapper.h"
#include "bridge/BridgingDestructionListener.h"
#include "bridge/StateHandles.h"
#include "common/DestructionBroadcaster.h"
#include "core/PluginProcessor.h"

#include <memory>

namespace brellis
{

/** The plug-in processor as the editor side sees it. The processor outlives every editor,
    so this handle is not guarded. Message thread. */
class AudioPluginAudioProcessorWrapper
{
public:
    explicit AudioPluginAudioProcessorWrapper (AudioPluginAudioProcessor* processorToUse) noexcept
        : processor (processorToUse) {}

    AudioPluginAudioProcessor* getInternalPtr() const noexcept { return processor; }

    /** Each a new handle. */
    std::shared_ptr<IPluginStateWrapper> getPluginState() const;
    std::shared_ptr<AudioTapWrapper> getInputTap() const;
    std::shared_ptr<AudioTapWrapper> getOutputTap() const;

    juce::String getVersion() const { return processor->getVersion(); }

    /** The flat parameter list, in parameter-index order. */
    const juce::Array<juce::AudioProcessorParameter*>& getParameters() const { return processor->getParameters(); }
    const juce::AudioProcessorParameterGroup& getParameterTree() const { return processor->getParameterTree(); }

    double getSampleRate() const { return processor->getSampleRate(); }
    int getBlockSize() const { return processor->getBlockSize(); }

private:
    AudioPluginAudioProcessor* processor;
};

/** The editor host as the editor side sees it: the announcement of its end, which the
    editor host makes first thing in its destructor. */
class AudioPluginAudioProcessorEditorWrapper
{
public:
    explicit AudioPluginAudioProcessorEditorWrapper (DestructionBroadcaster& editorDestructionToUse) noexcept
        : editorDestruction (editorDestructionToUse) {}

    /** The listener is called first thing when the editor host is destroyed. There is no
        removal: the listener handle must live as long as the editor host. */
    void addDestructionListener (DestructionListenerHandle& listener)
    {
        editorDestruction.addDestructionListener (listener.getInternalPtr());
    }

private:
    DestructionBroadcaster& editorDestruction;
};

} // namespace brellis
