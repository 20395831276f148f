#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace brellis
{

/** Holds one child view that fills its owner and can be taken away from inside its own
    callbacks: a view taken away leaves the owner at once and is deleted on the next turn
    of the message loop, or with the slot. */
class ViewSlot
{
public:
    explicit ViewSlot (juce::Component& ownerToUse) : owner (ownerToUse) {}

    ~ViewSlot()
    {
        masterReference.clear();
    }

    juce::Component* get() const noexcept { return view.get(); }

    void set (std::unique_ptr<juce::Component> newView)
    {
        clear();
        view = std::move (newView);

        if (view != nullptr)
        {
            owner.addAndMakeVisible (*view);
            view->setBounds (owner.getLocalBounds());
        }
    }

    void clear()
    {
        if (view == nullptr)
            return;

        owner.removeChildComponent (view.get());
        retired.push_back (std::move (view));

        juce::MessageManager::callAsync ([weakThis = juce::WeakReference<ViewSlot> (this)]
        {
            if (weakThis != nullptr)
                weakThis->retired.clear();
        });
    }

    void layout()
    {
        if (view != nullptr)
            view->setBounds (owner.getLocalBounds());
    }

private:
    juce::Component& owner;
    std::unique_ptr<juce::Component> view;
    std::vector<std::unique_ptr<juce::Component>> retired;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ViewSlot)
};

} // namespace brellis
