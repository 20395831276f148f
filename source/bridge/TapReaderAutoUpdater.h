#pragma once

#include "analysis/TapReader.h"
#include "bridge/DisplayRefreshTimer.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace brellis
{

/** Asks its tap readers to read once per display refresh. The refresh timer's thread only
    posts; the updates run on the message thread, in list order, with the minimum of 1024
    readable samples. Posts still queued when the updater is destroyed do nothing. The
    readers must outlive the updater. */
template <typename Reader = TapReader>
class TapReaderAutoUpdater
{
public:
    static constexpr int acceptableMinReadableSize = 1024;

    explicit TapReaderAutoUpdater (std::vector<Reader*> tapReaders)
        : readers (std::move (tapReaders)),
          displayRefreshTimer (std::make_unique<DisplayRefreshTimer> ([weak = std::weak_ptr<TapReaderAutoUpdater*> (alive)]
          {
              juce::MessageManager::callAsync ([weak]
              {
                  if (auto updater = weak.lock())
                      (*updater)->updateReaders();
              });
          }))
    {
    }

    ~TapReaderAutoUpdater()
    {
        displayRefreshTimer.reset(); // no more posts from here on
        alive.reset();
    }

    void updateReaders()
    {
        for (auto* reader : readers)
            reader->update (acceptableMinReadableSize);
    }

private:
    std::vector<Reader*> readers;
    std::shared_ptr<TapReaderAutoUpdater*> alive = std::make_shared<TapReaderAutoUpdater*> (this);
    std::unique_ptr<DisplayRefreshTimer> displayRefreshTimer;

    JUCE_DECLARE_NON_COPYABLE (TapReaderAutoUpdater)
};

} // namespace brellis
