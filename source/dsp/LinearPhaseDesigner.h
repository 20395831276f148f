#pragma once

#include <atomic>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace brellis
{

/** One background thread, shared by every linear-phase filter bank of the process, that
    designs filters when a bank asks for one. It sleeps until woken; waking it from the
    audio thread neither allocates nor locks (a semaphore release). */
class LinearPhaseDesigner
{
public:
    /** A bank with designs to make. designPending() runs on the designer's thread. */
    class Client
    {
    public:
        virtual ~Client() = default;
        virtual void designPending() = 0;
    };

    LinearPhaseDesigner();
    ~LinearPhaseDesigner();

    /** Not the audio thread. remove() returns once no design for the client is under way. */
    void add (Client& client);
    void remove (Client& client);

    /** Any thread, the audio thread included: lets the designer look for pending designs. */
    void wake() noexcept;

private:
    void run();

    std::mutex clientsLock;
    std::vector<Client*> clients;
    std::counting_semaphore<1 << 30> wakeUps { 0 };
    std::atomic<int> pendingWakeUps { 0 };
    std::atomic<bool> stopping { false };
    std::thread thread;
};

} // namespace brellis
