/*
 * Runs PostgreSQL statements and turns libpq's status codes into exceptions. A thread borrows a
 * connection from PgPool, waiting while none is idle, and the Lease returns it when it goes out of
 * scope. Statements go through Checked, which yields an owned PgResult or throws through Fail.
 * Statements have to be prepared on a connection before run can name them, which is what the
 * pool's setup callback is for.
 */
#include "profile_server/pg_db.h"

#include <libpq-fe.h>

#include <charconv>
#include <stdexcept>

namespace profile_server {

namespace {

[[noreturn]] void Fail(pg_conn* c, const std::string& what) {
  std::string message = c ? PQerrorMessage(c) : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  throw std::runtime_error("PostgreSQL: " + what + (message.empty() ? "" : ": " + message));
}

PgResult Checked(pg_conn* c, pg_result* r, const std::string& what) {
  // Takes ownership before the status is looked at, so the result is freed when Fail throws. A
  // null result counts as a fatal error.
  PgResult result(r);
  ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN) Fail(c, what);
  return result;
}

}  // namespace

PgResult::~PgResult() {
  if (r_) PQclear(r_);
}

int PgResult::rows() const { return PQntuples(r_); }

bool PgResult::isNull(int row, int column) const { return PQgetisnull(r_, row, column) != 0; }

// SQL NULL also reads as an empty string here; isNull tells the two apart.
std::string PgResult::text(int row, int column) const {
  return std::string(PQgetvalue(r_, row, column), static_cast<size_t>(PQgetlength(r_, row, column)));
}

std::int64_t PgResult::integer(int row, int column) const {
  const char* v = PQgetvalue(r_, row, column);
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(v, v + PQgetlength(r_, row, column), n);
  if (ec != std::errc()) throw std::runtime_error(std::string("PostgreSQL: not an integer: ") + v);
  return n;
}

std::int64_t PgResult::affected() const {
  const char* n = PQcmdTuples(r_);
  // libpq gives an empty string for statements that have no row count, which becomes 0.
  return *n ? std::stoll(n) : 0;
}

PgConnection::PgConnection(const std::string& url) : url_(url) {
  c_ = PQconnectdb(url.c_str());
  if (PQstatus(c_) != CONNECTION_OK) {
    // The text belongs to the connection, so it is copied before PQfinish. The connection is
    // closed here because a constructor that throws never gets its destructor run.
    std::string message = PQerrorMessage(c_);
    PQfinish(c_);
    c_ = nullptr;
    while (!message.empty() && message.back() == '\n') message.pop_back();
    throw std::runtime_error("PostgreSQL: cannot connect: " + message);
  }
  // The server's log lines (NOTICE ...) are not ours to print.
  PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
  if (c_) PQfinish(c_);
}

PgResult PgConnection::exec(const std::string& sql) { return Checked(c_, PQexec(c_, sql.c_str()), "cannot run statement"); }

void PgConnection::prepare(const std::string& name, const std::string& sql) {
  Checked(c_, PQprepare(c_, name.c_str(), sql.c_str(), 0, nullptr), "cannot prepare " + name);
  // Remembered only once the server has accepted it, for reconnect to replay.
  prepared_.emplace_back(name, sql);
}

PgResult PgConnection::run(const std::string& name, const std::vector<PgParam>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  // These pointers lead into `params`, which outlives the call; a null pointer is sent as SQL
  // NULL.
  for (const PgParam& p : params) values.push_back(p ? p->c_str() : nullptr);
  return Checked(c_,
                 PQexecPrepared(c_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0),
                 "cannot run " + name);
}

void PgConnection::copyIn(const std::string& copySql, const std::function<bool(std::string& chunk)>& rows) {
  Checked(c_, PQexec(c_, copySql.c_str()), "cannot start COPY");
  std::string chunk;
  bool more = true;
  while (more) {
    chunk.clear();
    more = rows(chunk);
    // Checked after `rows` has returned, so lines delivered together with the final false are
    // still sent.
    if (!chunk.empty() && PQputCopyData(c_, chunk.data(), static_cast<int>(chunk.size())) != 1)
      Fail(c_, "cannot send COPY data");
  }
  if (PQputCopyEnd(c_, nullptr) != 1) Fail(c_, "cannot end COPY");
  while (pg_result* r = PQgetResult(c_)) Checked(c_, r, "COPY failed");
}

bool PgConnection::healthy() const { return PQstatus(c_) == CONNECTION_OK; }

void PgConnection::reconnect() {
  PQreset(c_);
  if (PQstatus(c_) != CONNECTION_OK) Fail(c_, "cannot reconnect");
  // A reset connection is a new session without prepared statements. The list is moved out first
  // because prepare appends to prepared_ while the loop runs.
  auto statements = std::move(prepared_);
  prepared_.clear();
  for (auto& [name, sql] : statements) prepare(name, sql);
}

PgPool::PgPool(const std::string& url, int size, const std::function<void(PgConnection&)>& setup) {
  for (int i = 0; i < size; ++i) {
    auto c = std::make_unique<PgConnection>(url);
    setup(*c);
    idle_.push_back(std::move(c));
  }
}

PgPool::Lease PgPool::borrow() {
  std::unique_ptr<PgConnection> c;
  {
    // The lock covers only taking the connection; a slow reconnect below does not hold up other
    // threads.
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty(); });
    c = std::move(idle_.back());
    idle_.pop_back();
  }
  // A connection the server dropped (restart, idle timeout) is opened again before use.
  if (!c->healthy()) {
    try {
      c->reconnect();
    } catch (...) {
      // Even a connection that failed to reopen goes back, or the pool would shrink for good; its
      // next borrower tries again.
      giveBack(std::move(c));
      throw;
    }
  }
  return Lease(*this, std::move(c));
}

void PgPool::giveBack(std::unique_ptr<PgConnection> c) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
  }
  returned_.notify_one();
}

PgTransaction::~PgTransaction() {
  if (done_) return;
  try {
    // Also runs when COMMIT threw, as done_ is set after it. Errors are swallowed because an
    // exception leaving a destructor would end the process.
    c_.exec("ROLLBACK");
  } catch (...) {
  }
}

}  // namespace profile_server
