/*
 * Tests that destroying a DestructionBroadcaster calls back the listeners it holds, last added
 * first. Null and repeated additions are ignored, and a listener removed during that announcement
 * is not called. RecordingListener logs its id into a shared vector and then runs an optional
 * hook, which lets one listener remove another mid-announcement.
 */
#include "common/DestructionBroadcaster.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

using brellis::DestructionBroadcaster;
using brellis::DestructionListener;

struct RecordingListener : DestructionListener
{
    RecordingListener (std::vector<int>& logIn, int idIn) : log (logIn), id (idIn) {}
    void callback() override
    {
        log.push_back (id);
        if (onCallback)
            onCallback();
    }

    // Held by reference, so the vector must outlive every listener that writes to it.
    std::vector<int>& log;
    int id;
    // Empty unless a test sets it; callback() checks it before calling.
    std::function<void()> onCallback;
};

TEST (DestructionBroadcaster, AnnouncesFromLastAddedToFirstAndIgnoresNullAndDuplicates)
{
    std::vector<int> log;
    RecordingListener a (log, 1), b (log, 2), c (log, 3);

    {
        DestructionBroadcaster broadcaster;
        broadcaster.addDestructionListener (&a);
        broadcaster.addDestructionListener (nullptr);
        broadcaster.addDestructionListener (&b);
        // Adding a second time does not move a to the end: 1 is logged once, after 2.
        broadcaster.addDestructionListener (&a);
        broadcaster.addDestructionListener (&c);
        // Removed before the broadcaster dies, so 3 never reaches the log.
        broadcaster.removeDestructionListener (&c);
    }

    // Kept list is a, b (null and duplicate dropped, c removed), announced in reverse: 2 then 1.
    EXPECT_EQ (log, (std::vector<int> { 2, 1 }));
}

TEST (DestructionBroadcaster, ListenerRemovedDuringAnnouncementIsSkipped)
{
    std::vector<int> log;
    RecordingListener first (log, 1), second (log, 2), third (log, 3);
    auto broadcaster = std::make_unique<DestructionBroadcaster>();

    broadcaster->addDestructionListener (&first);
    broadcaster->addDestructionListener (&second);
    broadcaster->addDestructionListener (&third);

    // The last added is called first; it takes the middle one out before its turn.
    // (unique_ptr::reset clears the pointer before deleting, so keep a raw one.)
    auto* raw = broadcaster.get();
    third.onCallback = [raw, &second] { raw->removeDestructionListener (&second); };
    // Destroys the broadcaster: third runs first and removes second, so only 3 and 1 are logged.
    broadcaster.reset();

    EXPECT_EQ (log, (std::vector<int> { 3, 1 }));
}

} // namespace
