#include "platform/MessageText.h"

#include <QTextLayout>
#include <algorithm>
#include <ranges>
#include <vector>

#include "platform/UnicodeText.h"

namespace platform {

namespace {
// Room enough below for any message the box measures.
constexpr int kTallestLayout = 1 << 24;

// Where Qt's text drawing would break a line the layout below does not know
// as a break, it is given one it does.
QString AsLaidOut(QString text) {
  for (QChar& c : text)
    if (c == u'\n') c = QChar::LineSeparator;
  return text;
}

// The box's label lays text out from the left, whatever its direction.
QTextOption LeftToRight(QTextOption::WrapMode wrap) {
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(wrap);
  option.setTextDirection(Qt::LeftToRight);
  return option;
}

// A line's width as LayOutMessage measures it, so that a line cut to fit is
// laid out in one: whole pixels rounded down would let it overrun by one.
int LineWidth(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.setTextOption(LeftToRight(QTextOption::NoWrap));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(kTallestLayout);
  const qreal width = line.naturalTextWidth();
  layout.endLayout();
  return qCeil(width);
}

QString ElideMiddle(const QString& text, const QFont& font, int width) {
  const std::vector<qsizetype> bounds = CharacterBoundaries(text);
  const qsizetype characters = static_cast<qsizetype>(bounds.size()) - 1;
  // A line never holds a thousand characters at each end, so the nesting up
  // to the earliest tail is worked out once.
  const qsizetype most = std::min<qsizetype>((characters - 1) / 2, kLongestMessage / 2);
  const qsizetype earliestTail = bounds[characters - most];
  const KnownNesting beforeTails{earliestTail, NestingOf(QStringView(text).left(earliestTail))};
  auto keeping = [&](qsizetype head, qsizetype tail) {
    return JoinAtEllipsis(text, bounds[head], bounds[characters - tail], beforeTails);
  };
  // The most characters, up to `most`, for which `fits` holds (it holds for
  // every count up to some count, and for none past it).
  auto largest = [most](auto fits) -> qsizetype {
    const auto counts = std::views::iota(qsizetype{1}, most + 1);
    return std::ranges::partition_point(counts, fits) - counts.begin();
  };
  // The tail, where the program's own words follow what it quotes, is given
  // half the width whatever script either end is in, the head the rest, and
  // the tail what the head leaves, so that the line fills the width (the box
  // fits it again at the width it then takes). The tail is first measured
  // alone: the nesting opened again before it grows as it shrinks.
  qsizetype tail = largest([&](qsizetype count) {
    return LineWidth(text.mid(bounds[characters - count]), font) <= width / 2;
  });
  const qsizetype head =
      largest([&](qsizetype count) { return LineWidth(keeping(count, tail), font) <= width; });
  tail = std::max(tail, largest([&](qsizetype count) {
                    return LineWidth(keeping(head, count), font) <= width;
                  }));
  return keeping(head, tail);
}

}  // namespace

MessageLayout LayOutMessage(const QString& text, const QFont& font, int width) {
  const QString laidOut = AsLaidOut(text);
  QTextLayout layout(laidOut, font);
  layout.setTextOption(LeftToRight(QTextOption::WordWrap));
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

QString JoinAtEllipsis(QStringView text, qsizetype headEnd, qsizetype tailStart,
                       const KnownNesting& known) {
  const QStringView head = text.left(headEnd);
  const BidiNesting atTail = NestingOf(text.mid(known.at, tailStart - known.at), known.nesting);
  return head.toString() + ClosersOf(NestingOf(head).open) + u'…' + atTail.open +
         text.mid(tailStart).toString();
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
  return ElideMiddle(line, font, room.width);
}

}  // namespace platform
