#pragma once

#include "model/ValueTreeObject.h"

#include <juce_data_structures/juce_data_structures.h>

namespace brellis
{

/** Keeps an array of objects in step with the suitable children of a node.

    The concrete list creates and destroys the objects; it calls rebuildObjects() at the
    end of its constructor and freeObjects() in its destructor. Objects are kept in the
    order of their nodes among the parent's children.
*/
template <typename CriticalSectionType = juce::DummyCriticalSection>
class IValueTreeObjectList : public juce::ValueTree::Listener
{
public:
    explicit IValueTreeObjectList (const juce::ValueTree& parentTree)
        : parent (parentTree)
    {
        parent.addListener (this);
    }

    ~IValueTreeObjectList() override
    {
        // The concrete list must have called freeObjects() in its destructor.
        jassert (objects.isEmpty());
    }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}

    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child) override
    {
        if (! isSuitableType (child) || child.getParent() != parent)
            return;

        const auto index = parent.indexOf (child);
        auto* object = createNewObject (child);

        if (object == nullptr)
            return;

        {
            const typename CriticalSectionType::ScopedLockType lock (objects.getLock());

            if (index == parent.getNumChildren() - 1)
                objects.add (object);
            else
                objects.addSorted (*this, object);
        }

        newObjectAdded (object);
    }

    void valueTreeChildRemoved (juce::ValueTree& formerParent, juce::ValueTree& child, int) override
    {
        if (formerParent != parent || ! isSuitableType (child))
            return;

        ValueTreeObject* removed = nullptr;

        {
            const typename CriticalSectionType::ScopedLockType lock (objects.getLock());

            for (int i = 0; i < objects.size(); ++i)
            {
                if (objects.getUnchecked (i)->state == child)
                {
                    removed = objects.removeAndReturn (i);
                    break;
                }
            }
        }

        if (removed == nullptr)
            return;

        objectRemoved (removed);
        deleteObject (removed);
    }

    void valueTreeChildOrderChanged (juce::ValueTree& tree, int, int) override
    {
        if (tree != parent)
            return;

        {
            const typename CriticalSectionType::ScopedLockType lock (objects.getLock());
            objects.sort (*this);
        }

        objectOrderChanged();
    }

    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    virtual bool isSuitableType (const juce::ValueTree&) const = 0;
    virtual ValueTreeObject* createNewObject (const juce::ValueTree&) = 0;
    virtual void deleteObject (ValueTreeObject*) = 0;

    virtual void newObjectAdded (ValueTreeObject*) {}
    virtual void objectRemoved (ValueTreeObject*) {}
    virtual void objectOrderChanged() {}

    /** Creates the objects for the current children, without calling any hook. */
    void rebuildObjects()
    {
        jassert (objects.isEmpty());

        for (const auto& child : parent)
            if (isSuitableType (child))
                if (auto* object = createNewObject (child))
                    objects.add (object);
    }

    /** Stops listening and destroys the objects from the last to the first, without
        calling any hook. */
    void freeObjects()
    {
        parent.removeListener (this);

        while (! objects.isEmpty())
            deleteObject (objects.removeAndReturn (objects.size() - 1));
    }

    /** Orders two objects by the index of their nodes in the parent. */
    int compareElements (ValueTreeObject* first, ValueTreeObject* second) const
    {
        return parent.indexOf (first->state) - parent.indexOf (second->state);
    }

    juce::Array<ValueTreeObject*, CriticalSectionType> objects;
    juce::ValueTree parent;

private:
    JUCE_DECLARE_NON_COPYABLE (IValueTreeObjectList)
};

} // namespace brellis
