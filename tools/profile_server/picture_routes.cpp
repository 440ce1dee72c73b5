// Generated profile pictures (/picture/<id>.png), the pictures the desktop social-login
// stand-in gives its players.

#include "profile_server/identicon.h"
#include "profile_server/routes.h"

namespace profile_server {

void AddPictureRoutes(httplib::Server& http, RouteContext& context) {
  http.Get(R"(/picture/(.*)\.png)", [&context](const httplib::Request& req, httplib::Response& res) {
    std::string id = req.matches[1];
    if (!IsPictureId(id)) {
      res.status = 404;
      if (context.log) context.log("refused GET /picture/: id is not letters, digits, - and _");
      return;
    }
    std::string error;
    std::string png = IdenticonPng(id, &error);
    if (png.empty()) {
      res.status = 500;
      if (context.log) context.log("cannot encode picture: " + error);
      return;
    }
    // The same id always gives the same picture.
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_content(png, "image/png");
  });
}

}  // namespace profile_server
