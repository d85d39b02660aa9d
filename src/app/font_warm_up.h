#pragma once
// Fontconfig reads its configuration and font caches the first time any text needs a
// font, on the main thread, in the middle of making the first page. Started first in
// `main`, a thread of its own does that reading while the services start and the QML
// modules load; fontconfig publishes its configuration atomically, so the text that
// comes later finds it ready (or, if it comes first, the two reads race harmlessly and
// one result is kept).
//
// Fontconfig and expat read the process environment as they start, and reading it
// while another thread writes it (setenv) can crash: every change the process makes
// to its environment is made before the warm-up starts, by `writeEnvironment`.

#include <functional>
#include <thread>

namespace qor::app {

class FontWarmUp {
 public:
  // Runs `writeEnvironment` on the calling thread, then starts the warm-up.
  explicit FontWarmUp(const std::function<void()>& writeEnvironment = {});
  ~FontWarmUp();  // waits for the thread
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace qor::app
