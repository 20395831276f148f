#include "core/PluginEditor.h"

#include "core/PluginProcessor.h"

namespace brellis
{

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& p)
    : juce::AudioProcessorEditor (&p), processorRef (p)
{
    addAndMakeVisible (rootViewHost);
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    // Observers of the editor hear about its end while the hosted view still exists.
    destructionBroadcaster.announce();
}

void AudioPluginAudioProcessorEditor::paint (juce::Graphics&)
{
}

void AudioPluginAudioProcessorEditor::resized()
{
    rootViewHost.setBounds (getLocalBounds());
}

} // namespace brellis
