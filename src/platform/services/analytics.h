#pragma once
// The analytics client: custom events, level start and finish, prop use, bonus and
// purchase reports, and pages whose time on screen is measured. The desktop stand-in
// appends every report as one JSON line to a file in the data folder, so events can be
// inspected; tests use the recording client.

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AnalyticsEvent {
  std::string name;    // "event", "levelStart", "levelFinish", "use", "bonus", "purchase", "pageBegin", ...
  std::string label;   // event id, level id, item name or page name
  std::string detail{};  // the custom event's label, the bonus source, ...
  double amount = 0, price = 0;
};

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void start(const std::string& appKey, const std::string& channel) = 0;
  virtual void setLogEnabled(bool enabled) = 0;
  virtual void report(const AnalyticsEvent& event) = 0;

  void event(const std::string& id, const std::string& label = "") { report({"event", id, label}); }
  void levelStart(const std::string& level) { report({"levelStart", level}); }
  void levelFinish(const std::string& level) { report({"levelFinish", level}); }
  void use(const std::string& item, double amount, double price) { report({"use", item, "", amount, price}); }
  void bonus(const std::string& item, double amount, double price, int source) {
    report({"bonus", item, std::to_string(source), amount, price});
  }
  void purchase(const std::string& item, double amount, double price) {
    report({"purchase", item, "", amount, price});
  }
  void pageBegin(const std::string& page) { report({"pageBegin", page}); }
  void pageEnd(const std::string& page) { report({"pageEnd", page}); }
};

// Keeps every report in memory (tests, headless runs without a data folder).
class RecordingAnalytics : public AnalyticsClient {
 public:
  void start(const std::string& appKey, const std::string& channel) override { starts.push_back(channel); }
  void setLogEnabled(bool) override {}
  void report(const AnalyticsEvent& e) override { events.push_back(e); }
  std::vector<std::string> starts;
  std::vector<AnalyticsEvent> events;
};

// Appends {"time":..., "event":..., "label":..., ...} lines to `path`. The app key is never written.
std::unique_ptr<AnalyticsClient> MakeFileAnalytics(const std::string& path);

// The client of the run (a recording one until the app sets another).
AnalyticsClient& Analytics();
void SetAnalytics(std::unique_ptr<AnalyticsClient> client);

}  // namespace platform
