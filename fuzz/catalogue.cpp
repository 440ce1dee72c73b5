// Fuzzes the promotion catalogue: the input is the catalogue text as the server sends it.
// The catalogue component reads it (its picture requests go to an address that refuses),
// the small copy of the video controller reads it with one game installed on the device,
// and the more-games panel opens on what was read and runs a few frames.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "economy/catalogue_reader.h"
#include "promotion/parse_xml.h"
#include "support/headless_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::HeadlessGame& game = fuzzing::HeadlessGame::instance();
  const std::string text(reinterpret_cast<const char*>(data), size);

  promotion::ParseXML* catalogue = promotion::ParseXML::Find();
  if (!catalogue) __builtin_trap();
  catalogue->Dic_XML.clear();
  catalogue->Dic_XML_noExist.clear();
  catalogue->Dic_XML_List.clear();
  catalogue->Dic_XML_List_noExist.clear();
  catalogue->ForgetPictures();
  catalogue->Parsexml(text);
  // However long the catalogue, the game holds at most its cap of entries.
  if (catalogue->Dic_XML_List.size() > economy::kMaxCatalogueEntries) __builtin_trap();

  economy::CatalogueEntries notInstalled;
  std::vector<std::string> order;
  economy::ReadCatalogue(
      text, [] { return std::vector<std::string>{"com.example.tilegarden"}; }, {}, {&notInstalled, &order});
  if (order.size() > economy::kMaxCatalogueEntries) __builtin_trap();

  if (game.open("Begin", "MoreGamePanel")) game.frames(3);
  game.closeAllWindows();
  if (catalogue->pictureBytes() > promotion::ParseXML::kPictureBudgetBytes) __builtin_trap();
  return 0;
}
