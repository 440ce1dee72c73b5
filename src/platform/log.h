#pragma once
// Logging through spdlog, to the console and to a file in the data folder. Game code
// uses these functions and never includes spdlog itself.

#include <fmt/format.h>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::log {

void info(std::string_view message);
void warn(std::string_view message);
void error(std::string_view message);

template <class... Args>
void info(fmt::format_string<Args...> fmt, Args&&... args) {
  info(std::string_view(fmt::format(fmt, std::forward<Args>(args)...)));
}
template <class... Args>
void warn(fmt::format_string<Args...> fmt, Args&&... args) {
  warn(std::string_view(fmt::format(fmt, std::forward<Args>(args)...)));
}
template <class... Args>
void error(fmt::format_string<Args...> fmt, Args&&... args) {
  error(std::string_view(fmt::format(fmt, std::forward<Args>(args)...)));
}

// The log file is rotated: when it reaches kLogFileBytes it becomes `<name>.1.log` (the
// older ones move up to `.kLogFilesKept.log`, the oldest is dropped), so it never grows
// without end.
inline constexpr std::size_t kLogFileBytes = 1024 * 1024;
inline constexpr std::size_t kLogFilesKept = 3;

// Sends the log to the console and to `filePath` (created with its folder if needed).
// Without a call, messages go to the console only.
void openLogFile(const std::string& filePath, std::size_t maxBytes = kLogFileBytes);
// Stops writing to the log file (tests that remove their temporary folder).
void closeLogFile();
// Quiet console (tests); the file, if any, still receives everything.
void setConsoleEnabled(bool enabled);
// Optional observer of every line (tests and the headless runner).
using Observer = void (*)(std::string_view level, std::string_view message, void* user);
void setObserver(Observer observer, void* user);

}  // namespace platform::log
