/*
 * Tests how processor parameters and their events reach editor-side models. A listener adapter
 * queues events raised on any thread without allocating or locking, and they are delivered on the
 * message thread, where callbacks are looked up only at delivery time. A shared delivery timer
 * drives that delivery and slows down while idle. Models built by the bridged processor read and
 * write through the wrapped parameters, and handles over a destroyed parameter stop acting. Most
 * tests raise events on a joined std::thread, then run the message loop here, so every event is
 * queued before any is delivered.
 */
#include "bridge/Factory.h"
#include "bridge/PluginProcessorWrapper.h"
#include "core/ParameterFactory.h"
#include "core/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/RealtimeCounters.h"

#include <gtest/gtest.h>

#include <thread>

using namespace brellis;
using tolvane::test::pumpMessages;
using tolvane::test::runMessageLoopUntil;

namespace
{

// Callbacks use this to record whether delivery ran on the message thread, and the test checks the
// result afterwards.
bool onMessageThread()
{
    return juce::MessageManager::getInstance()->isThisTheMessageThread();
}

/** A processor with its parameters as editor-side models. */
struct BridgedPlugin
{
    AudioPluginAudioProcessor processor;
    // Members are built in declaration order and destroyed in reverse, so processor exists before
    // the wrapper takes its address and outlives bridged.
    BridgedProcessor bridged { std::make_shared<AudioPluginAudioProcessorWrapper> (&processor) };

    // The index is not range-checked; callers pass the Parameters index constants.
    juce::AudioProcessorParameter& parameter (int index) { return *processor.getParameters()[index]; }
};

} // namespace

TEST (ParameterBridge, EveryProcessorParameterAnnouncesItsDestruction)
{
    AudioPluginAudioProcessor processor;
    // The count of 4 is the same one ModelsReadAndWriteThroughTheParameter relies on.
    ASSERT_EQ (processor.getParameters().size(), 4);

    // Handles learn of a parameter's end only through this broadcaster (see
    // HandleOfADestroyedParameterDoesNothing), so each parameter must be one.
    for (auto* parameter : processor.getParameters())
        EXPECT_NE (dynamic_cast<DestructionBroadcaster*> (parameter), nullptr) << parameter->getName (100);
}

TEST (ParameterBridge, ValuesAutomatedOnAnotherThreadReachTheMessageThreadOncePerChangeInOrder)
{
    BridgedPlugin plugin;
    auto& intensity = plugin.parameter (Parameters::intensityIndex);
    // Even i gives i / 300 and odd i gives (300 - i) / 300, for example 0, 299/300, 2/300,
    // 297/300. Consecutive values never match, so each call is a real change and must give exactly
    // one willChange.
    constexpr int numChanges = 300;

    ParameterListenerHandle listener;
    std::vector<float> received;
    bool allOnMessageThread = true;
    listener.setParameterValueChanged ([&] (int index, float value)
    {
        EXPECT_EQ (index, Parameters::intensityIndex);
        allOnMessageThread = allOnMessageThread && onMessageThread();
        received.push_back (value);
    });
    // The adapter is attached to the JUCE parameter directly, so it sees the raw notifications
    // from the automation thread.
    intensity.addListener (listener.getInternalPtr());

    auto model = plugin.bridged.processorParameters()[Parameters::intensityIndex];
    int willChangeCount = 0;
    bool willChangeOnMessageThread = true;
    auto subscription = model->willChange().subscribe ([&] (const ModelChange&)
    {
        ++willChangeCount;
        willChangeOnMessageThread = willChangeOnMessageThread && onMessageThread();
    });

    std::vector<float> sent;
    for (int i = 0; i < numChanges; ++i)
        sent.push_back (static_cast<float> (i % 2 == 0 ? i : numChanges - i) / numChanges);

    std::thread automation ([&]
    {
        for (auto v : sent)
            intensity.setValueNotifyingHost (v);
    });
    // The thread is joined before the loop runs, so all 300 values sit in the queue before any
    // delivery. Equality with sent then checks both order and that none were dropped.
    automation.join();

    runMessageLoopUntil ([&] { return willChangeCount >= numChanges && received.size() >= sent.size(); });
    // The extra pumping lets any surplus or duplicate delivery show up in the counts below.
    pumpMessages (30);

    EXPECT_EQ (received, sent);
    EXPECT_TRUE (allOnMessageThread);
    EXPECT_EQ (willChangeCount, numChanges);
    EXPECT_TRUE (willChangeOnMessageThread);

    intensity.removeListener (listener.getInternalPtr());
}

TEST (ParameterBridge, RaisingAnEventNeitherAllocatesNorLocks)
{
    if (! tolvane::test::ScopedRealtimeCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks unavailable in this build";

    ParameterListenerHandle listener;
    int delivered = 0;
    listener.setParameterValueChanged ([&] (int, float) { ++delivered; });
    listener.setParameterGestureChanged ([&] (int, bool) { ++delivered; });
    // The raw adapter pointer stays valid because listener outlives the joined thread.
    auto* adapter = listener.getInternalPtr();

    tolvane::test::RealtimeCounts counts;
    std::thread raising ([&]
    {
        // The counter is scoped to the raising thread, so only the 102 raise calls are measured,
        // not the delivery.
        tolvane::test::ScopedRealtimeCounter counter;
        adapter->parameterGestureChanged (1, true);
        for (int i = 0; i < 100; ++i)
            adapter->parameterValueChanged (1, static_cast<float> (i) / 100.0f);
        adapter->parameterGestureChanged (1, false);
        counts = counter.counts();
    });
    raising.join();

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.lockAcquisitions, 0);

    // Delivery is called directly rather than waiting for the timer: 2 gestures plus 100 values
    // give 102.
    adapter->deliverPendingEvents();
    EXPECT_EQ (delivered, 102);
}

// The shared delivery timer wakes the message thread 100 times a second only while events
// come: idle, it slows down; an event from another thread is delivered on the next slow
// tick and brings the fast ticks back; one raised on the message thread (a gesture in the
// editor) brings them back at once.
TEST (ParameterBridge, TheDeliveryTimerSlowsWhileIdleAndComesBackForEvents)
{
    using Listener = AudioProcessorParameterBridgingListener;
    ParameterListenerHandle listener;
    std::vector<float> received;
    listener.setParameterValueChanged ([&] (int, float v) { received.push_back (v); });
    auto* adapter = listener.getInternalPtr();

    // The interval is read back from the adapter, so idleness is observed without timing the
    // ticks.
    const auto idle = [&] { return adapter->getDeliveryInterval() == Listener::idleDeliveryIntervalMs; };
    // A fresh adapter starts at the fast interval and drops to the idle one only after ticks with
    // nothing to deliver.
    EXPECT_EQ (adapter->getDeliveryInterval(), Listener::deliveryIntervalMs);
    runMessageLoopUntil (idle);
    ASSERT_TRUE (idle());

    std::thread automation ([&] { adapter->parameterValueChanged (0, 0.25f); });
    automation.join();
    runMessageLoopUntil ([&] { return ! received.empty(); });
    EXPECT_EQ (received, std::vector<float> { 0.25f });
    // The fast interval comes back on a later tick after the off-thread event has been delivered,
    // not at the moment it is raised.
    runMessageLoopUntil ([&] { return ! idle(); });
    EXPECT_EQ (adapter->getDeliveryInterval(), Listener::deliveryIntervalMs);

    runMessageLoopUntil (idle);
    ASSERT_TRUE (idle());
    adapter->parameterValueChanged (0, 0.5f); // on the message thread
    // This is checked before the loop runs again, so the switch must happen inside the raising
    // call itself.
    EXPECT_EQ (adapter->getDeliveryInterval(), Listener::deliveryIntervalMs);
    runMessageLoopUntil ([&] { return received.size() == 2; });
    EXPECT_EQ (received.back(), 0.5f);
}

TEST (ParameterBridge, QueueOverflowEndsOnTheLatestValue)
{
    ParameterListenerHandle listener;
    std::vector<float> received;
    listener.setParameterValueChanged ([&] (int, float v) { received.push_back (v); });
    auto* adapter = listener.getInternalPtr();

    // Raising 50 more events than the queue holds, with no delivery in between, forces the
    // overflow path. Index 2 has no meaning here.
    constexpr int numEvents = static_cast<int> (AudioProcessorParameterBridgingListener::queueCapacity) + 50;
    for (int i = 0; i < numEvents; ++i)
        adapter->parameterValueChanged (2, static_cast<float> (i));

    adapter->deliverPendingEvents();

    // With capacity C, the C + 50 raised values come out as C + 1 deliveries. They start at the
    // first value raised and end on the last one, C + 49, so the final state is never lost.
    ASSERT_EQ (received.size(), AudioProcessorParameterBridgingListener::queueCapacity + 1);
    EXPECT_EQ (received.front(), 0.0f);
    EXPECT_EQ (received.back(), static_cast<float> (numEvents - 1));
}

TEST (ParameterBridge, CallbacksAreLookedUpAtDelivery)
{
    ParameterListenerHandle listener;
    std::vector<std::string> log;
    listener.setParameterValueChanged ([&] (int, float) { log.push_back ("first"); });
    auto* adapter = listener.getInternalPtr();

    adapter->parameterValueChanged (0, 0.1f);
    // The callback is replaced after raising but before delivery, so only "second" must appear.
    listener.setParameterValueChanged ([&] (int, float) { log.push_back ("second"); });
    adapter->deliverPendingEvents();
    EXPECT_EQ (log, std::vector<std::string> { "second" });

    // Cleared between posting and delivery: not called.
    adapter->parameterValueChanged (0, 0.2f);
    listener.setParameterValueChanged (nullptr);
    adapter->deliverPendingEvents();
    EXPECT_EQ (log.size(), 1u);

    // Raised while no callback is set: ignored, even once one is set again.
    adapter->parameterValueChanged (0, 0.3f);
    listener.setParameterValueChanged ([&] (int, float) { log.push_back ("third"); });
    adapter->deliverPendingEvents();
    EXPECT_EQ (log.size(), 1u);

    // The models set no gesture callback: gestures are dropped.
    adapter->parameterGestureChanged (0, true);
    adapter->deliverPendingEvents();
    EXPECT_EQ (log.size(), 1u);
}

TEST (ParameterBridge, AModelDestroyedWhileEventsAreInFlightReceivesNothing)
{
    BridgedPlugin plugin;
    auto& frequency = plugin.parameter (Parameters::frequencyIndex);
    int calls = 0;
    // The subscription is declared outside the block, so it outlives the model and cannot be what
    // stops the call.
    Subscription outlivingSubscription;

    {
        auto model = plugin.bridged.processorParameters()[Parameters::frequencyIndex];
        outlivingSubscription = model->willChange().subscribe ([&] (const ModelChange&) { ++calls; });
        // The event is queued while the model is alive, and the model dies when the block ends,
        // before any message is pumped.
        std::thread ([&] { frequency.setValueNotifyingHost (0.25f); }).join();
    }

    pumpMessages (50);
    EXPECT_EQ (calls, 0);

    // A model that goes away inside its own notification stops the rest of the delivery.
    auto models = plugin.bridged.processorParameters();
    auto model = models[Parameters::frequencyIndex];
    // Clearing the vector leaves model as the last reference the test holds. Resetting it inside
    // the callback then destroys the model during its own notification.
    models.clear();
    auto subscription = model->willChange().subscribe ([&] (const ModelChange&)
    {
        ++calls;
        model.reset();
    });

    std::thread ([&]
    {
        for (int i = 0; i < 10; ++i)
            frequency.setValueNotifyingHost (static_cast<float> (i) / 10.0f);
    }).join();

    // The loop waits for the first call and then pumps more. Of the ten queued changes, only the
    // first may arrive.
    runMessageLoopUntil ([&] { return calls > 0; });
    pumpMessages (50);
    EXPECT_EQ (calls, 1);
}

TEST (ParameterBridge, ModelsReadAndWriteThroughTheParameter)
{
    BridgedPlugin plugin;
    auto models = plugin.bridged.processorParameters();
    ASSERT_EQ (models.size(), 4u);

    // Each model's parameterIndex follows its position in the vector, which Parameters relies on
    // to pick models by role.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (models[static_cast<size_t> (i)]->parameterIndex(), i);

    Parameters parameters (models);
    EXPECT_EQ (parameters.method()->name(), "Method");
    EXPECT_EQ (parameters.lowBandSolo()->name(), "Low Band Solo");
    EXPECT_TRUE (parameters.lowBandSolo()->isBoolean());
    EXPECT_EQ (parameters.frequency()->label(), "Hz");

    auto frequency = parameters.frequency();
    // The ranged value is in the parameter's own units (Hz), not the 0..1 normalised value.
    frequency->setRangedValueNotifyingHost (440.0f);
    EXPECT_NEAR (frequency->rangedValue(), 440.0f, 0.01f);
    EXPECT_EQ (frequency->currentValueAsText(), "440.0");

    frequency->beginChangeGesture();
    frequency->setValueToDefault();
    frequency->endChangeGesture();
    EXPECT_FLOAT_EQ (frequency->rangedValue(), ParameterFactory::defaultFrequency);
    // Together with the line above, this ties the text "100" to
    // ParameterFactory::defaultFrequency.
    EXPECT_FLOAT_EQ (frequency->getValueForText ("100"), frequency->defaultValue());
}

TEST (ParameterBridge, SettingTheCurrentRangedValueNotifiesNoListener)
{
    BridgedPlugin plugin;
    Parameters parameters (plugin.bridged.processorParameters());
    auto intensity = parameters.intensity();

    struct CountingListener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++calls; }
        void parameterGestureChanged (int, bool) override {}
        int calls = 0;
    } counting;

    auto& parameter = plugin.parameter (Parameters::intensityIndex);
    parameter.addListener (&counting);

    // Writing back the value the parameter already has must not reach the JUCE parameter's
    // listeners.
    intensity->setRangedValueNotifyingHost (intensity->rangedValue());
    EXPECT_EQ (counting.calls, 0);

    // 25 differs from the current value here, so exactly one notification follows.
    intensity->setRangedValueNotifyingHost (25.0f);
    EXPECT_EQ (counting.calls, 1);
    EXPECT_FLOAT_EQ (intensity->rangedValue(), 25.0f);

    parameter.removeListener (&counting);
}

TEST (ParameterBridge, HandleOfADestroyedParameterDoesNothing)
{
    // Range 0..10 with default 5 is why floatHandle.get() reads 5 below.
    auto parameter = std::make_unique<DestructionBroadcastingParameter<juce::AudioParameterFloat>> (
        juce::ParameterID { "p", 1 }, "p", juce::NormalisableRange<float> (0.0f, 10.0f), 5.0f);

    auto handle = std::make_shared<JuceAudioProcessorParameterWrapper> (parameter.get());
    JuceAudioParameterFloatWrapper floatHandle (parameter.get());
    ParameterListenerHandle listener;
    handle->addListener (listener);
    EXPECT_TRUE (handle->isInternalAvailable());
    EXPECT_FLOAT_EQ (floatHandle.get(), 5.0f);

    // The listener is removed from the JUCE parameter directly before destruction. After
    // destruction the handle's removeListener does nothing.
    parameter->removeListener (listener.getInternalPtr());
    // Destroying the parameter broadcasts its destruction, which both handles must observe.
    parameter.reset();

    EXPECT_FALSE (handle->isInternalAvailable());
    EXPECT_FALSE (floatHandle.isInternalAvailable());
    // Every call from here on must be a no-op or return an empty value: 0, an empty string, or
    // nullptr from the factory.
    handle->removeListener (listener);
    handle->setValueNotifyingHost (1.0f);
    floatHandle.set (3.0f);
    EXPECT_EQ (handle->getValue(), 0.0f);
    EXPECT_EQ (handle->getCurrentValueAsText(), juce::String());
    EXPECT_EQ (Factory::shared().makeFloatParameter (*handle), nullptr);
}
