#pragma once

#include "dsp/ProcessorBase.h"

namespace brellis
{

/** The signal path the renewal code holds: a processor built for one bus layout and
    one channel description. */
class IMainProcessor : public ProcessorBase
{
public:
    using ProcessorBase::ProcessorBase;
    ~IMainProcessor() override = default;
};

} // namespace brellis
