/*
 * Runs the one design thread shared by all banks. The constructor starts run(), which sleeps on
 * the semaphore and, each time it is woken, calls designPending on every registered client while
 * holding clientsLock. The destructor sets stopping and wakes the thread so that run returns
 * before the join.
 */
#include "dsp/LinearPhaseDesigner.h"

#include <algorithm>

namespace brellis
{

LinearPhaseDesigner::LinearPhaseDesigner()
    : thread ([this] { run(); })
{
}

LinearPhaseDesigner::~LinearPhaseDesigner()
{
    stopping.store (true);
    wakeUps.release();
    thread.join();
}

void LinearPhaseDesigner::add (Client& client)
{
    const std::lock_guard lock (clientsLock);

    if (std::find (clients.begin(), clients.end(), &client) == clients.end())
        clients.push_back (&client);
}

void LinearPhaseDesigner::remove (Client& client)
{
    const std::lock_guard lock (clientsLock);
    clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());
}

void LinearPhaseDesigner::wake() noexcept
{
    // At most one wake-up waits at a time: the designer looks at every client each time.
    if (pendingWakeUps.exchange (1) == 0)
        wakeUps.release();
}

void LinearPhaseDesigner::run()
{
    for (;;)
    {
        wakeUps.acquire();
        // The flag is cleared before the scan, so a wake() that arrives after this point releases
        // the semaphore again and the next pass sees its request.
        pendingWakeUps.store (0);

        if (stopping.load())
            return;

        // Holding the lock for the whole scan makes remove() block until any design under way for
        // that client has finished.
        const std::lock_guard lock (clientsLock);

        for (auto* client : clients)
            client->designPending();
    }
}

} // namespace brellis
