/*
 * ReadCatalogue parses the text, checks the document element, asks for the installed packages and
 * then walks the entries, writing each field straight into one or both targets. Nothing is
 * buffered or rolled back, so what was stored before a stop remains. CatalogueValue is the
 * matching lookup on a filled map.
 */
#include "economy/catalogue_reader.h"

#include <set>

#include "platform/xml.h"

namespace economy {

namespace {

// Map and list must name the same packages. Callers check that the package is new first, otherwise
// the list would hold it twice.
void AddEntry(CatalogueTarget target, const std::string& package) {
  (*target.entries)[package];
  target.order->push_back(package);
}

}  // namespace

CatalogueReading ReadCatalogue(const std::string& text, const InstalledPackagesQuery& installed, CatalogueTarget all,
                               CatalogueTarget notInstalled) {
  std::string error;
  // Comments and processing instructions stay in the tree: they end the reading like any
  // other node that is not an element.
  auto doc = platform::XmlDocument::ParseKeepingAllNodes(text, &error);
  if (!doc) return {false, "not well-formed XML: " + error};
  platform::XmlElement list = doc->root();
  if (!list || list.name() != "giftList") return {false, "no giftList element"};

  std::set<std::string> installedSet;
  if (installed)
    for (std::string& p : installed()) installedSet.insert(std::move(p));
  // The entries already known; the small copy keeps only the games that are not installed.
  CatalogueTarget known = all ? all : notInstalled;
  // With nowhere to write, the reading counts as complete without looking at the entries.
  if (!known) return {true, ""};

  bool entriesWhole = true;
  size_t leftOut = 0;
  // The call returns the elements ahead of the first foreign node, so those are stored before the
  // flag is reported at the end.
  for (const platform::XmlElement& entry : list.childrenUntilNonElement(&entriesWhole)) {
    bool fieldsWhole = true;
    const std::vector<platform::XmlElement> fields = entry.childrenUntilNonElement(&fieldsWhole);
    for (const platform::XmlElement& key : fields) {
      if (key.name() != catalogue_attribute::packagename) continue;
      const std::string package = key.innerText();
      const bool isInstalled = installedSet.count(package) != 0;
      // With 100 names held, a new one is left out while a known one passes and is updated.
      // Without `all`, an installed package is never held, so a full list counts it as left out
      // too.
      if (!known.entries->count(package) && known.order->size() >= kMaxCatalogueEntries) {
        ++leftOut;
        // Ends only the search for the key; the check for foreign nodes below still runs for this
        // entry.
        break;
      }
      if (!known.entries->count(package)) {
        if (all) AddEntry(all, package);
        if (!isInstalled && notInstalled && !notInstalled.entries->count(package)) AddEntry(notInstalled, package);
      }
      // Every field of the entry, the key itself included; later values replace earlier ones.
      for (const platform::XmlElement& field : fields) {
        const std::string value = field.innerText();
        if (all) (*all.entries)[package][field.name()] = value;
        if (!isInstalled && notInstalled) {
          // A lookup instead of `[]`, which would create an entry that has no place in the order
          // list.
          auto it = notInstalled.entries->find(package);
          if (it != notInstalled.entries->end()) it->second[field.name()] = value;
        }
      }
      if (!fieldsWhole) return {false, "a node that is not an element in the entry of " + package, leftOut};
    }
    if (!fieldsWhole) return {false, "a node that is not an element in an entry \"" + entry.name() + "\"", leftOut};
  }
  if (!entriesWhole) return {false, "a node that is not an element in giftList", leftOut};
  return {true, "", leftOut};
}

std::optional<std::string> CatalogueValue(const CatalogueEntries& entries, const std::string& packageName,
                                          const std::string& attribute) {
  if (packageName.empty() || attribute.empty()) return std::nullopt;
  auto entry = entries.find(packageName);
  if (entry == entries.end()) return std::nullopt;
  auto value = entry->second.find(attribute);
  if (value == entry->second.end()) return std::nullopt;
  return value->second;
}

}  // namespace economy
