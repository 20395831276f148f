#include "core/PluginProcessor.h"

#include "core/ParameterFactory.h"
#include "core/PluginEditor.h"
#include "core/Version.h"
#include "model/IDs.h"

#include <iostream>

namespace brellis
{

static_assert (versionCode == 66816);

AudioPluginAudioProcessor::BusesProperties AudioPluginAudioProcessor::makeBusesProperties()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

AudioPluginAudioProcessor::AudioPluginAudioProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      parameters (*this, nullptr, IDs::parameters, ParameterFactory::makeParameterLayout())
{
    std::cerr << getName() << " v" << versionString << std::endl;
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor()
{
    masterReference.clear();
}

const juce::String AudioPluginAudioProcessor::getName() const { return productName; }
juce::String AudioPluginAudioProcessor::getVersion() const { return versionString; }

void AudioPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    applyLayoutToTaps();

    inputTap.prepareToPlay (sampleRate, samplesPerBlock);
    outputTap.prepareToPlay (sampleRate, samplesPerBlock);
}

void AudioPluginAudioProcessor::applyLayoutToTaps()
{
    // Each tap has one input bus: the main input set for the input tap, the main output
    // set for the output tap.
    BusesLayout inputTapLayout, outputTapLayout;
    inputTapLayout.inputBuses.add (getBusesLayout().getMainInputChannelSet());
    outputTapLayout.inputBuses.add (getBusesLayout().getMainOutputChannelSet());
    inputTap.setBusesLayout (inputTapLayout);
    outputTap.setBusesLayout (outputTapLayout);
}

void AudioPluginAudioProcessor::releaseResources()
{
}

void AudioPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    inputTap.processBlock (buffer, midi);

    const auto numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        juce::FloatVectorOperations::clip (samples, samples, -outputClipLimit, outputClipLimit, numSamples);
    }

    outputTap.processBlock (buffer, midi);
}

bool AudioPluginAudioProcessor::isSignalPathSettled() const
{
    return true;
}

bool AudioPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return input == layouts.getMainOutputChannelSet() && input.size() > 0;
}

double AudioPluginAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool AudioPluginAudioProcessor::acceptsMidi() const { return false; }
bool AudioPluginAudioProcessor::producesMidi() const { return false; }
bool AudioPluginAudioProcessor::isMidiEffect() const { return false; }

bool AudioPluginAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    auto* editor = new AudioPluginAudioProcessorEditor (*this);
    editor->setSize (editorWidth, editorHeight);
    editor->setResizable (true, true);
    editor->setResizeLimits (editorMinWidth, editorMinHeight, editorMaxWidth, editorMaxHeight);
    return editor;
}

int AudioPluginAudioProcessor::getNumPrograms() { return 1; }
int AudioPluginAudioProcessor::getCurrentProgram() { return 0; }
void AudioPluginAudioProcessor::setCurrentProgram (int) {}
const juce::String AudioPluginAudioProcessor::getProgramName (int) { return {}; }
void AudioPluginAudioProcessor::changeProgramName (int, const juce::String&) {}

void AudioPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree root (IDs::state);
    root.setProperty (IDs::pluginVersion, versionString, nullptr);
    root.appendChild (parameters.copyState(), nullptr);

    juce::MemoryOutputStream stream (destData, false);
    root.writeToStream (stream);
}

void AudioPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = juce::ValueTree::readFromData (data, static_cast<size_t> (juce::jmax (0, sizeInBytes)));

    if (! root.isValid() || ! root.hasType (IDs::state))
        return;

    const auto parameterTree = root.getChildWithName (IDs::parameters);

    if (parameterTree.isValid())
        parameters.replaceState (parameterTree);
}

} // namespace brellis

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new brellis::AudioPluginAudioProcessor();
}
