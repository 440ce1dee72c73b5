#pragma once
// A thin RAII layer over libpq, PostgreSQL's C client: connections with prepared statements
// only (every value travels as a parameter, never inside the SQL text), results, a COPY
// stream for bulk loading and a small pool of connections for the serving threads. Every
// failure throws std::runtime_error carrying PostgreSQL's message.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace profile_server {

// A statement parameter: text in PostgreSQL's input form, or SQL NULL.
using PgParam = std::optional<std::string>;

inline PgParam PgValue(std::int64_t v) { return std::to_string(v); }
inline PgParam PgValue(std::optional<std::int64_t> v) { return v ? PgParam(std::to_string(*v)) : std::nullopt; }
inline PgParam PgValue(std::string_view v) { return std::string(v); }

class PgResult {
 public:
  explicit PgResult(pg_result* r) : r_(r) {}
  ~PgResult();
  PgResult(PgResult&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;

  int rows() const;
  bool isNull(int row, int column) const;
  std::string text(int row, int column) const;
  std::int64_t integer(int row, int column) const;
  std::int64_t affected() const;  // rows an INSERT, UPDATE or DELETE changed

 private:
  pg_result* r_;
};

class PgConnection {
 public:
  explicit PgConnection(const std::string& url);  // throws when it cannot connect
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Statements without parameters (schema, BEGIN, COMMIT, a bulk INSERT ... SELECT).
  PgResult exec(const std::string& sql);
  // Prepares `sql` (parameters $1, $2, ...) under `name` for this connection.
  void prepare(const std::string& name, const std::string& sql);
  PgResult run(const std::string& name, const std::vector<PgParam>& params);

  // COPY ... FROM STDIN: `copySql` starts it, `rows` is called until it returns false and
  // fills its argument with the next lines of COPY's text format.
  void copyIn(const std::string& copySql, const std::function<bool(std::string& chunk)>& rows);

  // False once the server closed the connection (it is then reopened by the pool).
  bool healthy() const;
  void reconnect();

 private:
  pg_conn* c_ = nullptr;
  std::string url_;
  std::vector<std::pair<std::string, std::string>> prepared_;  // re-prepared after reconnect
};

// A fixed number of connections shared by the serving threads; a thread borrows one for the
// length of a request (or of a transaction) and gives it back.
class PgPool {
 public:
  // `setup` runs on each new connection (prepares the statements).
  PgPool(const std::string& url, int size, const std::function<void(PgConnection&)>& setup);

  class Lease {
   public:
    Lease(PgPool& pool, std::unique_ptr<PgConnection> c) : pool_(pool), c_(std::move(c)) {}
    ~Lease() { pool_.giveBack(std::move(c_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PgConnection* operator->() { return c_.get(); }
    PgConnection& operator*() { return *c_; }

   private:
    PgPool& pool_;
    std::unique_ptr<PgConnection> c_;
  };
  Lease borrow();

 private:
  void giveBack(std::unique_ptr<PgConnection> c);
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
};

// BEGIN on construction, ROLLBACK unless commit() ran.
class PgTransaction {
 public:
  explicit PgTransaction(PgConnection& c) : c_(c) { c_.exec("BEGIN"); }
  ~PgTransaction();
  void commit() {
    c_.exec("COMMIT");
    done_ = true;
  }

 private:
  PgConnection& c_;
  bool done_ = false;
};

}  // namespace profile_server
