/*
 * Passes each analyser frame to the owning handle's callback with a wrapped analyser and a copied
 * frame; without a callback, the frame is dropped.
 */
#include "bridge/SpectrumAnalyzerWrappers.h"

namespace brellis
{

void SpectrumAnalyzerBridgingListener::onAnalysisFrame (SpectrumAnalyzer* analyzer, const SpectrumData& frame)
{
    if (auto callback = owner.getOnAnalysisFrame())
    {
        SpectrumAnalyzerWrapper analyzerHandle (analyzer);
        callback (analyzerHandle, std::make_shared<SpectrumAnalyzerSpectrumDataWrapper> (frame));
    }
}

} // namespace brellis
