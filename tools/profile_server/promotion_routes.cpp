// The demo promotion catalogue and its media (/promotion/...), and the terms documents the
// menu links to (/protocol/...).

#include <functional>

#include "profile_server/promotion_demo.h"
#include "profile_server/routes.h"

namespace profile_server {

namespace {

// Sent word for word as plain text, so the line breaks here are the ones the reader sees.
constexpr const char* kPrivacyText =
    "Privacy policy of the block puzzle game and its local profile server\n"
    "\n"
    "The game stores its preferences, saved games and cached pictures on your device only.\n"
    "When you log in, the profile server keeps your login id, display name, coin balance and\n"
    "best scores, so that they can follow you and appear on the leaderboard. Nothing else is\n"
    "collected, nothing is sold, and the local server keeps everything on the computer it\n"
    "runs on. Delete its database file to forget every player.\n";

constexpr const char* kTermsText =
    "Terms of service of the block puzzle game\n"
    "\n"
    "The game is offered as it is, for your own enjoyment. Coins and props have no money value\n"
    "and cannot be exchanged. Please choose a display name that is kind to other players: the\n"
    "leaderboard shows it to everyone on the same server. The games shown under \"More games\"\n"
    "come from the catalogue of the server you play on.\n";

using Picture = std::string (*)(const DemoGame&, std::string*);

// A generated picture of the game named in the path, 404 for a name the catalogue lacks.
void ServePicture(const RouteContext& context, const httplib::Request& req, httplib::Response& res, Picture make,
                  const char* contentType) {
  // The first capture group of the route's pattern is the slug. It may be empty, as in
  // "/promotion/icons/.png"; no game has an empty slug, so that ends in the 404 as well.
  const DemoGame* game = FindDemoGame(req.matches[1].str());
  if (!game) {
    res.status = 404;
    // The log is optional, and calling an empty std::function throws, hence the test before each
    // use.
    if (context.log) context.log("refused GET " + req.path + ": no such demo game");
    return;
  }
  std::string error;
  std::string bytes = make(*game, &error);
  // The picture makers report failure by an empty string. The reason goes to the log only; the
  // client just sees the status 500.
  if (bytes.empty()) {
    res.status = 500;
    if (context.log) context.log("cannot make " + req.path + ": " + error);
    return;
  }
  // The same name always gives the same picture.
  res.set_header("Cache-Control", "public, max-age=86400");
  // Reached only with a finished picture, so neither error reply carries the one-day cache header.
  res.set_content(bytes, contentType);
}

}  // namespace

// The picture handlers keep a reference to `context`, so it must outlive `http`. The handlers
// without it serve fixed content and log nothing.
void AddPromotionRoutes(httplib::Server& http, RouteContext& context) {
  http.Get("/promotion/V2/GameAndroid.xml", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(DemoCatalogueXml(), "application/xml; charset=utf-8");
  });
  // For "/promotion/icons/tilegarden.png" the group captures "tilegarden". It excludes "/", so
  // deeper paths do not match.
  http.Get(R"(/promotion/icons/([^/]*)\.png)", [&context](const httplib::Request& req, httplib::Response& res) {
    ServePicture(context, req, res, DemoIconPng, "image/png");
  });
  http.Get(R"(/promotion/banners/([^/]*)\.png)", [&context](const httplib::Request& req, httplib::Response& res) {
    ServePicture(context, req, res, DemoBannerPng, "image/png");
  });
  // The picture is drawn and encoded anew for each request; nothing is kept on the server.
  http.Get(R"(/promotion/gifs/([^/]*)\.gif)", [&context](const httplib::Request& req, httplib::Response& res) {
    ServePicture(context, req, res, DemoGif, "image/gif");
  });
  http.Get("/protocol/privacy.txt", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kPrivacyText, "text/plain; charset=utf-8");
  });
  http.Get("/protocol/tos.txt", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kTermsText, "text/plain; charset=utf-8");
  });
}

}  // namespace profile_server
