// Rules of Unicode text that several units share: where characters begin,
// which characters direct the text or break its lines, and how characters
// that draw nothing are shown. Plain functions over strings.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <vector>

namespace platform {

// The characters that end an embedding or override, and an isolate; and
// those that open an isolate, left to right or by the first strong letter.
inline constexpr QChar kPopDirectionalFormatting(0x202C), kPopIsolate(0x2069);
inline constexpr QChar kLeftToRightIsolate(0x2066), kFirstStrongIsolate(0x2068);

// Where the text's user-perceived characters begin, and its end: 0, each
// boundary between two characters, text.size(). A character may take two
// UTF-16 units or be a base with combining marks.
std::vector<qsizetype> CharacterBoundaries(const QString& text);

// The embeddings, overrides and isolates still open at the end of a text, by
// their opening characters, outermost first; and how many isolate closers in
// it close nothing. Which closer ends which opener follows Unicode's
// bidirectional algorithm (a PDI also ends the embeddings inside its isolate;
// a PDF never ends an isolate; a closer with nothing to close is ignored).
struct BidiNesting {
  QString open;
  int strayIsolateClosers = 0;
};
// The nesting at the end of text, counted on from `before`, the nesting
// where text begins.
BidiNesting NestingOf(QStringView text, BidiNesting before = {});

// Whether a character opens an isolate (LRI, RLI, FSI).
bool OpensIsolate(QChar c);

// Whether a character opens or closes an embedding, override or isolate.
bool IsDirectionControl(QChar c);

// The characters that close what `open` holds, innermost first.
QString ClosersOf(QStringView open);

// Every character a text layout may break a line at, by Unicode's rules.
bool IsLineBreak(QChar c);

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
