#pragma once

#include "common/DestructionBroadcaster.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace brellis
{

class DestructionListenerHandle;

/** The destruction listener that a DestructionListenerHandle registers. It calls the
    handle's current callback synchronously, on the thread that destroys the broadcaster. */
class BridgingDestructionListener : public DestructionListener
{
public:
    explicit BridgingDestructionListener (DestructionListenerHandle& ownerToUse) noexcept : owner (ownerToUse) {}

    void callback() override;

private:
    DestructionListenerHandle& owner;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BridgingDestructionListener)
    JUCE_DECLARE_NON_COPYABLE (BridgingDestructionListener)
};

/** Owns one BridgingDestructionListener and the callback it forwards to. Whoever registers
    it keeps the handle alive while the broadcaster may still call it, or removes it first. */
class DestructionListenerHandle
{
public:
    using Callback = std::function<void()>;

    DestructionListenerHandle() : adapter (std::make_unique<BridgingDestructionListener> (*this)) {}

    void setCallback (Callback newCallback) { callback = std::move (newCallback); }
    Callback getCallback() const { return callback; }

    BridgingDestructionListener* getInternalPtr() noexcept { return adapter.get(); }

private:
    Callback callback;
    std::unique_ptr<BridgingDestructionListener> adapter;

    JUCE_DECLARE_NON_COPYABLE (DestructionListenerHandle)
};

} // namespace brellis
