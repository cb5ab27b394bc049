// The main window: the draw settings, the picture and the draw cycle.
//
// For a maintainer: the names here (TForm1, Form1, Button1 .. Button4,
// Edit1 .. Edit3, Label1 .. Label3, Image1, ListBox1, StatusBar1, Timer1, the
// handlers Button1Click, Timer1Timer, FormCreate and the rest, MaxNumber,
// BallCount, BallColor) are kept on purpose, in the naming the platform
// layer's classes follow (components after their class and a running number,
// handlers after the component and the event): leave them as they are. What
// this program adds of its own is marked where it stands: the guard that drops
// presses during a draw (DrawInProgress), the check that some number is left
// before the candidate loop (SomeCandidateCanBeNew), fitting numbers of
// three digits and more into the disc (FitLongBigNumber), the cap on balls a
// frame draws (kMaxBallsPerFrame), and what screen readers are told
// (accessible descriptions, Announce, and SetExpanded for the width toggle).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdint>

#include "platform/Announcement.h"
#include "platform/Controls.h"
#include "platform/Disclosure.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"

using platform::TColor;

class TForm1 : public platform::TForm {
 public:
  TForm1();

  QPushButton* Button1;
  QTimer* Timer1;
  platform::TListBox* ListBox1;
  QPushButton* Button2;
  platform::TImage* Image1;
  QPushButton* Button3;
  platform::TStatusBar* StatusBar1;
  QLabel* Label1;
  platform::TEdit* Edit1;
  QLabel* Label2;
  platform::TEdit* Edit2;
  QPushButton* Button4;
  QLabel* Label3;
  platform::TEdit* Edit3;

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void FormCreate();
  void Timer1Timer();
  void Button4Click();

  void ClearPicture();
  void DrawBall(int X, int Y, int Size, TColor Color, int Number);
  void DrawShuffleFrame(int Count);
  void DrawDisc(int CX, int CY, int Diameter, TColor Color);
  void PlayReveal();
  void DrawBigNumber(int Number);
  bool IsNewNumber(int N);
};

extern TForm1* Form1;

extern int32_t MaxNumber;
extern int32_t BallCount;
extern TColor BallColor;

// Shuffle frames draw at most this many balls: the picture is covered many
// times over long before, and a larger frame would hold up the window.
inline constexpr int kMaxBallsPerFrame = 5000;

inline constexpr int kRevealSteps = 8;
inline constexpr int kRevealStepDiameter = 20;

// Waits the given time while every window event goes through.
void Pause(uint16_t Seconds, uint16_t Milliseconds);

// A number below 10 gets a leading zero: 7 is "07", 12 stays "12".
QString TwoDigitLabel(int Number);
