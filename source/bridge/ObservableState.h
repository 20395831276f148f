#pragma once

#include "bridge/ObservableObject.h"
#include "bridge/StateHandles.h"

#include <memory>

namespace brellis
{

/** What the state models share: a state handle and a change-listener handle registered
    with the object, so that every change message of the object publishes willChange. The
    registration is removed when the model goes (and is skipped when the object went
    first). Message thread. */
template <typename Handle>
class ObservableStateModel : public ObservableObject
{
public:
    ObservableStateModel (std::shared_ptr<Handle> handleToUse, std::shared_ptr<ChangeListenerHandle> listenerToUse)
        : handle (std::move (handleToUse)), listener (std::move (listenerToUse))
    {
        listener->setChangeListenerCallback ([weakAlive = std::weak_ptr<ObservableStateModel*> (alive)] (JuceChangeBroadcasterWrapper&)
        {
            if (auto model = weakAlive.lock())
                (*model)->willChangePublisher.send ({});
        });

        handle->addChangeListener (*listener);
    }

    ~ObservableStateModel() override
    {
        handle->removeChangeListener (*listener);
        alive.reset();
    }

    Publisher<ModelChange>& willChange() override { return willChangePublisher; }

    /** The object's own text. */
    juce::String description() const { return handle->toString(); }

    Handle& getHandle() const noexcept { return *handle; }

protected:
    std::shared_ptr<Handle> handle;

private:
    std::shared_ptr<ChangeListenerHandle> listener;
    Publisher<ModelChange> willChangePublisher;
    std::shared_ptr<ObservableStateModel*> alive = std::make_shared<ObservableStateModel*> (this);

    JUCE_DECLARE_NON_COPYABLE (ObservableStateModel)
};

/** One channel of the channel list. */
class ObservableChannel : public ObservableStateModel<IChannelWrapper>
{
public:
    /** Without a listener handle, one is made through Factory::shared(). */
    explicit ObservableChannel (std::shared_ptr<IChannelWrapper> channel,
                                std::shared_ptr<ChangeListenerHandle> listener = nullptr);

    bool isLFE() const { return handle->isLFE(); }
    void setIsLFE (bool newValue) { handle->setIsLFE (newValue); }
};

/** The channel list, indexable from 0 to size(). Every element access makes a new,
    independent channel model. */
class ObservableChannelList : public ObservableStateModel<IChannelListWrapper>
{
public:
    explicit ObservableChannelList (std::shared_ptr<IChannelListWrapper> channelList,
                                    std::shared_ptr<ChangeListenerHandle> listener = nullptr);

    int size() const { return handle->size(); }

    /** A new model of the channel at the index; null when the index is out of range. */
    std::shared_ptr<ObservableChannel> operator[] (int index) const;

    void add (bool isLFE) { handle->addChannelWithIsLFE (isLFE); }

    /** Whether the LFE flag of the channel at the index may be toggled: an LFE channel can
        always be made normal again; a normal channel can be made LFE only while more than
        two channels are normal, so that at least two remain. False for an index out of
        range. */
    bool canChangeIsLFE (int index) const;
};

/** The plug-in state. */
class ObservablePluginState : public ObservableStateModel<IPluginStateWrapper>
{
public:
    explicit ObservablePluginState (std::shared_ptr<IPluginStateWrapper> pluginState,
                                    std::shared_ptr<ChangeListenerHandle> listener = nullptr);

    bool linkBands() const { return handle->linkBands(); }
    void setLinkBands (bool newValue) { handle->setLinkBands (newValue); }

    bool showWidth() const { return handle->showWidth(); }
    void setShowWidth (bool newValue) { handle->setShowWidth (newValue); }

    /** A new model of the channel list; null once the state is gone. */
    std::shared_ptr<ObservableChannelList> channelList() const;
};

} // namespace brellis
