// The saved-game manager and its document, on a real runtime.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "persistence/game_data_manager.h"
#include "persistence/register_components.h"
#include "platform/component_registry.h"
#include "platform/log.h"
#include "platform/weak.h"
#include "platform/xml.h"
#include "support/runtime_fixture.h"

using persistence::GameDataManager;
using platform::XmlDocument;

namespace {

// The texts are compared whole, so the tabs, the line ends and the order of the seven header
// elements count as much as the values. A new document holds these values: "0" for the current
// score and empty text for the rest.
const std::string kHeader =
    "\t<totalScore score=\"\" />\n"
    "\t<currentScore score=\"0\" />\n"
    "\t<timerValue time=\"\" />\n"
    "\t<currentMode modeId=\"\" />\n"
    "\t<suggestedObject1 objectName=\"\" />\n"
    "\t<suggestedObject2 objectName=\"\" />\n"
    "\t<suggestedObject3 objectName=\"\" />\n";

// Puts the records after the header and before the closing tag, which is where the manager appends
// them. The text has no XML declaration, so the tests check that through declarationAttribute
// instead.
std::string documentWith(const std::string& records) { return "<resources>\n" + kHeader + records + "</resources>\n"; }

// A block keeps its type in a nested Type element, so it prints as three lines, while a bomb is
// one line with its number on the element itself.
std::string blockText(int row, int col, int t) {
  return "\t<block row=\"" + std::to_string(row) + "\" col=\"" + std::to_string(col) + "\">\n\t\t<Type t=\"" +
         std::to_string(t) + "\" />\n\t</block>\n";
}
std::string bombText(int row, int col, int number) {
  return "\t<bomb row=\"" + std::to_string(row) + "\" col=\"" + std::to_string(col) + "\" number=\"" +
         std::to_string(number) + "\" />\n";
}

class GameDataManagerTest : public testing_support::RuntimeTest {
 protected:
  // The observer is a plain function with a context pointer, so the fixture passes itself as that
  // pointer and observe casts it back.
  void SetUp() override { platform::log::setObserver(&GameDataManagerTest::observe, this); }
  // The log would otherwise keep a pointer to a fixture that is destroyed after the test.
  void TearDown() override { platform::log::setObserver(nullptr, nullptr); }

  // The tests use the manager straight after add, with no frame run in between, so its instance
  // and document must be ready by the time add returns.
  static GameDataManager* makeManager() {
    return platform::Object::Create("GameDataManager")->add<GameDataManager>();
  }

  // Holds error messages only; other levels are dropped. Each is copied into a string because the
  // view need not outlive the observer call.
  std::vector<std::string> errors;

 private:
  static void observe(std::string_view level, std::string_view message, void* self) {
    if (level == "error") static_cast<GameDataManagerTest*>(self)->errors.emplace_back(message);
  }
};

TEST_F(GameDataManagerTest, StartsWithANewDocumentAndEmptySnapshots) {
  GameDataManager* manager = makeManager();
  EXPECT_EQ(GameDataManager::instance, manager);
  EXPECT_EQ(manager->DocumentText(), documentWith(""));
  EXPECT_EQ(manager->game().document().declarationAttribute("version"), "1.0");
  EXPECT_EQ(manager->game().document().declarationAttribute("encoding"), "UTF-16");
  EXPECT_EQ(manager->game().document().declarationAttribute("standalone"), "no");
  EXPECT_EQ(manager->lastMoveData, "");
  EXPECT_EQ(manager->currentMoveData, "");
  EXPECT_EQ(manager->isHelpRunning, 0);
  EXPECT_FALSE(manager->PlayFromLastStatus);
  EXPECT_FALSE(manager->ActivingLastSession);
  EXPECT_EQ(GameDataManager::NewDocument().text(), documentWith(""));

  // Being enabled again later keeps the game that is going on.
  manager->createBlockElement(0, 0, 3);
  // Gives the snapshot a value that is not empty, so that a second initialisation on enabling
  // would show here as well as in the document.
  manager->currentMoveData = manager->DocumentText();
  manager->object().setActive(false);
  manager->object().setActive(true);
  EXPECT_EQ(manager->DocumentText(), documentWith(blockText(0, 0, 3)));
  EXPECT_EQ(manager->currentMoveData, manager->DocumentText());
}

TEST_F(GameDataManagerTest, BlockRecordsAreAppendedOnceAndThenUpdated) {
  GameDataManager* manager = makeManager();
  platform::XmlElement first = manager->createBlockElement(2, 5, 4);
  EXPECT_EQ(manager->DocumentText(), documentWith(blockText(2, 5, 4)));

  // Writing the same cell again must reuse its record: the returned handle equals the first one,
  // and the text still has one block, its type gone from 4 to -1.
  platform::XmlElement again = manager->createBlockElement(2, 5, -1);
  EXPECT_EQ(again, first);
  EXPECT_EQ(manager->DocumentText(), documentWith(blockText(2, 5, -1)));
  EXPECT_EQ(manager->findBlock(2, 5), first);
  // Row and column are not interchangeable: the record is for row 2, column 5.
  EXPECT_FALSE(manager->findBlock(5, 2));
  // Read through the older handle, which sees the later update. The fallback 99 differs from -1,
  // so a missing attribute cannot pass for the stored value.
  EXPECT_EQ(first.child("Type").intAttribute("t", 99), -1);
}

TEST_F(GameDataManagerTest, RecordsKeepTheOrderInWhichCellsWereFirstWritten) {
  GameDataManager* manager = makeManager();
  manager->createBlockElement(0, 0, 1);
  // Cell (0, 1) gets a bomb and then a block. The two are separate records, so neither call
  // updates the other's element.
  manager->createBombElement(0, 1, 9);
  manager->createBlockElement(0, 1, 2);
  manager->createBlockElement(8, 8, 3);
  manager->createBlockElement(0, 0, 5);  // updates in place
  manager->createBombElement(0, 1, 8);   // updates in place
  manager->createBombElement(4, 4, 6);
  // Seven writes leave five records. The second writes to (0, 0) and to the bomb of (0, 1) change
  // 1 to 5 and 9 to 8 at their old places instead of moving them to the end.
  const std::string records =
      blockText(0, 0, 5) + bombText(0, 1, 8) + blockText(0, 1, 2) + blockText(8, 8, 3) + bombText(4, 4, 6);
  const std::string text = manager->DocumentText();
  EXPECT_EQ(text, documentWith(records));

  // The text form reads back to the same text.
  std::optional<XmlDocument> back = XmlDocument::Parse(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text(), text);

  // Removing the bombs of a cell without one changes nothing.
  manager->removeBombNode(0, 0);
  // Cell (0, 0) has a block but no bomb, and (1, 0) has no record at all; both calls must leave
  // the text as it was.
  manager->removeBombNode(1, 0);
  EXPECT_EQ(manager->DocumentText(), text);

  // Only the bomb goes; the block record of the same cell stays.
  manager->removeBombNode(0, 1);
  EXPECT_FALSE(manager->findBomb(0, 1));
  EXPECT_EQ(manager->DocumentText(),
            documentWith(blockText(0, 0, 5) + blockText(0, 1, 2) + blockText(8, 8, 3) + bombText(4, 4, 6)));

  manager->removeAllBombs();
  EXPECT_EQ(manager->DocumentText(), documentWith(blockText(0, 0, 5) + blockText(0, 1, 2) + blockText(8, 8, 3)));
  manager->removeAllBlocks();
  EXPECT_EQ(manager->DocumentText(), documentWith(""));
}

TEST_F(GameDataManagerTest, StoredRecordsAreMatchedByTheirTextsFirstMatchFirst) {
  GameDataManager* manager = makeManager();
  // Cell (3, 3) has two bombs and two blocks, one row is spelled "07", and the block at (4, 4) has
  // no Type child.
  const std::string text = documentWith(
      bombText(3, 3, 5) + "\t<block row=\"07\" col=\"1\">\n\t\t<Type t=\"2\" />\n\t</block>\n" + blockText(3, 3, 1) +
      blockText(3, 3, 4) + bombText(3, 3, 6) + "\t<block row=\"4\" col=\"4\" />\n");
  // Two records of one cell: refused as a stored game, yet the lookups of a document held
  // in memory still go by the texts, first match first.
  EXPECT_FALSE(GameDataManager::ReadStoredDocument(text));
  // Parse checks only the XML, so it takes the duplicates that ReadStoredDocument has just refused
  // and lets the test put them into the manager.
  std::optional<XmlDocument> stored = XmlDocument::Parse(text);
  ASSERT_TRUE(stored);
  manager->game().document() = *stored;

  EXPECT_EQ(manager->findBlock(3, 3).child("Type").attribute("t"), "1");
  EXPECT_EQ(manager->findBomb(3, 3).attribute("number"), "5");
  EXPECT_FALSE(manager->findBlock(7, 1));  // "07" is not the text of 7

  // The first record goes from 1 to 0 and the second keeps its 4.
  manager->createBlockElement(3, 3, 0);  // only the first record of the cell
  // The row text "07" does not match "7", so a new record is added at the end and the old one
  // stays untouched.
  manager->createBlockElement(7, 1, 6);  // a new record
  manager->createBlockElement(4, 4, 2);  // a record that lost its Type gets one
  manager->removeBombNode(3, 3);         // every bomb of the cell
  EXPECT_EQ(manager->DocumentText(),
            documentWith("\t<block row=\"07\" col=\"1\">\n\t\t<Type t=\"2\" />\n\t</block>\n" + blockText(3, 3, 0) +
                         blockText(3, 3, 4) + blockText(4, 4, 2) + blockText(7, 1, 6)));
}

TEST_F(GameDataManagerTest, ASecondManagerDestroysItsOwnObject) {
  GameDataManager* first = makeManager();
  first->createBlockElement(1, 1, 1);
  // The weak pointer turns false once the object is destroyed, so it can be tested after the frame
  // without touching a dead object.
  platform::Weak<platform::Object> secondObject = platform::Object::Create("GameDataManager");
  secondObject->add<GameDataManager>();
  frames(1);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(GameDataManager::instance, first);
  EXPECT_EQ(first->DocumentText(), documentWith(blockText(1, 1, 1)));

  // Destroying the first manager's object must also clear the static instance, or it would be left
  // pointing at a destroyed component.
  platform::Object::Destroy(&first->object());
  frames(1);
  EXPECT_EQ(GameDataManager::instance, nullptr);
}

TEST_F(GameDataManagerTest, CreatedByTypeNameForLayouts) {
  persistence::RegisterComponents();
  auto component = platform::ComponentRegistry::instance().create("GameDataManager");
  ASSERT_NE(component, nullptr);
  EXPECT_STREQ(component->typeName(), "GameDataManager");
  // Ownership moves to the object here, so the test goes on through the static instance rather
  // than the moved-from pointer.
  platform::Object::Create("GameDataManager")->addComponent(std::move(component));
  ASSERT_NE(GameDataManager::instance, nullptr);
  EXPECT_EQ(GameDataManager::instance->DocumentText(), documentWith(""));
}

TEST_F(GameDataManagerTest, StoredTextsThatAreNoSavedGameAreRefusedWhole) {
  struct Case {
    std::string text;
    bool accepted;
  };
  const std::string good = documentWith(blockText(0, 0, 2));
  const Case cases[] = {
      {"", false},
      {"not a document", false},
      {good.substr(0, good.size() / 2), false},           // cut off
      {good + good, false},                               // two documents
      {"<resource>\n" + kHeader + "</resource>\n", false},  // wrong root
      {"<?xml version=\"1.0\"?>\n<game />\n", false},
      {good, true},
      {"<resources />", true},  // header missing: readers use their defaults
      {"<resources><block row=\"1\" col=\"x\"/><currentScore/></resources>", true},
  };
  for (const Case& c : cases) {
    // Emptied for each row, so the count below belongs to one text: a refusal logs exactly one
    // error and an accepted text none.
    errors.clear();
    std::optional<XmlDocument> doc = GameDataManager::ReadStoredDocument(c.text);
    EXPECT_EQ(doc.has_value(), c.accepted) << c.text;
    EXPECT_EQ(errors.size(), c.accepted ? 0u : 1u) << c.text;
    if (doc) {
      EXPECT_EQ(doc->root().name(), "resources");
      // None of the accepted texts declares an encoding, so the value comes from the reading and
      // not from the stored text.
      EXPECT_EQ(doc->declarationAttribute("encoding"), "UTF-16");
      // For the bare resources element there is no currentScore child; the chained call still
      // works and gives the fallback 0.
      EXPECT_EQ(doc->root().child("currentScore").intAttribute("score", 0), 0);
    }
  }

  // A header-less stored game still takes records.
  GameDataManager* manager = makeManager();
  // The header is not put back on writing: the bomb becomes the only child of the root.
  manager->game().document() = *GameDataManager::ReadStoredDocument("<resources />");
  manager->createBombElement(2, 2, 4);
  EXPECT_EQ(manager->DocumentText(), "<resources>\n" + bombText(2, 2, 4) + "</resources>\n");
}

TEST_F(GameDataManagerTest, WritingWithoutADocumentIsLoggedNotFatal) {
  GameDataManager* manager = makeManager();
  // A default-constructed document has no root to append to. The two create calls return empty
  // elements and log one error each, while removing and finding stay silent, which makes the
  // expected count 2.
  manager->game().document() = XmlDocument();
  EXPECT_FALSE(manager->createBlockElement(0, 0, 1));
  EXPECT_FALSE(manager->createBombElement(0, 0, 1));
  manager->removeBombNode(0, 0);
  manager->removeAllBlocks();
  EXPECT_FALSE(manager->findBlock(0, 0));
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
