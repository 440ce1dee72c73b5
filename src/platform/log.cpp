// Logging through spdlog. One process-wide logger writes every line to three sinks: the
// console (stderr, so it never mixes with the headless runner's output on stdout), an
// optional log file, and an optional observer. It flushes after every line, so a process
// that is killed loses nothing it has logged.

#include "platform/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <filesystem>
#include <memory>
#include <mutex>

namespace platform::log {
namespace {

constexpr const char* kConsolePattern = "[%H:%M:%S.%e] [%^%l%$] %v";
constexpr const char* kFilePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

std::string_view levelName(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::warn: return "warn";
    case spdlog::level::err: return "error";
    default: return "info";
  }
}

// Hands every line to the observer that tests and the headless runner install. The
// base sink's mutex serialises calls with observer changes. An observer must not log.
class ObserverSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  void setObserver(Observer observer, void* user) {
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = observer;
    user_ = user;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (observer_) observer_(levelName(msg.level), std::string_view(msg.payload.data(), msg.payload.size()), user_);
  }
  void flush_() override {}

 private:
  Observer observer_ = nullptr;
  void* user_ = nullptr;
};

struct Logger {
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console;
  // Holds the file sink once openLogFile succeeds; swapping its content is thread-safe.
  std::shared_ptr<spdlog::sinks::dist_sink_mt> file;
  std::shared_ptr<ObserverSink> observer;
  std::shared_ptr<spdlog::logger> logger;

  Logger()
      : console(std::make_shared<spdlog::sinks::stderr_color_sink_mt>()),
        file(std::make_shared<spdlog::sinks::dist_sink_mt>()),
        observer(std::make_shared<ObserverSink>()) {
    console->set_pattern(kConsolePattern);
    logger = std::make_shared<spdlog::logger>("blockpuzzle", spdlog::sinks_init_list{console, file, observer});
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::info);
  }
};

// Never destroyed, so that objects logging from their destructors at exit stay safe.
Logger& instance() {
  static Logger* logger = new Logger();
  return *logger;
}

void write(spdlog::level::level_enum level, std::string_view message) {
  instance().logger->log(level, spdlog::string_view_t(message.data(), message.size()));
}

}  // namespace

void info(std::string_view message) { write(spdlog::level::info, message); }
void warn(std::string_view message) { write(spdlog::level::warn, message); }
void error(std::string_view message) { write(spdlog::level::err, message); }

void openLogFile(const std::string& filePath, std::size_t maxBytes) {
  Logger& log = instance();
  try {
    std::filesystem::path path(filePath);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(filePath, maxBytes, kLogFilesKept);
    sink->set_pattern(kFilePattern);
    log.file->set_sinks({sink});
  } catch (const std::exception& e) {
    // Keep logging to the console; the game runs on without a log file.
    error("log: cannot open log file {}: {}", filePath, e.what());
  }
}

void closeLogFile() { instance().file->set_sinks({}); }

void setConsoleEnabled(bool enabled) {
  instance().console->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

void setObserver(Observer observer, void* user) { instance().observer->setObserver(observer, user); }

}  // namespace platform::log
