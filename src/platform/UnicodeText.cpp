/*
 * Reads text by the direction and category Qt gives its characters, and keeps the openers not yet
 * closed in a string used as a stack. Nest pushes and pops on that stack, NestingOf lets a count
 * continue from an earlier place, and ClosersOf walks the stack from its top to write what would
 * close it. The two display functions share ControlPicture, but WithVisibleSigns can lengthen the
 * text, so positions taken before it no longer fit its result. Nothing is kept between calls.
 */
#include "platform/UnicodeText.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace platform {

namespace {
bool OpensEmbedding(QChar c) {
  switch (c.direction()) {
    case QChar::DirLRE:
    case QChar::DirRLE:
    case QChar::DirLRO:
    case QChar::DirRLO:
      return true;
    default:
      return false;
  }
}

// The nesting after `more`, starting from `nesting`.
void Nest(BidiNesting& nesting, QStringView more) {
  for (const QChar c : more) {
    if (OpensEmbedding(c) || OpensIsolate(c)) {
      nesting.open += c;
    } else if (c.direction() == QChar::DirPDF) {
      // A PDF pops only an embedding or override on top of the stack. With LRE, LRI open it does
      // nothing, since the isolate shields the LRE outside it.
      if (!nesting.open.isEmpty() && OpensEmbedding(nesting.open.back())) nesting.open.chop(1);
    } else if (c.direction() == QChar::DirPDI) {
      // The search runs from the innermost opener outwards. With LRE, LRI, RLE open it stops at
      // the LRI, crend() - isolate is 2, and truncating to 1 leaves the LRE: the isolate goes
      // together with the RLE inside it.
      const auto isolate = std::find_if(nesting.open.crbegin(), nesting.open.crend(), OpensIsolate);
      if (isolate == nesting.open.crend())
        ++nesting.strayIsolateClosers;
      else
        nesting.open.truncate(nesting.open.crend() - isolate - 1);
    }
  }
}

}  // namespace

std::vector<qsizetype> CharacterBoundaries(const QString& text) {
  std::vector<qsizetype> bounds{0};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  // The finder starts at 0 and reports later boundaries only, hence the 0 put in beforehand; an
  // empty text gives just that 0.
  for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
    bounds.push_back(at);
  return bounds;
}

bool OpensIsolate(QChar c) {
  return c.direction() == QChar::DirLRI || c.direction() == QChar::DirRLI ||
         c.direction() == QChar::DirFSI;
}

bool IsDirectionControl(QChar c) {
  return OpensEmbedding(c) || OpensIsolate(c) || c.direction() == QChar::DirPDF ||
         c.direction() == QChar::DirPDI;
}

BidiNesting NestingOf(QStringView text, BidiNesting before) {
  Nest(before, text);
  return before;
}

QString ClosersOf(QStringView open) {
  QString closers;
  closers.reserve(open.size());
  for (auto c = open.crbegin(); c != open.crend(); ++c)
    closers += OpensIsolate(*c) ? kPopIsolate : kPopDirectionalFormatting;
  return closers;
}

bool IsLineBreak(QChar c) {
  switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x0B:  // vertical tab
    case 0x0C:  // form feed
    case 0x85:  // next line
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

namespace {
// A control character's picture (␀ for a NUL, ␡ for DEL), or a null
// character where it has none or keeps its own effect (tabs, line breaks).
QChar ControlPicture(char32_t c) {
  if (c == 0x7F) return QChar(0x2421);
  if (c < 0x20 && c != u'\t' && !IsLineBreak(QChar(c))) return QChar(0x2400 + c);
  return {};
}

}  // namespace

QString WithControlPictures(QString text) {
  for (QChar& c : text)
    if (const QChar picture = ControlPicture(c.unicode()); !picture.isNull()) c = picture;
  return text;
}

QString WithVisibleSigns(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  // Zero before the first character, so a joiner that leads the text counts as joining nothing and
  // is written as its code.
  char32_t previous = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    const bool pair =
        QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (pair) c = QChar::surrogateToUcs4(text[i], text[i + 1]);
    const auto category = QChar::category(c);
    const bool joins =
        (c == 0x200C || c == 0x200D || (c >= 0xE0000 && c <= 0xE007F)) && previous > 0x7F;
    // The range is tested first because a QChar holds one UTF-16 unit and cannot take a code above
    // 0xFFFF.
    const bool directionControl = c <= 0xFFFF && IsDirectionControl(QChar(c));
    if (const QChar picture = ControlPicture(c); !picture.isNull()) {
      shown += picture;
    } else if ((category == QChar::Other_Control && c != u'\t' && !IsLineBreak(QChar(c))) ||
               (category == QChar::Other_Format && !directionControl && !joins)) {
      // Padded to at least four digits: a soft hyphen becomes <U+00AD>, while a code above 0xFFFF
      // keeps its five or six.
      shown += QStringLiteral("<U+") +
               QString::number(uint(c), 16).toUpper().rightJustified(4, u'0') + u'>';
    } else {
      shown += text[i];
      if (pair) shown += text[i + 1];
    }
    if (pair) ++i;
    previous = c;
  }
  return shown;
}

}  // namespace platform
