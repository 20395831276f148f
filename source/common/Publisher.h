#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace brellis
{

/** Keeps a subscription alive; cancels it when destroyed or when cancel() is called.
    Move-only. Safe to destroy after the publisher it came from. */
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription (std::function<void()> cancelFunction) : onCancel (std::move (cancelFunction)) {}
    Subscription (Subscription&& other) noexcept : onCancel (std::exchange (other.onCancel, nullptr)) {}

    Subscription& operator= (Subscription&& other) noexcept
    {
        if (this != &other)
        {
            cancel();
            onCancel = std::exchange (other.onCancel, nullptr);
        }
        return *this;
    }

    Subscription (const Subscription&) = delete;
    Subscription& operator= (const Subscription&) = delete;

    ~Subscription() { cancel(); }

    void cancel()
    {
        if (auto fn = std::exchange (onCancel, nullptr))
            fn();
    }

    bool isActive() const noexcept { return onCancel != nullptr; }

private:
    std::function<void()> onCancel;
};

/** Posts functions to the message thread behind a guard: whatever is still queued when
    the poster is destroyed is dropped. Create, post and destroy it on the message thread;
    post() itself may be called from any thread that may allocate. */
class MessageThreadPoster
{
public:
    MessageThreadPoster() = default;
    MessageThreadPoster (const MessageThreadPoster&) = delete;
    MessageThreadPoster& operator= (const MessageThreadPoster&) = delete;

    void post (std::function<void()> fn) const
    {
        juce::MessageManager::callAsync ([guard = std::weak_ptr<const int> (token), fn = std::move (fn)]
                                         {
                                             if (guard.lock() != nullptr)
                                                 fn();
                                         });
    }

private:
    std::shared_ptr<const int> token = std::make_shared<const int> (0);
};

/** How a subscriber receives values. */
enum class Delivery
{
    synchronous,  ///< inside send(), on the sending thread
    messageThread ///< posted to the message thread; dropped if cancelled before delivery
};

/** A stream of values with any number of subscribers.

    send() calls the subscribers in the order they subscribed. A subscriber cancelled while
    a value is being sent is not called any more; one added during a send receives the next
    value. Sending and subscribing happen on one thread (the message thread for the editor
    side); a subscriber that asks for message-thread delivery gets a copy of the value
    posted there instead.
*/
template <typename T>
class Publisher
{
public:
    using Callback = std::function<void (const T&)>;

    Publisher() = default;
    Publisher (const Publisher&) = delete;
    Publisher& operator= (const Publisher&) = delete;

    ~Publisher()
    {
        for (auto& entry : state->entries)
            entry->active = false;
    }

    [[nodiscard]] Subscription subscribe (Callback callback, Delivery delivery = Delivery::synchronous)
    {
        auto entry = std::make_shared<Entry>();

        if (delivery == Delivery::synchronous)
        {
            entry->callback = std::move (callback);
        }
        else
        {
            entry->callback = [poster = std::make_shared<MessageThreadPoster>(),
                               shared = std::make_shared<Callback> (std::move (callback))] (const T& value)
            {
                poster->post ([weakCallback = std::weak_ptr<Callback> (shared), value]
                              {
                                  if (auto cb = weakCallback.lock())
                                      (*cb) (value);
                              });
            };
        }

        state->entries.push_back (entry);

        return Subscription ([weakState = std::weak_ptr<State> (state), weakEntry = std::weak_ptr<Entry> (entry)]
                             {
                                 auto entryToCancel = weakEntry.lock();

                                 if (entryToCancel == nullptr)
                                     return;

                                 entryToCancel->active = false;
                                 // Dropping the callback releases its captures, which ends any
                                 // message-thread delivery still in flight.
                                 entryToCancel->callback = nullptr;

                                 if (auto s = weakState.lock())
                                     if (s->sendDepth == 0)
                                         s->removeInactive();
                             });
    }

    void send (const T& value)
    {
        auto keepAlive = state;
        ++keepAlive->sendDepth;

        // Entries added during this send sit beyond the count taken here.
        const auto count = keepAlive->entries.size();

        for (std::size_t i = 0; i < count; ++i)
        {
            auto entry = keepAlive->entries[i];

            if (entry->active && entry->callback != nullptr)
            {
                auto callback = entry->callback; // the subscriber may cancel itself while running
                callback (value);
            }
        }

        if (--keepAlive->sendDepth == 0)
            keepAlive->removeInactive();
    }

    std::size_t getNumSubscribers() const
    {
        std::size_t n = 0;
        for (auto& entry : state->entries)
            n += entry->active ? 1u : 0u;
        return n;
    }

private:
    struct Entry
    {
        Callback callback;
        bool active = true;
    };

    struct State
    {
        std::vector<std::shared_ptr<Entry>> entries;
        int sendDepth = 0;

        void removeInactive()
        {
            std::erase_if (entries, [] (const auto& e) { return ! e->active; });
        }
    };

    std::shared_ptr<State> state = std::make_shared<State>();
};

/** A value that publishes every new value it is given (including equal ones). */
template <typename T>
class ObservableValue
{
public:
    ObservableValue() = default;
    explicit ObservableValue (T initial) : value (std::move (initial)) {}

    const T& get() const noexcept { return value; }

    void set (T newValue)
    {
        value = std::move (newValue);
        publisher.send (value);
    }

    Publisher<T>& getPublisher() noexcept { return publisher; }

private:
    T value {};
    Publisher<T> publisher;
};

} // namespace brellis
