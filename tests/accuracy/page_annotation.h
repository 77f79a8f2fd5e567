// The hand-checked results of a saved page, read from its annotation: every result's
// host, engine redirects unwrapped, and the annotated results that cannot be scored.
#pragma once

#include <QJsonArray>

#include "accuracy/saved_pages.h"

namespace ks::test {

// Fills the page's scorable results, in rank order, and the ranks of those that cannot be
// scored. A redirect whose target the link does not carry is scored by the address the
// page shows beside it; each such link's shown address is looked for up to the next
// annotated link of the page.
void ReadResults(const QJsonArray& results, SavedPage& page);

}  // namespace ks::test
