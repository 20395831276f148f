#include "bridge/ParameterListener.h"

#include <bit>

namespace brellis
{

AudioProcessorParameterBridgingListener::AudioProcessorParameterBridgingListener (ParameterListenerHandle& ownerToUse)
    : owner (ownerToUse)
{
    startTimer (deliveryIntervalMs);
}

AudioProcessorParameterBridgingListener::~AudioProcessorParameterBridgingListener()
{
    stopTimer();
    masterReference.clear();
}

void AudioProcessorParameterBridgingListener::parameterValueChanged (int parameterIndex, float newValue)
{
    if (! owner.hasParameterValueChanged())
        return;

    if (! queue.push ({ parameterIndex, newValue, false, false }))
    {
        const auto packed = (static_cast<std::uint64_t> (static_cast<std::uint32_t> (parameterIndex)) << 32)
                            | std::bit_cast<std::uint32_t> (newValue);
        lastDroppedValue.store (packed, std::memory_order_relaxed);
        valueDropped.store (true, std::memory_order_release);
    }
}

void AudioProcessorParameterBridgingListener::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (! owner.hasParameterGestureChanged())
        return;

    queue.push ({ parameterIndex, 0.0f, true, gestureIsStarting });
}

void AudioProcessorParameterBridgingListener::deliverPendingEvents()
{
    // A callback may destroy this listener (its model goes away); stop as soon as it has.
    const juce::WeakReference<AudioProcessorParameterBridgingListener> self (this);
    Event event;

    while (queue.pop (event))
    {
        deliver (event);

        if (self == nullptr)
            return;
    }

    if (valueDropped.exchange (false, std::memory_order_acquire))
    {
        const auto packed = lastDroppedValue.load (std::memory_order_relaxed);
        deliver ({ static_cast<int> (static_cast<std::uint32_t> (packed >> 32)),
                   std::bit_cast<float> (static_cast<std::uint32_t> (packed & 0xffffffffu)),
                   false,
                   false });
    }
}

void AudioProcessorParameterBridgingListener::deliver (const Event& event)
{
    // The callback is looked up again now: it may have been replaced or cleared since.
    if (event.isGesture)
    {
        if (auto callback = owner.getParameterGestureChanged())
            callback (event.parameterIndex, event.gestureIsStarting);
    }
    else
    {
        if (auto callback = owner.getParameterValueChanged())
            callback (event.parameterIndex, event.value);
    }
}

//==============================================================================
ParameterListenerHandle::ParameterListenerHandle()
    : adapter (std::make_unique<AudioProcessorParameterBridgingListener> (*this))
{
}

ParameterListenerHandle::~ParameterListenerHandle()
{
    adapter.reset();
}

void ParameterListenerHandle::setParameterValueChanged (ValueChangedCallback callback)
{
    valueChanged = std::move (callback);
    hasValueChanged.store (valueChanged != nullptr, std::memory_order_release);
}

void ParameterListenerHandle::setParameterGestureChanged (GestureChangedCallback callback)
{
    gestureChanged = std::move (callback);
    hasGestureChanged.store (gestureChanged != nullptr, std::memory_order_release);
}

} // namespace brellis
