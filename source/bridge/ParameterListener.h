#pragma once

#include "bridge/BoundedEventQueue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace brellis
{

class ParameterListenerHandle;

/** The parameter listener that a ParameterListenerHandle registers with parameters.

    JUCE calls it on whatever thread changed the parameter. That thread only checks whether
    the handle has a callback for the event and pushes the event into a fixed-size lock-free
    queue: no allocation, no lock of ours and no system call. The message thread empties the
    queue on a timer and calls the handle's current callback for each event, in the order the
    events were raised. Events still queued when the listener is destroyed are dropped.

    Should the queue fill up (the message thread stalled for thousands of events), further
    events are not queued; the last value that could not be queued is delivered once after
    the queued ones, so the receiver ends on the parameter's latest value. Gesture events
    that do not fit are lost.
*/
class AudioProcessorParameterBridgingListener : public juce::AudioProcessorParameter::Listener
{
public:
    static constexpr std::size_t queueCapacity = 1024;
    static constexpr int deliveryIntervalMs = 10;

    /** After idleTicksBeforeSlowing ticks without an event, the clock ticks this slowly until
        events come again; an event raised on the message thread (the editor's own
        gestures) brings the fast ticks back at once. */
    static constexpr int idleDeliveryIntervalMs = 50;
    static constexpr int idleTicksBeforeSlowing = 50;

    explicit AudioProcessorParameterBridgingListener (ParameterListenerHandle& owner);
    ~AudioProcessorParameterBridgingListener() override;

    /** Any thread. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** Message thread: delivers every queued event now (the timer does this on its own). */
    void deliverPendingEvents();

    /** The interval the shared delivery timer runs at now, in milliseconds. */
    int getDeliveryInterval() const noexcept { return deliveryClock->getInterval(); }

private:
    struct Event
    {
        int parameterIndex = 0;
        float value = 0.0f;
        bool isGesture = false;
        bool gestureIsStarting = false;
    };

    /** One timer for every listener: each listener's own would wake the message thread on
        its own. It slows down while no events come, as each tick wakes the message thread. */
    class DeliveryClock : private juce::Timer
    {
    public:
        ~DeliveryClock() override { stopTimer(); }

        void add (AudioProcessorParameterBridgingListener& listener);
        void remove (AudioProcessorParameterBridgingListener& listener);

        /** Any thread: no lock, no allocation, no system call. */
        void eventQueued() noexcept;

        int getInterval() const noexcept { return getTimerInterval(); }

    private:
        void timerCallback() override;

        bool contains (AudioProcessorParameterBridgingListener* listener) const;

        juce::CriticalSection lock; // listeners may come and go on other threads than the message thread
        std::vector<AudioProcessorParameterBridgingListener*> listeners;
        std::atomic<bool> eventsSinceLastTick { false };
        std::atomic<juce::Thread::ThreadID> tickingThread { nullptr };
        int idleTicks = 0;
    };

    void deliver (const Event& event);

    ParameterListenerHandle& owner;
    BoundedEventQueue<Event, queueCapacity> queue;
    std::atomic<bool> valueDropped { false };
    std::atomic<std::uint64_t> lastDroppedValue { 0 };
    juce::SharedResourcePointer<DeliveryClock> deliveryClock;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioProcessorParameterBridgingListener)
    JUCE_DECLARE_NON_COPYABLE (AudioProcessorParameterBridgingListener)
};

/** Owns one AudioProcessorParameterBridgingListener and the callbacks it forwards to.

    Callbacks are set and replaced on the message thread and are called there; a callback
    set or replaced after registration takes effect for every event not yet delivered. An
    event raised while its callback is not set is ignored.

    Remove the listener from every parameter it is registered with before the handle is
    destroyed; once removal returns, no thread is inside the listener any more.
*/
class ParameterListenerHandle
{
public:
    using ValueChangedCallback = std::function<void (int parameterIndex, float newValue)>;
    using GestureChangedCallback = std::function<void (int parameterIndex, bool gestureIsStarting)>;

    ParameterListenerHandle();
    ~ParameterListenerHandle();

    void setParameterValueChanged (ValueChangedCallback callback);
    void setParameterGestureChanged (GestureChangedCallback callback);

    ValueChangedCallback getParameterValueChanged() const { return valueChanged; }
    GestureChangedCallback getParameterGestureChanged() const { return gestureChanged; }

    /** Any thread. */
    bool hasParameterValueChanged() const noexcept { return hasValueChanged.load (std::memory_order_acquire); }
    bool hasParameterGestureChanged() const noexcept { return hasGestureChanged.load (std::memory_order_acquire); }

    /** The listener to register with a parameter. */
    AudioProcessorParameterBridgingListener* getInternalPtr() noexcept { return adapter.get(); }

private:
    ValueChangedCallback valueChanged;
    GestureChangedCallback gestureChanged;
    std::atomic<bool> hasValueChanged { false };
    std::atomic<bool> hasGestureChanged { false };
    std::unique_ptr<AudioProcessorParameterBridgingListener> adapter;

    JUCE_DECLARE_NON_COPYABLE (ParameterListenerHandle)
};

} // namespace brellis
