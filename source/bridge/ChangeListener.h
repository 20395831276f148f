#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace brellis
{

/** A change broadcaster as the editor side sees it. Does not own the broadcaster. */
class JuceChangeBroadcasterWrapper
{
public:
    explicit JuceChangeBroadcasterWrapper (juce::ChangeBroadcaster* broadcasterToUse) noexcept
        : broadcaster (broadcasterToUse) {}

    juce::ChangeBroadcaster* getInternalPtr() const noexcept { return broadcaster; }

    void addChangeListener (juce::ChangeListener* listener);

    /** Acts only on the message thread (or under the message manager's lock); elsewhere does nothing. */
    void removeChangeListener (juce::ChangeListener* listener);

private:
    juce::ChangeBroadcaster* broadcaster;
};

class ChangeListenerHandle;

/** The change listener that a ChangeListenerHandle registers. It calls the handle's
    current callback synchronously, on the thread JUCE delivers on (the message thread). */
class BridgingChangeListener : public juce::ChangeListener
{
public:
    explicit BridgingChangeListener (ChangeListenerHandle& ownerToUse) noexcept : owner (ownerToUse) {}

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    ChangeListenerHandle& owner;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BridgingChangeListener)
    JUCE_DECLARE_NON_COPYABLE (BridgingChangeListener)
};

/** Owns one BridgingChangeListener and the callback it forwards to. */
class ChangeListenerHandle
{
public:
    /** The broadcaster handle is made for the event and valid during the call. */
    using Callback = std::function<void (JuceChangeBroadcasterWrapper& broadcaster)>;

    ChangeListenerHandle() : adapter (std::make_unique<BridgingChangeListener> (*this)) {}

    void setChangeListenerCallback (Callback newCallback) { callback = std::move (newCallback); }
    Callback getChangeListenerCallback() const { return callback; }

    BridgingChangeListener* getInternalPtr() noexcept { return adapter.get(); }

private:
    Callback callback;
    std::unique_ptr<BridgingChangeListener> adapter;

    JUCE_DECLARE_NON_COPYABLE (ChangeListenerHandle)
};

} // namespace brellis
