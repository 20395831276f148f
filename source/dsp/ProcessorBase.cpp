#include "dsp/ProcessorBase.h"

namespace brellis
{

ProcessorBase::ProcessorBase() = default;

ProcessorBase::ProcessorBase (const BusesProperties& ioLayouts) : juce::AudioProcessor (ioLayouts)
{
}

ProcessorBase::~ProcessorBase()
{
    // Observers hear about the end while the processor part is still whole.
    notifyDestructionListeners();
}

} // namespace brellis
