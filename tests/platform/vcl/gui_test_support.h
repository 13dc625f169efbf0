// Helpers for the GUI suites: pumping Qt's events, answering message boxes, and
// running an action once a modal form has started.
#pragma once
#include <functional>
#include <vector>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QTimer>
#include "vcl/Dialogs.h"

namespace gui_test {

// Runs Qt's events until Done() holds or Ms milliseconds passed; returns Done().
inline bool WaitFor(const std::function<bool()>& Done, int Ms = 3000) {
  QDeadlineTimer Deadline(Ms);
  while (!Done() && !Deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return Done();
}

// Records every message box and answers it with Answer, for the life of the object.
class TMessageBoxRecorder {
public:
  explicit TMessageBoxRecorder(TModalResult Answer = mrOk) {
    FOld = SetMessageBoxHandler([this, Answer](const TMessageBoxRequest& R) {
      Requests.push_back(R);
      return Answer;
    });
  }
  ~TMessageBoxRecorder() { SetMessageBoxHandler(FOld); }
  std::vector<TMessageBoxRequest> Requests;
private:
  TMessageBoxHandler FOld;
};

// Runs Action from the event loop once the next modal form shows.
inline void WhenModal(std::function<void(TCustomForm*)> Action) {
  auto* Timer = new QTimer;
  Timer->setInterval(5);
  QObject::connect(Timer, &QTimer::timeout, [Timer, Action] {
    TCustomForm* F = Screen->ActiveForm();
    if (F == nullptr || !F->Modal()) return;
    Timer->stop();
    Timer->deleteLater();
    Action(F);
  });
  Timer->start();
}

}  // namespace gui_test
