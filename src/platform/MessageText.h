// How an error box puts its message on the screen: whether it fits, how it is
// cut when it does not, and how characters that draw nothing are shown. Plain
// functions over a string and a font, so that each rule can be checked on its
// own, without opening a box.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringView>

namespace platform {

// The embeddings, overrides and isolates still open at the end of a text, by
// their opening characters, outermost first; and how many isolate closers in
// it close nothing. Which closer ends which opener follows Unicode's
// bidirectional algorithm (a PDI also ends the embeddings inside its isolate;
// a PDF never ends an isolate; a closer with nothing to close is ignored).
struct BidiNesting {
  QString open;
  int strayIsolateClosers = 0;
};
BidiNesting NestingOf(QStringView text);

// Whether a character opens an isolate (LRI, RLI, FSI).
bool OpensIsolate(QChar c);

// Whether a character opens or closes an embedding, override or isolate.
bool IsDirectionControl(QChar c);

// The characters that close what `open` holds, innermost first.
QString ClosersOf(QStringView open);

// Every character a text layout may break a line at, by Unicode's rules.
bool IsLineBreak(QChar c);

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
// between whole characters, with the embeddings and isolates that the cut
// leaves open closed before the ellipsis and opened again after it.
QString FitMessage(const QString& message, const QFont& font, const MessageRoom& room);

// head, an ellipsis and tail, where head is text.left(headEnd) and tail
// text.mid(tailStart), with the nesting balanced across the cut: what head
// leaves open is closed before the ellipsis, and what is open where tail
// begins is opened again after it, so that each part reads as it did.
QString JoinAtEllipsis(QStringView text, qsizetype headEnd, qsizetype tailStart);

// Messages longer than this are never shown whole: shaping a huge text only
// to cut it down would cost seconds.
inline constexpr qsizetype kLongestMessage = 2000;

// The text with each control character but tabs and line breaks replaced by
// its control picture, as WithVisibleSigns shows it; as long as the text.
QString WithControlPictures(QString text);

// The text with every character that draws nothing given a visible sign:
// a control character its control picture (U+2400 and on; a NUL is ␀), any
// other invisible one (zero-width space, soft hyphen, joiners of words,
// direction marks) its code as <U+200B>. Line breaks and tabs stay, and so do
// the characters that change how their neighbours look: the direction
// embeddings, overrides and isolates, and a zero-width (non-)joiner after a
// character that may join (anything but ASCII: emoji, Arabic, Indic scripts).
QString WithVisibleSigns(const QString& text);

}  // namespace platform
