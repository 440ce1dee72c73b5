// The XML document model: text form, parsing, editing, integer attributes, copies.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/xml.h"

using platform::XmlDocument;
using platform::XmlElement;

namespace {

// Checks with EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
// value. On a failed parse the caller gets an empty document, whose null root handle lets the
// following checks fail without a crash.
XmlDocument parsed(const std::string& text) {
  std::string error;
  std::optional<XmlDocument> doc = XmlDocument::Parse(text, &error);
  EXPECT_TRUE(doc.has_value()) << error << "\n" << text;
  return doc ? std::move(*doc) : XmlDocument();
}

TEST(XmlText, IndentedOneElementPerLineWithoutDeclaration) {
  XmlDocument doc = XmlDocument::WithDeclaration("1.0", "UTF-16", "no");
  XmlElement root = doc.appendRoot("resources");
  root.appendChild("currentScore").setAttribute("score", "0");
  XmlElement block = root.appendChild("block");
  block.setAttribute("row", "1");
  block.setAttribute("col", "2");
  block.appendChild("Type").setAttribute("t", "-1");
  root.appendChild("note").appendChild("inner");

  const std::string expected =
      "<resources>\n"
      "\t<currentScore score=\"0\" />\n"
      "\t<block row=\"1\" col=\"2\">\n"
      "\t\t<Type t=\"-1\" />\n"
      "\t</block>\n"
      "\t<note>\n"
      "\t\t<inner />\n"
      "\t</note>\n"
      "</resources>\n";
  EXPECT_EQ(doc.text(), expected);
  // Parsing the indented text has to drop the line breaks and tabs between elements; if they were
  // kept as text nodes, printing would not reproduce the same layout.
  EXPECT_EQ(parsed(expected).text(), expected);
}

TEST(XmlText, AnyLayoutOfTheSameTreeGivesTheSameText) {
  const std::string canonical = parsed("<r><a x=\"1\"/><b>hi</b></r>").text();
  EXPECT_EQ(canonical, "<r>\n\t<a x=\"1\" />\n\t<b>hi</b>\n</r>\n");
  // The layouts differ in quotes, line ends, empty-element form, comments, declaration, byte order
  // mark and doctype, none of which may reach the printed text.
  const char* layouts[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>\r\n<r>\r\n  <a x='1'></a>\r\n  <b>hi</b>\r\n</r>\r\n",
      "<!-- saved --><r><a  x = \"1\" /><!-- c --><b>hi</b></r>",
      "\xEF\xBB\xBF<r><a x=\"1\"/><b>hi</b></r>",  // UTF-8 byte order mark
      "<!DOCTYPE r><r><a x=\"1\"/><b>hi</b></r>\n\n",
  };
  for (const char* text : layouts) EXPECT_EQ(parsed(text).text(), canonical) << text;
  EXPECT_EQ(parsed("<r><b><![CDATA[h<i]]></b></r>").root().child("b").text(), "h<i");
}

TEST(XmlText, EscapesAndKeepsUtf8) {
  XmlDocument doc;
  XmlElement root = doc.appendRoot("r");
  // The value mixes characters that XML has to escape with two three-byte UTF-8 ones. The escaped
  // form itself is not checked, just that reading it back restores the value and that printing it
  // again gives the same bytes.
  root.setAttribute("name", "a<b & \"c\" 方块");
  const std::string text = doc.text();
  XmlDocument back = parsed(text);
  EXPECT_EQ(back.root().attribute("name"), "a<b & \"c\" 方块");
  EXPECT_EQ(back.text(), text);
}

TEST(XmlDeclaration, KeptOnTheDocumentButNotInTheText) {
  XmlDocument made = XmlDocument::WithDeclaration("1.0", "UTF-16", "no");
  made.appendRoot("resources");
  EXPECT_EQ(made.declarationAttribute("version"), "1.0");
  EXPECT_EQ(made.declarationAttribute("encoding"), "UTF-16");
  EXPECT_EQ(made.declarationAttribute("standalone"), "no");
  EXPECT_EQ(made.declarationAttribute("other"), "");
  EXPECT_EQ(made.text(), "<resources />\n");

  // A declared UTF-16 on 8-bit text is read as the UTF-8 it is.
  XmlDocument read = parsed("<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?><r>é</r>");
  EXPECT_EQ(read.declarationAttribute("encoding"), "UTF-16");
  EXPECT_EQ(read.root().text(), "é");

  XmlDocument bare = parsed("<r/>");
  EXPECT_EQ(bare.declarationAttribute("version"), "");
  // The root is already there, so the declaration has to go in front of it. The last check on the
  // root's name guards against the declaration being taken for the root.
  bare.setDeclaration("1.0", "UTF-16", "no");
  bare.setDeclaration("1.1", "UTF-8", "yes");  // replaces, never adds a second one
  EXPECT_EQ(bare.declarationAttribute("version"), "1.1");
  EXPECT_EQ(bare.declarationAttribute("standalone"), "yes");
  EXPECT_EQ(bare.text(), "<r />\n");
  EXPECT_EQ(bare.root().name(), "r");
}

TEST(XmlParse, RejectsWhatIsNotWellFormed) {
  struct Case {
    const char* text;
    const char* reason;  // part of the error
  };
  // The offset counts bytes from the start of the text and points at a name or at the stray
  // content: in the mismatched pair a and b it is 5, the b after the slash. A repeated attribute
  // is reported at its element's name, so the nested case gives 4, not the place of the second x.
  const Case cases[] = {
      {"", "No document element found at offset 0"},
      {"   \n", "No document element found"},
      {"saved game", "No document element found"},
      {"<resources>", "Start-end tags mismatch"},
      {"<a></b>", "Start-end tags mismatch at offset 5"},
      {"<resources><block row=\"1\" col=\"2\"><Type t=\"3\" /></block", "at offset"},
      {"<a x=\"1></a>", "Error parsing element attribute"},
      {"<a x=1/>", "Error parsing element attribute"},
      {"<1a/>", "Could not determine tag type"},
      {"<a/><b/>", "More than one root element at offset 5"},
      {"<a/>trailing", "Text outside the root element at offset 4"},
      {"text<a/>", "Text outside the root element at offset 0"},
      {"<a/><![CDATA[x]]>", "Text outside the root element"},
      {"<a/><?xml version=\"1.0\"?>", "Declaration after the start of the document"},
      {"<a><b x=\"1\" y=\"2\" x=\"3\"/></a>", "Attribute 'x' repeated at offset 4"},
      // Past the first eight attributes, against the first ones and against each other.
      {"<a a1=\"\" a2=\"\" a3=\"\" a4=\"\" a5=\"\" a6=\"\" a7=\"\" a8=\"\" a9=\"\" a2=\"\"/>", "Attribute 'a2' repeated"},
      {"<a a1=\"\" a2=\"\" a3=\"\" a4=\"\" a5=\"\" a6=\"\" a7=\"\" a8=\"\" a9=\"\" b=\"\" b=\"\"/>", "Attribute 'b' repeated"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(XmlDocument::Parse(c.text, &error).has_value()) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
  }
  EXPECT_FALSE(XmlDocument::Parse("<a>").has_value());  // without an error string
  // The explicit length of 8 keeps the zero byte inside the string. Built from the bare literal it
  // would end at the zero, and the text would be refused as an unclosed element instead, which is
  // another case.
  EXPECT_FALSE(XmlDocument::Parse(std::string("<a>\0</a>", 8)).has_value());
}

TEST(XmlParse, DeepNestingNeitherCrashesNorHidesARepeatedAttribute) {
  // Code that recursed once per level, in parsing, in the search for repeated attributes or in
  // freeing the tree, would risk running out of stack at 200,000 levels. The second parse puts the
  // fault in the innermost element, so the search has to reach full depth.
  const int depth = 200000;
  std::string open, close;
  for (int i = 0; i < depth; ++i) open += "<n>";
  for (int i = 0; i < depth; ++i) close += "</n>";
  EXPECT_TRUE(XmlDocument::Parse(open + "<leaf a=\"1\"/>" + close).has_value());
  std::string error;
  EXPECT_FALSE(XmlDocument::Parse(open + "<leaf a=\"1\" a=\"2\"/>" + close, &error).has_value());
  EXPECT_NE(error.find("repeated"), std::string::npos) << error;
}

TEST(XmlElement, AttributesKeepTheOrderOfFirstSetting) {
  XmlDocument doc;
  XmlElement e = doc.appendRoot("e");
  e.setAttribute("row", "1");
  e.setAttribute("col", "2");
  e.setAttribute("row", "7");  // an update stays in place
  e.setAttribute("number", "");
  EXPECT_EQ(doc.text(), "<e row=\"7\" col=\"2\" number=\"\" />\n");
  EXPECT_TRUE(e.hasAttribute("number"));
  EXPECT_FALSE(e.hasAttribute("t"));
  EXPECT_EQ(e.attribute("number", "x"), "");
  EXPECT_EQ(e.attribute("t", "x"), "x");

  // Parsed attributes keep the order of the text.
  EXPECT_EQ(parsed("<e b=\"1\" a=\"2\"/>").text(), "<e b=\"1\" a=\"2\" />\n");
}

TEST(XmlElement, WalkAppendAndRemove) {
  XmlDocument doc = parsed("<r>text<a i=\"1\"/><!-- c --><b i=\"2\"/>more<a i=\"3\"/></r>");
  XmlElement root = doc.root();
  ASSERT_TRUE(root);
  // The text is that of the first text node; the later word "more", between two children, is not
  // joined to it.
  EXPECT_EQ(root.text(), "text");

  auto indexes = [](const std::vector<XmlElement>& list) {
    std::string out;
    for (const XmlElement& e : list) out += e.attribute("i");
    return out;
  };
  EXPECT_EQ(indexes(root.children()), "123");
  EXPECT_EQ(indexes(root.children("a")), "13");
  EXPECT_TRUE(root.children("none").empty());
  EXPECT_EQ(root.child("a").attribute("i"), "1");
  EXPECT_FALSE(root.child("none"));

  // Sibling walk skips text and comments.
  std::string walked;
  for (XmlElement e = root.firstChild(); e; e = e.nextSibling()) walked += e.name();
  EXPECT_EQ(walked, "aba");

  XmlElement c = root.appendChild("c");
  c.setAttribute("i", "4");
  EXPECT_EQ(indexes(root.children()), "1234");
  EXPECT_TRUE(root.removeChild(root.children()[1]));
  EXPECT_EQ(indexes(root.children()), "134");

  // Only direct children can be removed, and a null handle removes nothing.
  XmlElement grandchild = c.appendChild("g");
  EXPECT_FALSE(root.removeChild(grandchild));
  EXPECT_FALSE(root.removeChild(XmlElement()));
  EXPECT_TRUE(c.child("g"));
  XmlDocument other = parsed("<r><a/></r>");
  // The element belongs to another tree, so it is not a child of this root although its name
  // matches one. The next check makes sure it was not taken out of its own document.
  EXPECT_FALSE(root.removeChild(other.root().child("a")));
  EXPECT_TRUE(other.root().child("a"));

  // A second root is refused, so the text stays one document.
  EXPECT_FALSE(doc.appendRoot("again"));
  EXPECT_EQ(doc.root(), root);
}

TEST(XmlElement, NullHandlesAreHarmless) {
  XmlElement none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.name(), "");
  EXPECT_EQ(none.attribute("a", "d"), "d");
  EXPECT_EQ(none.intAttribute("a", 9), 9);
  EXPECT_TRUE(none.children().empty());
  EXPECT_FALSE(none.child("x"));
  // Appending to a null handle gives a null handle again, so a chain of calls that starts at a
  // missing element runs through without effect.
  EXPECT_FALSE(none.appendChild("x"));
  none.setAttribute("a", "1");
  EXPECT_FALSE(XmlDocument().root());
  EXPECT_EQ(XmlDocument().text(), "");
}

TEST(XmlElement, IntAttributeTakesOnlyWholeDecimalNumbers) {
  struct Case {
    const char* text;
    int expected;  // with the default -99
  };
  // The two limits of int are read exactly, and the numbers one beyond them give the default
  // instead of wrapping or being clamped. No valid case has the value -99, so a refusal cannot be
  // mistaken for a number that was read.
  const Case cases[] = {
      {"0", 0},
      {"12", 12},
      {"-1", -1},
      {"+7", 7},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", -99},
      {"-2147483649", -99},
      {"99999999999999999999", -99},
      {"", -99},
      {" 1", -99},
      {"1 ", -99},
      {"1x", -99},
      {"1.5", -99},
      {"0x10", -99},
      {"--1", -99},
      {"+-1", -99},
      {"-+1", -99},
      {"++1", -99},
      {"+", -99},
      {"-", -99},
      {"١٢", -99},  // digits of another script
  };
  XmlDocument doc;
  XmlElement e = doc.appendRoot("e");
  for (const Case& c : cases) {
    e.setAttribute("v", c.text);
    EXPECT_EQ(e.intAttribute("v", -99), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(e.intAttribute("missing", 5), 5);
  EXPECT_EQ(e.intAttribute("missing"), 0);
}

TEST(XmlDocument, CopiesAreDeepAndMovesKeepTheTree) {
  XmlDocument original = XmlDocument::WithDeclaration("1.0", "UTF-16", "no");
  original.appendRoot("r").appendChild("a");
  const std::string before = original.text();

  XmlDocument copy = original;
  copy.root().appendChild("b");
  copy.root().child("a").setAttribute("x", "1");
  EXPECT_EQ(original.text(), before);
  EXPECT_EQ(copy.declarationAttribute("encoding"), "UTF-16");
  // A handle into the copy must not equal one into the original; a shared root would let an edit
  // of one show in the other.
  EXPECT_NE(copy.root(), original.root());

  XmlDocument assigned = parsed("<other/>");
  assigned = copy;
  EXPECT_EQ(assigned.text(), copy.text());
  assigned.root().removeChild(assigned.root().child("b"));
  EXPECT_TRUE(copy.root().child("b"));

  XmlDocument& self = assigned;
  // An assignment that cleared its target before copying would empty the document here. The
  // expected text also shows the earlier steps: x came with the copy, and b was removed from
  // assigned alone.
  assigned = self;
  EXPECT_EQ(assigned.text(), "<r>\n\t<a x=\"1\" />\n</r>\n");

  // Element handles follow a moved document.
  XmlElement a = copy.root().child("a");
  XmlDocument moved = std::move(copy);
  EXPECT_EQ(moved.root().child("a"), a);
  EXPECT_EQ(a.attribute("x"), "1");
}

}  // namespace
