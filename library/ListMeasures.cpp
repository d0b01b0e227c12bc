/*
 * Keeps the one measures object in use, the fixed defaults until a form installs its own.
 */
#include "library/ListMeasures.h"

namespace tf {

namespace {

FixedMeasures fixedMeasures;
// Never null, so Measures can always dereference it.
ListMeasures* current = &fixedMeasures;

} // namespace

ListMeasures& Measures() {
    return *current;
}

void SetListMeasures(ListMeasures* measures) {
    current = measures ? measures : &fixedMeasures;
}

} // namespace tf
