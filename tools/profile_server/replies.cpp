/*
 * Sends the JSON replies: success and refusal alike are a head with a message and the body's
 * fields beside it, and a refusal still has status 200.
 */
#include "profile_server/routes.h"

namespace profile_server {

namespace {
Json WithHead(const std::string& msg, Json body) {
  Json reply = {{"head", {{"msg", msg}}}};
  // A body with a "head" of its own would replace the message.
  for (auto& [key, value] : body.items()) reply[key] = std::move(value);
  return reply;
}
}  // namespace

void ReplyJson(httplib::Response& res, const Json& reply) {
  // Text that is not UTF-8 gets replacement characters; by default dump() would throw.
  res.set_content(reply.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json; charset=utf-8");
}

void ReplySuccess(httplib::Response& res, Json body) { ReplyJson(res, WithHead("success", std::move(body))); }

void ReplyRefused(const RouteContext& context, const httplib::Request& req, httplib::Response& res,
                  const std::string& reason, Json body) {
  res.status = 200;
  ReplyJson(res, WithHead("fail: " + reason, std::move(body)));
  if (context.log) context.log("refused " + req.method + " " + req.path + ": " + reason);
}

}  // namespace profile_server
