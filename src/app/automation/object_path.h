#pragma once
// Finds objects for scripts: a path "a/b/c" matches an object whose full path ends with
// those names. The search is depth first with front-most siblings first, so the object a
// player would see on top wins.

#include <string_view>

namespace platform {
class Object;
}

namespace app {

platform::Object* FindByPathTail(platform::Object& root, std::string_view path, bool activeOnly);

}  // namespace app
