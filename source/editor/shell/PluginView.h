#pragma once

#include "bridge/Factory.h"
#include "bridge/ProcessorHandles.h"
#include "editor/shell/ContentView.h"
#include "editor/shell/ProToolsWindowActivationArea.h"
#include "editor/toolkit/EditorTooltipWindow.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"

namespace brellis
{

/** The root view of an editor. It sets the process-wide factory, makes the editor-side
    models (the processor model with its tap readers, the plug-in state model), the
    navigator (at "/") and the view tree: the main screen with its layers and, over it,
    the focus area. The whole tree uses the editor's dark look.

    When the editor host goes, the listener registered with it releases the output tap
    before this view is destroyed. */
class PluginView : public juce::Component
{
public:
    PluginView (juce::Rectangle<int> frame,
                std::shared_ptr<AudioPluginAudioProcessorWrapper> processor,
                std::shared_ptr<AudioPluginAudioProcessorEditorWrapper> editor,
                std::shared_ptr<KivAudioWrapperFactory> factory,
                ViewFactories views = ViewFactories::product(),
                std::function<void()> openDocumentation = nullptr);
    ~PluginView() override;

    PluginView() = delete;

    PluginProcessorWrapper& getProcessor() noexcept { return *processorModel; }
    std::shared_ptr<PluginProcessorWrapper> getProcessorModel() const { return processorModel; }
    Navigator& getNavigator() noexcept { return navigator; }
    ContentView& getContentView() noexcept { return *contentView; }
    ProToolsWindowActivationArea& getFocusArea() noexcept { return focusArea; }

    void resized() override;

private:
    juce::SharedResourcePointer<TolvaneLookAndFeel> lookAndFeel;
    std::shared_ptr<IPluginStateWrapper> pluginStateHandle;
    std::shared_ptr<PluginProcessorWrapper> processorModel;
    std::shared_ptr<DestructionListenerHandle> editorDestructionListener;
    Navigator navigator;
    std::unique_ptr<ContentView> contentView;
    ProToolsWindowActivationArea focusArea;
    EditorTooltipWindow tooltipWindow { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginView)
};

} // namespace brellis
