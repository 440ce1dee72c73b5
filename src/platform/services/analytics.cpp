/*
 * Writes analytics reports as JSON lines and holds the process-wide client that callers reach
 * through Analytics(). The file client's start() goes through report() like other events, and
 * report() opens and closes the file on each call. Until SetAnalytics installs a client, reports
 * collect in a RecordingAnalytics.
 */
#include "platform/services/analytics.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace platform {

namespace {

class FileAnalytics : public AnalyticsClient {
 public:
  explicit FileAnalytics(std::string path) : path_(std::move(path)) {}
  void start(const std::string&, const std::string& channel) override {
    report({"start", channel});
  }
  void setLogEnabled(bool enabled) override { logEnabled_ = enabled; }
  void report(const AnalyticsEvent& e) override {
    nlohmann::json line = {{"time", std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count()},
                           {"event", e.name},
                           {"label", e.label}};
    if (!e.detail.empty()) line["detail"] = e.detail;
    // Either value being nonzero writes both: amount 3 at price 0 gives both fields.
    if (e.amount != 0 || e.price != 0) {
      line["amount"] = e.amount;
      line["price"] = e.price;
    }
    std::ofstream out(path_, std::ios::app);
    if (!out) {
      // Only the first failure is logged, but later reports still try to open the file.
      if (!warned_) log::error("analytics: cannot write {}", path_);
      warned_ = true;
      return;
    }
    // Replaces invalid UTF-8, which dump() would otherwise throw on.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    if (logEnabled_) log::info("analytics: {} {}", e.name, e.label);
  }

 private:
  std::string path_;
  bool logEnabled_ = true, warned_ = false;
};

std::unique_ptr<AnalyticsClient>& Current() {
  static std::unique_ptr<AnalyticsClient> client = std::make_unique<RecordingAnalytics>();
  return client;
}

}  // namespace

std::unique_ptr<AnalyticsClient> MakeFileAnalytics(const std::string& path) {
  return std::make_unique<FileAnalytics>(path);
}

AnalyticsClient& Analytics() { return *Current(); }
void SetAnalytics(std::unique_ptr<AnalyticsClient> client) {
  // Null is ignored, so Analytics() can dereference without a check.
  if (client) Current() = std::move(client);
}

}  // namespace platform
