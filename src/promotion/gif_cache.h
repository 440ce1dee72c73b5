#pragma once
// Animated GIFs of the catalogue entries, kept on the device: the first time a package's GIF
// is asked for it is downloaded, played and written to "<data>/<package>/gifData.bytes", and
// the marker preference "saveHomeAd_<package>" is set; later runs play the file. A marker
// whose file is missing or damaged downloads again.

#include <string>

namespace platform {
class Object;
}

namespace promotion {

// Loads the GIF at `url` (or the cached file of `packageName`) into the GIF player on
// `target` (added when missing) and, with `autoplay`, plays it. A package name that is not
// safe as a folder name (letters, digits, "." and "_", not "." or "..") is played without
// the cache, with a log line.
void LoadGif(platform::Object& target, const std::string& url, bool autoplay, const std::string& packageName);

// The caches live in shell::Config().promotionCacheFolder.

}  // namespace promotion
