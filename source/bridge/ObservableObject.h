#pragma once

#include "common/Publisher.h"

namespace brellis
{

/** What a will-change notification carries: nothing. The observer re-reads the model. */
struct ModelChange
{
};

/** An editor-side model that tells its observers, on the message thread, that the object
    it stands for has changed. */
class ObservableObject
{
public:
    virtual ~ObservableObject() = default;

    /** Sent whenever the model's object reports a change; subscribers re-read the model. */
    virtual Publisher<ModelChange>& willChange() = 0;
};

} // namespace brellis
