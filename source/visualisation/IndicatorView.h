#pragma once

#include "visualisation/LevelMeterCoordinator.h"

#include <memory>

namespace brellis::LevelMeter
{

/** The meter's bars as a rendered layer (30 frames per second, screen-blended over the
    meter's #191919 background). It has a coordinator only while the channel count is at
    least 1; a new count makes a new coordinator with buffers for it. */
class IndicatorView : public SoftwareLayerView
{
public:
    /** The source must outlive the view. */
    IndicatorView (const LevelsProvider& levelsProvider, int numChannels);
    ~IndicatorView() override;

    void setNumChannels (int numChannels);
    int getNumChannels() const noexcept { return numChannels; }
    Coordinator* getCoordinator() const noexcept { return coordinator.get(); }

private:
    const LevelsProvider& levelsProvider;
    int numChannels = -1;
    std::unique_ptr<Coordinator> coordinator;
};

} // namespace brellis::LevelMeter
