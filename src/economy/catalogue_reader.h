#pragma once
// Reading the promotion catalogue: an XML document "giftList" whose child elements are the
// entries; each child element of an entry is one attribute (element name -> inner text), and
// the entry's key is the text of its "packagename" child. Entries are kept in document order
// of first appearance; a later entry with a package name already seen adds no position and
// replaces values key by key. Every child of "giftList" and of an entry must be an element:
// reading stops at the first node that is not (entries read until then stay).
//
// The catalogue component of the promotion panels and the second, smaller copy of the video
// and pacing controller both read with this.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace economy {

using CatalogueAttributes = std::map<std::string, std::string>;
using CatalogueEntries = std::map<std::string, CatalogueAttributes>;

// The attribute names the game reads.
namespace catalogue_attribute {
inline constexpr const char* packagename = "packagename";
inline constexpr const char* title = "title";
inline constexpr const char* info = "info";
inline constexpr const char* icon_imagePath = "icon_imagePath";
inline constexpr const char* icon_gifPath = "icon_gifPath";
inline constexpr const char* icon_bannerPath = "icon_bannerPath";
}  // namespace catalogue_attribute

// Where entries are written: a map by package name and the names in order of first
// appearance. A target with no map or list is left out.
struct CatalogueTarget {
  CatalogueEntries* entries = nullptr;
  std::vector<std::string>* order = nullptr;
  explicit operator bool() const { return entries && order; }
};

// Asked once per reading, after the document element was found: the packages installed on
// the device.
using InstalledPackagesQuery = std::function<std::vector<std::string>()>;

// The most entries a catalogue gives: later ones are left out (a hostile catalogue of
// thousands of entries would otherwise cost a tile, a picture and a request each).
inline constexpr size_t kMaxCatalogueEntries = 100;

struct CatalogueReading {
  bool complete = false;  // the whole document was read (bar entries over the cap)
  std::string problem;    // why reading stopped, for the log
  size_t entriesLeftOut = 0;  // entries with a new package name beyond kMaxCatalogueEntries
};

// Reads `text` into `all` (every entry) and `notInstalled` (the entries whose package is
// not in the installed list), adding to what the targets hold already, up to
// kMaxCatalogueEntries packages in all (a package already held still takes its new values). Without `all`, an
// installed package is not stored at all.
CatalogueReading ReadCatalogue(const std::string& text, const InstalledPackagesQuery& installed, CatalogueTarget all,
                               CatalogueTarget notInstalled);

// The value of `attribute` of the entry `packageName`; nullopt when either is empty, the
// package is not in `entries` or the entry lacks the attribute.
std::optional<std::string> CatalogueValue(const CatalogueEntries& entries, const std::string& packageName,
                                          const std::string& attribute);

}  // namespace economy
