/*
 * Checks the arguments, lets the subclass's Run fill a fresh bitmap, and only then moves that
 * bitmap into the target.
 */
#include "image/PLFilter.h"

#include "image/PLBmp.h"
#include "image/PLTextException.h"

void PLFilter::Apply(const PLBmp* source, PLBmp* target) const {
    if (!source || !target || source->IsEmpty())
        throw PLTextException(PL_ERRINTERNAL, "A filter needs a source picture and a target bitmap.");
    PLBmp result;
    Run(*source, result);
    target->MoveFrom(result);
}
