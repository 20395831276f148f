/*
 * Gives the editor side a new handle on the processor's plug-in state, input tap or output tap on
 * every call, each wrapping the address of the processor's own object.
 */
#include "bridge/ProcessorHandles.h"

namespace brellis
{

std::shared_ptr<IPluginStateWrapper> AudioPluginAudioProcessorWrapper::getPluginState() const
{
    return std::make_shared<IPluginStateWrapper> (&processor->getPluginState());
}

std::shared_ptr<AudioTapWrapper> AudioPluginAudioProcessorWrapper::getInputTap() const
{
    return std::make_shared<AudioTapWrapper> (&processor->getInputTap());
}

std::shared_ptr<AudioTapWrapper> AudioPluginAudioProcessorWrapper::getOutputTap() const
{
    return std::make_shared<AudioTapWrapper> (&processor->getOutputTap());
}

} // namespace brellis
