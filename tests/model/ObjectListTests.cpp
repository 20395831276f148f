/*
 * Tests a list base that keeps one object per suitable child of a parent value tree, in the
 * children's order. ItemList builds objects only for "ITEM" children not marked "skip". It records
 * each hook call and each deletion as a string in events, which names() and takeEvents() let the
 * tests compare. The constructor calls rebuildObjects() and the destructor freeObjects(), so
 * objects built at construction fire no hooks and freeing goes through deleteObject, as the
 * freeing test shows. The last test checks that ValueTreeObject::replaceState copies another
 * tree's properties and children into its own node.
 */
#include "model/IValueTreeObjectList.h"
#include "model/ValueTreeObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using brellis::ValueTreeObject;

// ITEM is the only type the list accepts; OTHER children stay in the tree without objects, and a
// true skip property makes createNewObject decline an ITEM.
const juce::Identifier itemType ("ITEM"), otherType ("OTHER"), nameProperty ("name"), skipProperty ("skip");

/** A list of "ITEM" children that records its hooks and deletions. Items marked "skip"
    get no object, like children of an unknown concrete type. */
struct ItemList : brellis::IValueTreeObjectList<>
{
    // Objects for children already present are built here without any hook call, as the first test
    // expects.
    explicit ItemList (const juce::ValueTree& tree) : IValueTreeObjectList (tree) { rebuildObjects(); }
    // Freeing here, while ItemList still exists, means the overridden deleteObject is the one that
    // runs for each object.
    ~ItemList() override { freeObjects(); }

    bool isSuitableType (const juce::ValueTree& child) const override { return child.hasType (itemType); }

    ValueTreeObject* createNewObject (const juce::ValueTree& child) override
    {
        // A null return leaves the child in the tree with no object, and such a child later causes
        // no hook calls.
        if (child.getProperty (skipProperty))
            return nullptr;

        return new ValueTreeObject (child);
    }

    void deleteObject (ValueTreeObject* object) override
    {
        // Recorded before the delete, because nameOf reads the object's state.
        events.push_back ("deleted " + nameOf (object));
        delete object;
    }

    void newObjectAdded (ValueTreeObject* object) override { events.push_back ("added " + nameOf (object)); }
    void objectRemoved (ValueTreeObject* object) override { events.push_back ("removed " + nameOf (object)); }
    void objectOrderChanged() override { events.push_back ("order"); }

    // Reads the name through the object's state, so it must run while the object is still alive.
    static std::string nameOf (ValueTreeObject* object)
    {
        return object->state.getProperty (nameProperty).toString().toStdString();
    }

    // Concatenates names in the list's object order, e.g. objects a then b give "ab";
    // one-character names keep the result unambiguous.
    std::string names() const
    {
        std::string result;

        for (auto* object : objects)
            result += nameOf (object);

        return result;
    }

    // Returns the events recorded so far and leaves the log empty, so each check sees only what
    // happened since the previous one.
    std::vector<std::string> takeEvents() { return std::exchange (events, {}); }

    std::vector<std::string> events;
};

// Builds a named child; skip sets the flag that createNewObject answers with null.
juce::ValueTree makeChild (const juce::Identifier& type, const char* name, bool skip = false)
{
    juce::ValueTree child (type);
    child.setProperty (nameProperty, name, nullptr);

    if (skip)
        child.setProperty (skipProperty, true, nullptr);

    return child;
}

using Events = std::vector<std::string>;

TEST (ValueTreeObjectList, BuildsObjectsForSuitableChildrenOnlyWithoutCallingHooks)
{
    juce::ValueTree parent ("PARENT");
    parent.appendChild (makeChild (itemType, "a"), nullptr);
    parent.appendChild (makeChild (otherType, "x"), nullptr);
    parent.appendChild (makeChild (itemType, "s", true), nullptr);
    parent.appendChild (makeChild (itemType, "b"), nullptr);

    ItemList list (parent);

    // Only a and b: x has type OTHER and s is skipped.
    EXPECT_EQ (list.names(), "ab");
    // Building objects at construction fires no newObjectAdded.
    EXPECT_TRUE (list.events.empty());
}

TEST (ValueTreeObjectList, FollowsAddedInsertedAndRemovedChildrenInNodeOrder)
{
    juce::ValueTree parent ("PARENT");
    ItemList list (parent);

    parent.appendChild (makeChild (itemType, "a"), nullptr);
    parent.appendChild (makeChild (itemType, "c"), nullptr);
    // Inserting b at node index 1, then 0 at index 0, must place the objects by node order, giving
    // 0abc.
    parent.addChild (makeChild (itemType, "b"), 1, nullptr);
    parent.addChild (makeChild (itemType, "0"), 0, nullptr);
    EXPECT_EQ (list.names(), "0abc");
    EXPECT_EQ (list.takeEvents(), (Events { "added a", "added c", "added b", "added 0" }));

    // Children without objects shift the node indices but not the objects' order.
    parent.addChild (makeChild (itemType, "s", true), 2, nullptr);
    parent.addChild (makeChild (otherType, "x"), 1, nullptr);
    // Node index 3 lies between a and s here (nodes 0 x a s b c), so d's object goes after a:
    // objects 0 a d b c.
    parent.addChild (makeChild (itemType, "d"), 3, nullptr);
    EXPECT_EQ (list.names(), "0adbc");
    // Only d gets a hook; s and x have no objects.
    EXPECT_EQ (list.takeEvents(), (Events { "added d" }));

    // Removing a child with an object fires objectRemoved and then deleteObject, in that order.
    parent.removeChild (parent.getChildWithProperty (nameProperty, "d"), nullptr);
    // Removing s and x, which have no objects, records nothing.
    parent.removeChild (parent.getChildWithProperty (nameProperty, "s"), nullptr);
    parent.removeChild (parent.getChildWithProperty (nameProperty, "x"), nullptr);
    EXPECT_EQ (list.names(), "0abc");
    EXPECT_EQ (list.takeEvents(), (Events { "removed d", "deleted d" }));

    // A suitable node further down the subtree is not a child of the parent.
    parent.getChild (0).appendChild (makeChild (itemType, "n"), nullptr);
    // A grandchild of the parent does not enter the list.
    EXPECT_EQ (list.names(), "0abc");
    EXPECT_TRUE (list.events.empty());
}

TEST (ValueTreeObjectList, MovingChildrenResortsTheObjectsAndReportsEachMoveOnce)
{
    juce::ValueTree parent ("PARENT");
    for (auto* name : { "a", "b", "c", "d" })
        parent.appendChild (makeChild (itemType, name), nullptr);

    ItemList list (parent);

    // moveChild(0, 3) puts a last; the objects are resorted to bcda and a single order event is
    // recorded.
    parent.moveChild (0, 3, nullptr);
    EXPECT_EQ (list.names(), "bcda");
    EXPECT_EQ (list.takeEvents(), (Events { "order" }));

    // Node 2 is d here; moving it to index 1 gives bdca.
    parent.moveChild (2, 1, nullptr);
    EXPECT_EQ (list.names(), "bdca");
    EXPECT_EQ (list.takeEvents(), (Events { "order" }));
}

TEST (ValueTreeObjectList, FreesObjectsFromTheLastToTheFirstAndThenIgnoresTheTree)
{
    juce::ValueTree parent ("PARENT");
    for (auto* name : { "a", "b", "c" })
        parent.appendChild (makeChild (itemType, name), nullptr);

    ItemList list (parent);
    // freeObjects deletes from the last object to the first, and afterwards the list no longer
    // reacts to the tree, so appending d builds no object.
    list.freeObjects();

    EXPECT_EQ (list.takeEvents(), (Events { "deleted c", "deleted b", "deleted a" }));

    parent.appendChild (makeChild (itemType, "d"), nullptr);
    EXPECT_TRUE (list.objects.isEmpty());
}

TEST (ValueTreeObject, DefaultReplaceStateCopiesPropertiesAndChildren)
{
    juce::ValueTree node ("NODE");
    node.setProperty ("old", 1, nullptr);
    node.appendChild (makeChild (itemType, "old"), nullptr);

    juce::ValueTree source ("SOURCE");
    source.setProperty ("new", 2, nullptr);
    source.appendChild (makeChild (itemType, "new"), nullptr);

    ValueTreeObject object (node);
    // replaceState swaps the node's properties and children for the source's, while the node keeps
    // its own type.
    object.replaceState (source);

    EXPECT_TRUE (node.hasType ("NODE"));
    EXPECT_FALSE (node.hasProperty ("old"));
    EXPECT_EQ ((int) node.getProperty ("new"), 2);
    ASSERT_EQ (node.getNumChildren(), 1);
    EXPECT_EQ (node.getChild (0).getProperty (nameProperty).toString(), "new");
    // ValueTree equality compares the shared object, so unequal trees show the child was copied
    // rather than shared.
    EXPECT_NE (node.getChild (0), source.getChild (0)) << "children are deep copies";
}

} // namespace
