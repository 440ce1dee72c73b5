#pragma once
// A thin layer over hiredis, Redis's C client: connections from a redis:// URL, commands as
// argument lists (values are never pasted into a command text), pipelines and a small pool
// for the serving threads. Every failure throws std::runtime_error.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct redisContext;

namespace profile_server {

// One reply, copied out of hiredis's reply tree.
struct RedisReply {
  enum class Type { Nil, Integer, Text, Array, Status };
  Type type = Type::Nil;
  std::int64_t integer = 0;
  std::string text;  // bulk strings and status replies
  std::vector<RedisReply> elements;
};

// Where a Redis server is: redis://HOST[:PORT][/DB]. Throws on anything else.
struct RedisAddress {
  std::string host;
  int port = 6379;
  int db = 0;
};
RedisAddress ParseRedisUrl(const std::string& url);

class RedisConnection {
 public:
  explicit RedisConnection(const RedisAddress& address);  // throws when it cannot connect
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  RedisReply command(const std::vector<std::string>& args);
  // Sends all commands in one write and reads their replies in order (one round trip).
  std::vector<RedisReply> pipeline(const std::vector<std::vector<std::string>>& commands);

  bool healthy() const;
  void reconnect();

 private:
  void connect();
  RedisAddress address_;
  redisContext* c_ = nullptr;
};

class RedisPool {
 public:
  RedisPool(const RedisAddress& address, int size);

  class Lease {
   public:
    Lease(RedisPool& pool, std::unique_ptr<RedisConnection> c) : pool_(pool), c_(std::move(c)) {}
    ~Lease() { pool_.giveBack(std::move(c_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    RedisConnection* operator->() { return c_.get(); }

   private:
    RedisPool& pool_;
    std::unique_ptr<RedisConnection> c_;
  };
  Lease borrow();

 private:
  void giveBack(std::unique_ptr<RedisConnection> c);
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<RedisConnection>> idle_;
};

}  // namespace profile_server
