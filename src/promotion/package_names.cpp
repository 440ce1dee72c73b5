#include "promotion/package_names.h"

namespace promotion {

bool IsSafePackageName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // ASCII only: a locale must not widen what a folder name may hold.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace promotion
