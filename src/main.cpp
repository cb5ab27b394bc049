#include "main.h"

#include <QScopedValueRollback>
#include <QSet>
#include <algorithm>
#include <ranges>

#include "platform/SysUtils.h"

using namespace platform;

TForm1* Form1 = nullptr;

int32_t MaxNumber;
int32_t BallCount;
TColor BallColor;

namespace {

// Set while Button1Click draws. Presses of Start/Stop and Reset that the
// reveal's paced wait lets through are dropped then, so that a number is never
// listed twice and no draw starts inside another.
bool DrawInProgress = false;

const QString kCreditLine = QStringLiteral("Pellamo — ビンゴ抽選");
// What a screen reader hears of the picture while balls shuffle; after a draw
// it hears the number.
const QString kShuffleDescription = QStringLiteral("シャッフル中");
// Said to screen readers when a draw ends the game, which a sighted caller
// sees in the greyed-out Start/Stop.
const QString kGameOverAnnouncement = QStringLiteral("抽選できる数字はもうありません");

}  // namespace

// The window as laid out, in creation order (which is also the tab order of
// the focusable controls).
TForm1::TForm1() {
  setObjectName("Form1");
  setWindowTitle("Pellamo");
  move(189, 107);
  SetClientSize(352, 259);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  QFont font(InstalledFace(kDefaultFontName));
  font.setPixelSize(12);
  setFont(font);
  OnCreate = [this] { FormCreate(); };

  auto place = [](QWidget* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
  };
  auto button = [this, &place](const char* name, const char* caption, int left, int width) {
    auto* control = new QPushButton(caption, this);
    place(control, name, left, 208, width, 25);
    control->setAutoDefault(true);  // Enter presses the focused button too
    return control;
  };
  auto label = [this, &place](const char* name, const QString& caption, int top, int width) {
    auto* control = new QLabel(caption, this);
    control->setTextFormat(Qt::PlainText);
    place(control, name, 264, top, width, 12);
    return control;
  };
  auto edit = [this, &place](const char* name, QLabel* caption, int top) {
    auto* control = new TEdit(name, this);
    place(control, name, 264, top, 60, 20);
    caption->setBuddy(control);
    control->setAccessibleName(caption->text());
    return control;
  };

  Image1 = new TImage(this);
  place(Image1, "Image1", 0, 0, 200, 200);
  Image1->setAccessibleName(QStringLiteral("抽選画面"));
  Label1 = label("Label1", QStringLiteral("使用する数字"), 8, 70);
  Label2 = label("Label2", QStringLiteral("表示ボール数"), 56, 71);
  Label3 = label("Label3", QStringLiteral("表示ボール色"), 104, 71);
  Button1 = button("Button1", "Start/Stop", 8, 65);
  ListBox1 = new TListBox(this, 12);
  place(ListBox1, "ListBox1", 208, 0, 41, 201);
  ListBox1->setAccessibleName(QStringLiteral("抽選済みの数字"));
  Button2 = button("Button2", ">>", 160, 33);
  Button3 = button("Button3", "Reset", 80, 41);
  StatusBar1 = new TStatusBar(this, 19, {50, 50});
  StatusBar1->setObjectName("StatusBar1");
  Edit1 = edit("Edit1", Label1, 24);
  Edit2 = edit("Edit2", Label2, 72);
  Button4 = button("Button4", "Accept", 272, 60);
  Edit3 = edit("Edit3", Label3, 120);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(100);
  Timer1->start();

  Bind(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  Bind(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  Bind(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  Bind(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  Bind(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Button1->setFocus();
}

void TForm1::FormCreate() {
  BallCount = 24;
  MaxNumber = 24;
  BallColor = 255;
  Edit1->setText(IntToStr(MaxNumber));
  Edit2->setText(IntToStr(BallCount));
  Edit3->setText(IntToStr(BallColor));
  Timer1->stop();
  Form1->SetWidth(207);
  Button2->setText(">>");
  SetExpanded(Button2, false);
  StatusBar1->Panel(0)->setText("0");
  StatusBar1->Panel(1)->setText(kCreditLine);
}

void TForm1::Button2Click() {
  if (Form1->Width() == 360) {
    Form1->SetWidth(207);
    Button2->setText(">>");
    SetExpanded(Button2, false);
  } else {
    Form1->SetWidth(360);
    Button2->setText("<<");
    SetExpanded(Button2, true);
  }
}

void TForm1::Button4Click() {
  MaxNumber = StrToInt(Edit1->text());
  BallCount = StrToInt(Edit2->text());
  BallColor = StrToInt(Edit3->text());
}

namespace {

QSet<QString> ListedTexts(const QListWidget& list) {
  QSet<QString> texts;
  texts.reserve(list.count());
  for (int i = 0; i < list.count(); ++i) texts.insert(list.item(i)->text());
  return texts;
}

// Whether some number from 1 to MaxNumber (for MaxNumber 0, the number 1) is
// not listed yet. Without one the candidate loop could never end. A negative
// MaxNumber describes no range, so it offers none.
bool SomeCandidateCanBeNew(TForm1& form) {
  if (MaxNumber < 0) return false;
  if (MaxNumber == 0) return form.IsNewNumber(1);
  // Listed numbers are distinct, so counting those in range is enough.
  int inRange = 0;
  for (int i = 0; i < form.ListBox1->count(); ++i) {
    const auto listed = TryStrToInt(form.ListBox1->item(i)->text());
    if (listed && *listed >= 1 && *listed <= MaxNumber) ++inRange;
  }
  return inRange < MaxNumber;
}

}  // namespace

void TForm1::Button1Click() {
  if (DrawInProgress) return;
  Randomize();
  Timer1->setInterval(200);
  if (!Timer1->isActive()) {
    Timer1->start();
    Image1->setAccessibleDescription(kShuffleDescription);
    return;
  }
  Timer1->stop();
  QString Drawn;
  if (SomeCandidateCanBeNew(*this)) {
    const QScopedValueRollback drawing(DrawInProgress, true);
    // With few numbers left the loop may try thousands of candidates; looking
    // each up in a snapshot of the list (which cannot change meanwhile) keeps
    // that from scanning the whole list every time.
    const QSet<QString> listed = ListedTexts(*ListBox1);
    int N;
    do {
      N = Random(MaxNumber) + 1;
    } while (listed.contains(IntToStr(N)));
    ClearPicture();
    PlayReveal();
    DrawBigNumber(N);
    ListBox1->addItem(IntToStr(N));
    StatusBar1->Panel(0)->setText(IntToStr(ListBox1->count()));
    Image1->setAccessibleDescription(IntToStr(N));
    Drawn = IntToStr(N);
  } else {
    Image1->setAccessibleDescription({});
  }
  bool GameOver = false;
  if (ListBox1->count() >= MaxNumber) {
    // Disabled, Start/Stop would pass the focus on to the list, out of sight in
    // the narrow layout; Reset is what moves the game on.
    if (Button1->hasFocus()) Button3->setFocus();
    GameOver = Button1->isEnabled();
    Button1->setEnabled(false);
  }
  // Spoken after the focus has moved, so that a screen reader's word on the
  // focus does not cut the number short; the end of the game comes after the
  // number, in the same notification, so that neither replaces the other.
  QStringList Spoken;
  if (!Drawn.isEmpty()) Spoken << Drawn;
  if (GameOver) Spoken << kGameOverAnnouncement;
  if (!Spoken.isEmpty()) Announce(this, Spoken.join(QStringLiteral("。")));
}

void TForm1::Timer1Timer() {
  ClearPicture();
  DrawShuffleFrame(BallCount);
}

bool TForm1::IsNewNumber(int N) {
  const QString text = IntToStr(N);
  for (int i = 0; i < ListBox1->count(); ++i)
    if (ListBox1->item(i)->text() == text) return false;
  return true;
}

void TForm1::Button3Click() {
  if (DrawInProgress) return;
  ListBox1->clear();
  ClearPicture();
  StatusBar1->Panel(0)->setText("0");
  Button1->setEnabled(true);
  if (!Timer1->isActive()) Image1->setAccessibleDescription({});
}

QString TwoDigitLabel(int Number) {
  return Number < 10 ? QStringLiteral("0") + IntToStr(Number) : IntToStr(Number);
}

void TForm1::ClearPicture() {
  TCanvas& Canvas = Image1->Canvas();
  Canvas.Brush.Color = clGreen;
  Canvas.FillRect(0, 0, Image1->width(), Image1->height());
}

void TForm1::DrawBall(int X, int Y, int Size, TColor Color, int Number) {
  TCanvas& Canvas = Image1->Canvas();
  Canvas.Pen.Color = clBlack;
  Canvas.Brush.Color = Color;
  Canvas.Ellipse(X, Y, X + Size, Y + Size);
  Canvas.Font.SetSize(Size / 2);
  Canvas.Font.Color = clWhite;
  Canvas.TextOut(X + Size / 5, Y + Size / 6, TwoDigitLabel(Number));
}

void TForm1::DrawShuffleFrame(int Count) {
  const int balls = std::min(Count, kMaxBallsPerFrame);
  for (int i = 0; i < balls; ++i) {
    const int Size = Random(10) + 20;
    const int X = Random(Image1->width() - Size);
    const int Y = Random(Image1->height() - Size);
    const int Number = Random(Count) + 1;
    DrawBall(X, Y, Size, BallColor, Number);
  }
}

void TForm1::DrawDisc(int CX, int CY, int Diameter, TColor Color) {
  TCanvas& Canvas = Image1->Canvas();
  const int R = Diameter / 2;
  Canvas.Pen.Color = BallColor;
  Canvas.Brush.Color = Color;
  Canvas.Ellipse(CX - R, CY - R, CX + R, CY + R);
}

void TForm1::PlayReveal() {
  for (int I = 1; I <= kRevealSteps; ++I) {
    DrawDisc(Image1->width() / 2, Image1->height() / 2, I * kRevealStepDiameter, BallColor);
    Pause(0, 200);
  }
}

namespace {

// Where a label longer than two digits stands: the largest cell, no higher
// than the usual one, that lies inside both the picture and the reveal's last
// disc, centred on the picture. Leaves the canvas's font height at that cell.
QPoint FitLongBigNumber(TCanvas& Canvas, const QString& label, int W, int H) {
  const int radius = kRevealSteps * kRevealStepDiameter / 2;
  const int cx = W / 2, cy = H / 2;
  auto origin = [&](int width, int height) { return QPoint(cx - width / 2, cy - height / 2); };
  auto fits = [&](int height) {
    Canvas.Font.Height = height;
    const int width = Canvas.TextWidth(label);
    const QPoint o = origin(width, height);
    const int dx = std::max(cx - o.x(), o.x() + width - cx);
    const int dy = std::max(cy - o.y(), o.y() + height - cy);
    return o.x() >= 0 && o.y() >= 0 && o.x() + width <= W && o.y() + height <= H &&
           dx * dx + dy * dy <= radius * radius;
  };
  // Heights from 1 up fit, up to the largest that does; 1 stands however small.
  const auto taller = std::views::iota(2, H / 2 + 1);
  const int height =
      1 + static_cast<int>(std::ranges::partition_point(taller, fits) - taller.begin());
  Canvas.Font.Height = height;
  return origin(Canvas.TextWidth(label), height);
}

}  // namespace

void TForm1::DrawBigNumber(int Number) {
  TCanvas& Canvas = Image1->Canvas();
  const QString Label = TwoDigitLabel(Number);
  Canvas.Font.Color = clWhite;
  Canvas.Font.Height = Image1->height() / 2;
  QPoint At(Image1->width() / 4, Image1->height() / 4);
  // Three digits and more would run off the picture at that size.
  if (Label.size() > 2) At = FitLongBigNumber(Canvas, Label, Image1->width(), Image1->height());
  Canvas.TextOut(At.x(), At.y(), Label);
}

void Pause(uint16_t Seconds, uint16_t Milliseconds) {
  const auto Duration = EncodeTime(0, Seconds / 60, Seconds % 60, Milliseconds);
  const auto Deadline = Now() + Duration;
  while (Now() < Deadline) Application->HandleMessagesUntil(Deadline);
}
