// Handles the modal box that a call is about to open, as Qt's own message-box
// tests do: started before the call, it waits (inside the box's event loop)
// for the box to appear, hands it over, and closes it if the handler did not.
// A box that never comes fails the test instead of leaving it waiting.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

class ModalBox {
 public:
  explicit ModalBox(std::function<void(QMessageBox&)> handle, int timeoutMs = 10'000)
      : handle_(std::move(handle)), remaining_(timeoutMs) {
    poll_.setInterval(kPollMs);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start();
  }
  ~ModalBox() {
    poll_.stop();
    if (!seen_) ADD_FAILURE() << "no modal box came";
  }
  bool Seen() const { return seen_; }

 private:
  static constexpr int kPollMs = 5;
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box->isVisible()) {
      poll_.stop();
      seen_ = true;
      handle_(*box);
      if (box->isVisible()) box->done(QMessageBox::Ok);
      return;
    }
    if ((remaining_ -= kPollMs) <= 0) poll_.stop();
  }

  std::function<void(QMessageBox&)> handle_;
  QTimer poll_;
  int remaining_;
  bool seen_ = false;
};
