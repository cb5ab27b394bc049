#include "platform/MessageText.h"

#include <QTextLayout>
#include <algorithm>
#include <vector>

#include "platform/SysUtils.h"

namespace platform {

namespace {
// A control character's picture (␀ for a NUL, ␡ for DEL), or a null
// character where it has none or keeps its own effect (tabs, line breaks).
QChar ControlPicture(char32_t c) {
  if (c == 0x7F) return QChar(0x2421);
  if (c < 0x20 && c != u'\t' && !IsLineBreak(QChar(c))) return QChar(0x2400 + c);
  return {};
}

constexpr QChar kPopDirectionalFormatting(0x202C), kPopIsolate(0x2069);
// Room enough below for any message the box measures.
constexpr int kTallestLayout = 1 << 24;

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
      if (!nesting.open.isEmpty() && OpensEmbedding(nesting.open.back())) nesting.open.chop(1);
    } else if (c.direction() == QChar::DirPDI) {
      const auto isolate = std::find_if(nesting.open.crbegin(), nesting.open.crend(), OpensIsolate);
      if (isolate == nesting.open.crend())
        ++nesting.strayIsolateClosers;
      else
        nesting.open.truncate(nesting.open.crend() - isolate - 1);
    }
  }
}

// Where Qt's text drawing would break a line the layout below does not know
// as a break, it is given one it does.
QString AsLaidOut(QString text) {
  for (QChar& c : text)
    if (c == u'\n') c = QChar::LineSeparator;
  return text;
}

QString ElideMiddle(const QString& text, const QFontMetrics& metrics, int width) {
  const std::vector<qsizetype> bounds = CharacterBoundaries(text);
  const qsizetype characters = static_cast<qsizetype>(bounds.size()) - 1;
  // A line never holds a thousand characters at each end, so the nesting up
  // to the earliest tail is worked out once.
  const qsizetype most = std::min<qsizetype>((characters - 1) / 2, kLongestMessage / 2);
  BidiNesting beforeTails;
  Nest(beforeTails, QStringView(text).left(bounds[characters - most]));
  auto keeping = [&](qsizetype each) {
    const qsizetype headEnd = bounds[each], tailStart = bounds[characters - each];
    BidiNesting atHead, atTail = beforeTails;
    Nest(atHead, QStringView(text).left(headEnd));
    Nest(atTail,
         QStringView(text).mid(bounds[characters - most], tailStart - bounds[characters - most]));
    return text.left(headEnd) + ClosersOf(atHead.open) + u'…' + atTail.open + text.mid(tailStart);
  };
  qsizetype low = 0, high = most;
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(keeping(middle)) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return keeping(low);
}

}  // namespace

bool OpensIsolate(QChar c) {
  return c.direction() == QChar::DirLRI || c.direction() == QChar::DirRLI ||
         c.direction() == QChar::DirFSI;
}

bool IsDirectionControl(QChar c) {
  return OpensEmbedding(c) || OpensIsolate(c) || c.direction() == QChar::DirPDF ||
         c.direction() == QChar::DirPDI;
}

BidiNesting NestingOf(QStringView text) {
  BidiNesting nesting;
  Nest(nesting, text);
  return nesting;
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

MessageLayout LayOutMessage(const QString& text, const QFont& font, int width) {
  const QString laidOut = AsLaidOut(text);
  QTextLayout layout(laidOut, font);
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WordWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  qreal widest = 0;
  MessageLayout laid;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    widest = std::max(widest, line.naturalTextWidth());
    ++laid.lines;
  }
  layout.endLayout();
  // The height as the label draws it: where fonts have a leading (Windows'
  // do), Qt's text drawing places it between lines in its own way.
  laid.height = QFontMetrics(font)
                    .boundingRect(QRect(0, 0, width, kTallestLayout), Qt::TextWordWrap, laidOut)
                    .height();
  laid.widest = qCeil(widest);
  return laid;
}

QString JoinAtEllipsis(QStringView text, qsizetype headEnd, qsizetype tailStart) {
  const QStringView head = text.left(headEnd);
  return head.toString() + ClosersOf(NestingOf(head).open) + u'…' +
         NestingOf(text.left(tailStart)).open + text.mid(tailStart).toString();
}

QString FitMessage(const QString& message, const QFont& font, const MessageRoom& room) {
  if (message.size() <= kLongestMessage) {
    const MessageLayout laid = LayOutMessage(message, font, room.width);
    if (laid.lines <= room.maxLines && laid.height <= room.maxHeight && laid.widest <= room.width)
      return message;
  }
  QString line = message;
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  for (QChar& c : line)
    if (IsLineBreak(c)) c = u' ';
  return ElideMiddle(line, QFontMetrics(font), room.width);
}

QString WithControlPictures(QString text) {
  for (QChar& c : text)
    if (const QChar picture = ControlPicture(c.unicode()); !picture.isNull()) c = picture;
  return text;
}

QString WithVisibleSigns(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  char32_t previous = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    const bool pair =
        QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (pair) c = QChar::surrogateToUcs4(text[i], text[i + 1]);
    const auto category = QChar::category(c);
    const bool joins =
        (c == 0x200C || c == 0x200D || (c >= 0xE0000 && c <= 0xE007F)) && previous > 0x7F;
    const bool directionControl = c <= 0xFFFF && IsDirectionControl(QChar(c));
    if (const QChar picture = ControlPicture(c); !picture.isNull()) {
      shown += picture;
    } else if ((category == QChar::Other_Control && c != u'\t' && !IsLineBreak(QChar(c))) ||
               (category == QChar::Other_Format && !directionControl && !joins)) {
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
