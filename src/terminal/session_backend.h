#ifndef ASTAVOLTRIX_TERMINAL_SESSION_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_SESSION_BACKEND_H_

#include "console/backend.h"
#include "device/waiter.h"
#include "terminal/key_reader.h"
#include "terminal/session.h"

namespace terminal {

// What every backend on the session shares: its keys read through the
// session's waiter, and the program as a job of its shell. The signals the
// waits saw are acted on here, after a wait, in one place: one that ends
// the program ends it, a stop (or the suspend key) gives the terminal back
// and stops the program, a continue takes the terminal again, and after any
// of them, or a resize, the screen is drawn anew.
class SessionBackend : public console::ConsoleBackend {
 public:
  console::KeysRead Pump(int timeout_ms) override;
  void Pause(int milliseconds) override;

 protected:
  // session outlives the backend; decodes: the keys are a terminal's
  // bytes, rather than read a byte at a time.
  SessionBackend(Session& session, bool decodes)
      : session_(session), keys_(session.input_fd(), decodes, session.waiter()) {}

  // After a stop, or a continue from outside: the terminal may show
  // anything and have any size.
  virtual void Retake() {}
  // The terminal's size has changed.
  virtual void Resized() {}
  // Brings what the terminal shows up to the model.
  virtual void Repaint() {}
  // The user cannot see the screen: keys read now wait until the user can,
  // and act on what it then shows.
  virtual bool HoldsKeys() const { return false; }

  // Takes the suspend key from the keys: the terminal's own, as found at
  // start; none when it has none or the shell does no job control, which
  // the session knows once it watches the signals.
  void TakeSuspendKey();
  // What the waits saw of the signals, acted on.
  void ActOnSignals();

  Session& session_;
  KeyReader keys_;

 private:
  // The terminal given back, the process stopped by sig (a stop signal) as
  // job control stops it, its whole process group with it when whole_job,
  // the terminal taken again.
  void Suspend(int sig, bool whole_job);
  // A continue: after a stop of ours everything is in place already; after
  // one from outside (SIGSTOP) the settings are set again and the screen
  // drawn anew, and nothing is pushed a second time.
  void Continued();

  // The continue that follows our own stop finds everything in place.
  bool continue_expected_ = false;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_SESSION_BACKEND_H_
