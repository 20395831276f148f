/*
 * Wires up one editor instance. It sets the shared factory, builds the processor model and the
 * plug-in state model, then stacks the content view and, on top, the focus area. The calls to
 * Factory::shared() below depend on setShared having run first.
 */
#include "editor/shell/PluginView.h"

#include "bridge/ObservableState.h"
#include "bridge/PluginProcessorWrapper.h"
#include "editor/shell/UserManual.h"

namespace brellis
{

PluginView::PluginView (juce::Rectangle<int> frame,
                        std::shared_ptr<AudioPluginAudioProcessorWrapper> processor,
                        std::shared_ptr<AudioPluginAudioProcessorEditorWrapper> editor,
                        std::shared_ptr<KivAudioWrapperFactory> factory,
                        ViewFactories views,
                        std::function<void()> openDocumentation)
{
    pluginStateHandle = processor->getPluginState();
    Factory::setShared (std::move (factory));

    processorModel = std::make_shared<PluginProcessorWrapper> (processor, [] { return Factory::shared().makeParameterListener(); });

    editorDestructionListener = Factory::shared().makeDestructionListener();
    // The callback holds only a weak pointer, so it does nothing if the model is already gone.
    editorDestructionListener->setCallback ([weakModel = std::weak_ptr<PluginProcessorWrapper> (processorModel)]
    {
        if (auto model = weakModel.lock())
            model->outputTapReader().releaseTap();
    });
    editor->addDestructionListener (*editorDestructionListener);

    setBounds (frame);
    setLookAndFeel (&lookAndFeel.get());

    // When no opener is given, the documentation button opens the installed manual.
    if (openDocumentation == nullptr)
        openDocumentation = [] { UserManual::open(); };

    contentView = std::make_unique<ContentView> (*processorModel,
                                                 std::make_shared<ObservablePluginState> (pluginStateHandle, Factory::shared().makeChangeListener()),
                                                 navigator, std::move (views), std::move (openDocumentation));
    addAndMakeVisible (*contentView);
    // Added last, so the focus area lies over the content.
    addAndMakeVisible (focusArea);
    // setBounds above ran before contentView existed, so the layout is run again now.
    resized();
}

PluginView::~PluginView()
{
    // The views go while the look-and-feel is still set on this view.
    contentView.reset();
    setLookAndFeel (nullptr);
}

void PluginView::resized()
{
    // Null while the constructor's setBounds triggers a resize.
    if (contentView != nullptr)
        contentView->setBounds (getLocalBounds());

    focusArea.setBounds (getLocalBounds());
}

} // namespace brellis
