/*
 * Carries parameter events from whatever thread raised them to the message thread. Each listener
 * pushes events into its own bounded queue and flags one process-wide DeliveryClock. On each tick
 * the clock drains every registered listener's queue into its handle's callbacks. The clock is
 * started by the first listener and stopped when the last one leaves. It switches between a fast
 * and a slow interval depending on whether events arrived since the previous tick.
 */
#include "bridge/ParameterListener.h"

#include <algorithm>
#include <bit>

namespace brellis
{

AudioProcessorParameterBridgingListener::AudioProcessorParameterBridgingListener (ParameterListenerHandle& ownerToUse)
    : owner (ownerToUse)
{
    deliveryClock->add (*this);
}

AudioProcessorParameterBridgingListener::~AudioProcessorParameterBridgingListener()
{
    deliveryClock->remove (*this);
    // Clears the weak references after leaving the clock, so a deliverPendingEvents running this
    // listener's callback sees self turn null and stops.
    masterReference.clear();
}

void AudioProcessorParameterBridgingListener::DeliveryClock::add (AudioProcessorParameterBridgingListener& listener)
{
    const juce::ScopedLock sl (lock);
    listeners.push_back (&listener);

    if (! isTimerRunning())
        startTimer (deliveryIntervalMs);
}

void AudioProcessorParameterBridgingListener::DeliveryClock::remove (AudioProcessorParameterBridgingListener& listener)
{
    const juce::ScopedLock sl (lock);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), &listener), listeners.end());

    if (listeners.empty())
        stopTimer();
}

void AudioProcessorParameterBridgingListener::DeliveryClock::eventQueued() noexcept
{
    eventsSinceLastTick.store (true, std::memory_order_relaxed);

    // On the message thread (the thread the clock ticks on), ticking fast again costs
    // nothing that matters; other threads, the audio thread among them, only leave the flag.
    if (juce::Thread::getCurrentThreadId() == tickingThread.load (std::memory_order_relaxed) && getTimerInterval() != deliveryIntervalMs)
    {
        idleTicks = 0;
        startTimer (deliveryIntervalMs);
    }
}

void AudioProcessorParameterBridgingListener::DeliveryClock::timerCallback()
{
    // Records the timer thread so that eventQueued can tell message-thread events from others
    // without a lock.
    tickingThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);

    if (eventsSinceLastTick.exchange (false, std::memory_order_relaxed))
    {
        idleTicks = 0;

        if (getTimerInterval() != deliveryIntervalMs)
            startTimer (deliveryIntervalMs);
    }
    else if (++idleTicks >= idleTicksBeforeSlowing && getTimerInterval() != idleDeliveryIntervalMs)
    {
        // Reached on the 50th tick in a row with no event, 500 ms at the 10 ms interval; later
        // idle ticks leave the slow interval alone.
        startTimer (idleDeliveryIntervalMs);
    }

    // A delivery may destroy listeners or make new ones: deliver to those there when the
    // tick began that are still there. Should the last one go, the clock goes only when
    // this tick is over.
    const juce::SharedResourcePointer<DeliveryClock> keepAlive;

    std::vector<AudioProcessorParameterBridgingListener*> registered;

    {
        const juce::ScopedLock sl (lock);
        // Copied under the lock so callbacks run without holding it; a listener made during
        // delivery waits for the next tick.
        registered = listeners;
    }

    for (auto* listener : registered)
        if (contains (listener))
            listener->deliverPendingEvents();
}

bool AudioProcessorParameterBridgingListener::DeliveryClock::contains (AudioProcessorParameterBridgingListener* listener) const
{
    const juce::ScopedLock sl (lock);
    return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
}

void AudioProcessorParameterBridgingListener::parameterValueChanged (int parameterIndex, float newValue)
{
    if (! owner.hasParameterValueChanged())
        return;

    if (! queue.push ({ parameterIndex, newValue, false, false }))
    {
        // Packs the index into the high half and the float's bits into the low half, so both land
        // in one atomic write. A later drop overwrites an earlier one, leaving only the newest.
        const auto packed = (static_cast<std::uint64_t> (static_cast<std::uint32_t> (parameterIndex)) << 32)
                            | std::bit_cast<std::uint32_t> (newValue);
        lastDroppedValue.store (packed, std::memory_order_relaxed);
        // The release here, after the relaxed store of the word, pairs with the acquire exchange
        // in deliverPendingEvents, so the reader sees the word this flag announces.
        valueDropped.store (true, std::memory_order_release);
    }

    deliveryClock->eventQueued();
}

void AudioProcessorParameterBridgingListener::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (! owner.hasParameterGestureChanged())
        return;

    queue.push ({ parameterIndex, 0.0f, true, gestureIsStarting });
    deliveryClock->eventQueued();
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
        // getParameterGestureChanged returns a copy, so the call runs on it even if the callback
        // replaces or clears the handle's own.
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
    // The adapter goes first so it leaves the delivery clock before the callbacks it reads are
    // destroyed.
    adapter.reset();
}

void ParameterListenerHandle::setParameterValueChanged (ValueChangedCallback callback)
{
    valueChanged = std::move (callback);
    // A null callback clears the flag, so parameter threads stop queueing; events already queued
    // reach deliver and find no callback there.
    hasValueChanged.store (valueChanged != nullptr, std::memory_order_release);
}

void ParameterListenerHandle::setParameterGestureChanged (GestureChangedCallback callback)
{
    gestureChanged = std::move (callback);
    hasGestureChanged.store (gestureChanged != nullptr, std::memory_order_release);
}

} // namespace brellis
