// One panel of the status bar: a sunken frame with a line of text.
#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QString>
#include <QTextLayout>

namespace platform {

// Draws its text in its own font, and whatever characters that font's face
// lacks (the system face's missing Japanese) in the stand-in face at the
// same size, rather than in whichever face the system would fall back to.
// Qt would look for that fallback through every installed face, once for
// each script of the text, at start; the panel asks for nothing of the kind.
class TStatusPanel : public QLabel {
 public:
  explicit TStatusPanel(QWidget* parent);

  // The face for what the panel's font lacks (its size is the font's).
  void SetStandInFace(const QString& face);

  // The text laid out as drawn, across the panel's inside.
  const QTextLayout& Layout() const;

  // The frame's and one line's: not measured from the text, whose width the
  // bar sets.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString standInFace_;
  mutable QTextLayout layout_;
  // What the layout was made for.
  mutable QString laidOutText_;
  mutable QFont laidOutFont_;
  mutable int laidOutWidth_ = -1;
};

// The ranges of `text`, whole graphemes, that the face of `font` lacks, each
// set to be drawn in `standIn`.
QList<QTextLayout::FormatRange> StandInRanges(const QString& text, const QFont& font,
                                              const QFont& standIn);

}  // namespace platform
