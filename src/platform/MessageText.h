// How an error box puts its message on the screen: whether it fits, and how
// it is cut when it does not. Plain functions over a string and a font, so
// that each rule can be checked on its own, without opening a box.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringView>

#include "platform/UnicodeText.h"

namespace platform {

// A message laid out as the error box's label lays it out: wrapped at word
// boundaries within `width` pixels, in `font`.
struct MessageLayout {
  int lines = 0;
  int height = 0;
  // The widest line: wider than `width` where a run cannot be wrapped.
  int widest = 0;
};
MessageLayout LayOutMessage(const QString& text, const QFont& font, int width);

// Where a message may go: the label's width, and at most so many lines and
// pixels of height.
struct MessageRoom {
  int width = 0;
  int maxLines = 0;
  int maxHeight = 0;
};

// The message itself where it fits the room when laid out; otherwise one line
// of the room's width, its line breaks made blanks and its middle cut out
// between whole characters (JoinAtEllipsis), its tail given half the width.
QString FitMessage(const QString& message, const QFont& font, const MessageRoom& room);

// head, an ellipsis and tail, where head is text.left(headEnd) and tail
// text.mid(tailStart), with the nesting balanced across the cut: what head
// leaves open is closed before the ellipsis, and what is open where tail
// begins is opened again after it, so that each part reads as it did. The
// nesting where tail begins is counted on from `known`, the nesting at a
// place no later (the text's start unless given).
struct KnownNesting {
  qsizetype at = 0;
  BidiNesting nesting;
};
QString JoinAtEllipsis(QStringView text, qsizetype headEnd, qsizetype tailStart,
                       const KnownNesting& known = {});

// Messages longer than this are never shown whole: shaping a huge text only
// to cut it down would cost seconds.
inline constexpr qsizetype kLongestMessage = 2000;

}  // namespace platform
