#ifndef ASTAVOLTRIX_TERMINAL_JOB_CONTROL_H_
#define ASTAVOLTRIX_TERMINAL_JOB_CONTROL_H_

#include <functional>

#include "terminal/key_source.h"
#include "terminal/session.h"

namespace terminal {

// The program as a job of its shell: the suspend key and the stop signals
// give the terminal back and stop it, a continue takes the terminal again, and after
// either (or a resize) the screen is drawn anew. Only where there is a
// terminal and signals to watch; a backend without them has none.
class JobControl {
 public:
  struct Hooks {
    // After a stop: the terminal may show anything and have any size.
    std::function<void()> retake = nullptr;
    // The terminal's size has changed.
    std::function<void()> resized = nullptr;
    // Brings what the terminal shows up to the model.
    std::function<void()> repaint = nullptr;
  };

  // Takes the signals the session does not end the program for.
  JobControl(Session& session, KeySource& keys, Hooks hooks);
  JobControl(const JobControl&) = delete;
  JobControl& operator=(const JobControl&) = delete;

  // Takes the suspend key from the keys: the terminal's own, as found at
  // start; none when it has none or the shell does no job control, which
  // the session knows once it watches the signals.
  void TakeSuspendKey();

 private:
  void Handle(int sig);
  // The terminal given back, the process stopped by sig (a stop signal) as
  // job control stops it, its whole process group with it when whole_job
  // (a signal sent to the program alone stops it alone), the terminal taken
  // again.
  void Suspend(int sig, bool whole_job);
  // A continue: after a stop of ours everything is in place already; after
  // one from outside (SIGSTOP) the settings are set again and the screen
  // drawn anew, and nothing is pushed a second time.
  void Continued();
  void Repaint() {
    if (hooks_.repaint) hooks_.repaint();
  }

  Session& session_;
  KeySource& keys_;
  Hooks hooks_;
  // The continue that follows our own stop finds everything in place.
  bool continue_expected_ = false;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_JOB_CONTROL_H_
