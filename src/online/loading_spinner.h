#pragma once
// The turning symbol the online panels show while a reply is on its way.

namespace platform {
class Object;
}

namespace online {

// Shows `symbol` turning once a second, or hides it upright; null is ignored.
void ShowLoadingSpinner(platform::Object* symbol, bool shown);

}  // namespace online
