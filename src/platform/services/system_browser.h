#pragma once
// The system's web browser: opens a document address (the privacy policy, the terms of
// service). Phones hand the address to their browser; the desktop stand-in only logs it,
// so a run never starts a program behind the player's back. Tests use the recording one.

#include <memory>
#include <string>
#include <vector>

namespace platform {

class SystemBrowser {
 public:
  virtual ~SystemBrowser() = default;
  virtual void open(const std::string& url) = 0;
};

// Writes "browser: open <url>" to the log and opens nothing.
class LoggingBrowser : public SystemBrowser {
 public:
  void open(const std::string& url) override;
};

// Remembers every address it was asked to open.
class RecordingBrowser : public SystemBrowser {
 public:
  void open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

// The browser of the run (the logging one until the app sets another).
SystemBrowser& Browser();
void SetBrowser(std::unique_ptr<SystemBrowser> browser);

}  // namespace platform
