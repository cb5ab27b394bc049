// One check of direction nesting for the text tests.
#pragma once

#include <QString>

#include "platform/UnicodeText.h"

// Embeddings, overrides and isolates in the text never close more than they
// opened, and all close.
inline bool NestingBalanced(const QString& text) {
  const platform::BidiNesting nesting = platform::NestingOf(text);
  return nesting.open.isEmpty() && nesting.strayIsolateClosers == 0;
}
