#pragma once
// The server's routes, one file per concern. Each Add...Routes function registers its paths
// on the HTTP server; Server::start calls them all. A new concern adds its function here and
// one call in server.cpp.

#include <functional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace profile_server {

class PlayerStore;

// Replies keep their keys in the order written ("head" first), as the protocol shows them.
using Json = nlohmann::ordered_json;

// What the routes share.
struct RouteContext {
  PlayerStore& store;
  std::function<void(const std::string& line)> log;  // may be empty
};

void AddAccountRoutes(httplib::Server& http, RouteContext& context);  // /third, /user/b2msg, uploads
void AddRankRoutes(httplib::Server& http, RouteContext& context);     // /rank/b2rank
void AddPictureRoutes(httplib::Server& http, RouteContext& context);  // /picture/<id>.png
// /promotion/V2/GameAndroid.xml and its media, /protocol/privacy.txt, /protocol/tos.txt
void AddPromotionRoutes(httplib::Server& http, RouteContext& context);

// Reply helpers.
// {"head":{"msg":"success"}} followed by the members of `body`.
void ReplySuccess(httplib::Response& res, Json body = Json::object());
// {"head":{"msg":"fail: <reason>"}} followed by the members of `body`, with status 200 (the
// request arrived and was answered; the game reads the outcome from head.msg), and a log line.
void ReplyRefused(const RouteContext& context, const httplib::Request& req, httplib::Response& res,
                  const std::string& reason, Json body = Json::object());
// Writes `reply` as the JSON body; text that is not UTF-8 is replaced, never thrown on.
void ReplyJson(httplib::Response& res, const Json& reply);

}  // namespace profile_server
