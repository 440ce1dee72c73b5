/*
 * Opens hiredis connections, sends commands over them and turns the replies into RedisReply values
 * that own their data. A single command is a pipeline of one, so sending, reading and error
 * handling share one path. The pool hands a connection out in a Lease, whose destructor puts it
 * back, and the next borrower reconnects it if hiredis has recorded an error. Only the pool's idle
 * list is locked: a borrowed connection belongs to its lease.
 */
#include "profile_server/redis_db.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <stdexcept>

namespace profile_server {

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("Redis: " + what); }

// Recurses through arrays; a nil reply falls to the default and keeps Type::Nil. An error anywhere
// in the tree throws, so a command that failed inside MULTI ... EXEC is reported too.
RedisReply Copy(const redisReply* r) {
  RedisReply out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.type = RedisReply::Type::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
      out.type = RedisReply::Type::Text;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_STATUS:
      out.type = RedisReply::Type::Status;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::Array;
      for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Copy(r->element[i]));
      break;
    case REDIS_REPLY_ERROR:
      Fail(std::string(r->str, r->len));
    default:
      break;
  }
  return out;
}

// Frees a hiredis reply when the scope ends.
struct ReplyHolder {
  redisReply* r;
  ~ReplyHolder() {
    if (r) freeReplyObject(r);
  }
};

int Number(const std::string& text, const std::string& url) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < 0) Fail("bad number in " + url);
  return n;
}

}  // namespace

RedisAddress ParseRedisUrl(const std::string& url) {
  const std::string scheme = "redis://";
  if (url.rfind(scheme, 0) != 0) Fail("not a redis:// URL: " + url);
  std::string rest = url.substr(scheme.size());
  RedisAddress a;
  if (auto slash = rest.find('/'); slash != std::string::npos) {
    std::string db = rest.substr(slash + 1);
    if (!db.empty()) a.db = Number(db, url);
    rest.resize(slash);
  }
  if (rest.find('@') != std::string::npos) Fail("passwords in the URL are not supported: use a local Redis");
  if (auto colon = rest.rfind(':'); colon != std::string::npos) {
    a.port = Number(rest.substr(colon + 1), url);
    rest.resize(colon);
  }
  if (rest.empty()) Fail("no host in " + url);
  a.host = rest;
  return a;
}

RedisConnection::RedisConnection(const RedisAddress& address) : address_(address) { connect(); }

RedisConnection::~RedisConnection() {
  if (c_) redisFree(c_);
}

void RedisConnection::connect() {
  if (c_) redisFree(c_);
  c_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, timeval{2, 0});
  if (!c_ || c_->err) {
    std::string why = c_ ? c_->errstr : "out of memory";
    if (c_) redisFree(c_);
    // Cleared before the throw, so that neither the destructor nor the next connect() frees it
    // again.
    c_ = nullptr;
    Fail("cannot connect to " + address_.host + ":" + std::to_string(address_.port) + ": " + why);
  }
  // A stuck server ends a request with an error instead of holding a serving thread forever.
  redisSetTimeout(c_, timeval{2, 0});
  // The server keeps the chosen database per connection and starts each one in 0, so a reconnect
  // has to select it again.
  if (address_.db != 0) command({"SELECT", std::to_string(address_.db)});
}

RedisReply RedisConnection::command(const std::vector<std::string>& args) { return pipeline({args}).front(); }

std::vector<RedisReply> RedisConnection::pipeline(const std::vector<std::vector<std::string>>& commands) {
  if (!c_) Fail("not connected");
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& args : commands) {
    argv.clear();
    lengths.clear();
    for (const std::string& a : args) {
      argv.push_back(a.data());
      lengths.push_back(a.size());
    }
    // hiredis copies the arguments into its output buffer here, so argv can be reused; the first
    // redisGetReply below sends the lot.
    if (redisAppendCommandArgv(c_, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK)
      Fail(std::string("cannot send: ") + c_->errstr);
  }
  std::vector<RedisReply> replies;
  replies.reserve(commands.size());
  std::string error;
  for (size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(c_, &raw) != REDIS_OK) Fail(std::string("no reply: ") + c_->errstr);
    ReplyHolder holder{static_cast<redisReply*>(raw)};
    // Read every reply before reporting an error, so the connection stays in step.
    try {
      replies.push_back(Copy(holder.r));
    } catch (const std::runtime_error& e) {
      if (error.empty()) error = e.what();
      replies.emplace_back();
    }
  }
  // Only the first error is thrown and the replies are dropped with it, though the other commands
  // may have taken effect.
  if (!error.empty()) throw std::runtime_error(error);
  return replies;
}

// Sends nothing: a connection the server has dropped counts as healthy until a read or write on it
// fails.
bool RedisConnection::healthy() const { return c_ && c_->err == 0; }

void RedisConnection::reconnect() { connect(); }

// Connects them all at once and throws if one fails. With a size of 0, borrow() would wait
// forever.
RedisPool::RedisPool(const RedisAddress& address, int size) {
  for (int i = 0; i < size; ++i) idle_.push_back(std::make_unique<RedisConnection>(address));
}

RedisPool::Lease RedisPool::borrow() {
  std::unique_ptr<RedisConnection> c;
  {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty(); });
    c = std::move(idle_.back());
    idle_.pop_back();
  }
  // Done outside the lock, so a slow connect holds up no other borrower. When it fails the
  // connection goes back first, or the pool would shrink with each failed attempt.
  if (!c->healthy()) {
    try {
      c->reconnect();
    } catch (...) {
      giveBack(std::move(c));
      throw;
    }
  }
  return Lease(*this, std::move(c));
}

void RedisPool::giveBack(std::unique_ptr<RedisConnection> c) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
  }
  returned_.notify_one();
}

}  // namespace profile_server
