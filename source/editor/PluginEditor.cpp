/*
 * Builds the editor the host shows. It puts a plain host component inside the editor and creates
 * the PluginView root in it from wrappers around the processor and the editor's destruction
 * broadcaster. It shares the view's look-and-feel and resizes both host and view along with the
 * editor. createPluginEditor adds the initial size and the resize limits.
 */
#include "editor/PluginEditor.h"

#include "core/PluginProcessor.h"
#include "editor/shell/PluginView.h"

namespace brellis
{

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& p)
    : juce::AudioProcessorEditor (&p), processorRef (p)
{
    addAndMakeVisible (rootViewHost);

    // The view starts at the processor's default editor size. The wrappers are passed as shared
    // pointers, so parts of the view can keep them.
    rootView = std::make_unique<PluginView> (juce::Rectangle<int> (AudioPluginAudioProcessor::editorWidth,
                                                                   AudioPluginAudioProcessor::editorHeight),
                                             std::make_shared<AudioPluginAudioProcessorWrapper> (&p),
                                             std::make_shared<AudioPluginAudioProcessorEditorWrapper> (destructionBroadcaster),
                                             std::make_shared<KivAudioWrapperFactory>());
    rootViewHost.addAndMakeVisible (*rootView);

    // The corner resizer is the host's own child; it takes the editor's look too.
    setLookAndFeel (&rootView->getLookAndFeel());
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    // Observers of the editor hear about its end while the hosted view still exists.
    destructionBroadcaster.announce();

    // Clearing the look-and-feel first means the editor holds no reference to the view's
    // look-and-feel once the view is gone.
    setLookAndFeel (nullptr);
    rootView.reset();
}

juce::AudioProcessorEditor* createPluginEditor (AudioPluginAudioProcessor& processor)
{
    using P = AudioPluginAudioProcessor;
    auto* editor = new AudioPluginAudioProcessorEditor (processor);
    editor->setSize (P::editorWidth, P::editorHeight);
    editor->setResizable (true, true);
    editor->setResizeLimits (P::editorMinWidth, P::editorMinHeight, P::editorMaxWidth, P::editorMaxHeight);
    return editor;
}

void AudioPluginAudioProcessorEditor::paint (juce::Graphics&)
{
}

void AudioPluginAudioProcessorEditor::resized()
{
    rootViewHost.setBounds (getLocalBounds());

    // The null check covers a resize while there is no root view, as after the destructor's reset.
    if (rootView != nullptr)
        rootView->setBounds (rootViewHost.getLocalBounds());
}

} // namespace brellis
