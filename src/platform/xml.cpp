/*
 * Wraps a pugixml tree behind plain handles: an element holds one raw node pointer, turned back
 * into a pugixml node for each call, and the document owns the tree those pointers lead into. Both
 * parse functions go through ParseWithFlags, which reads the text leniently as a fragment and then
 * applies the stricter checks of structureProblem before handing a document out. Calls on a null
 * element do nothing or give empty results, because pugixml's null nodes behave that way. A
 * moved-from document has no tree at all, so its methods either test doc_ or make a new tree
 * first.
 */
#include "platform/xml.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "platform/number_text.h"

namespace platform {

namespace {

// The handle is what internal_object() returned; a null one gives a null node, which pugixml
// accepts in the calls made here.
pugi::xml_node nodeOf(void* handle) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(handle)); }

// A whole decimal number: optional sign, digits only, inside the int range.
std::optional<int> parseWholeInt(std::string_view s) {
  // The plus is taken off before ParseNumber: "+12" goes on as "12". A second sign is refused
  // here, or "+-5" would go on as "-5" and be read as a negative number.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
  }
  return ParseNumber<int>(s);
}

bool isBlank(const char* s) {
  for (; *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
  return true;
}

// Why a parsed document is still not well-formed, and where.
using Problem = std::pair<std::string, ptrdiff_t>;

// The node after `node` in document order below `top`, or a null node at the end. Walking
// with it needs no recursion, so a deeply nested text cannot exhaust the stack.
pugi::xml_node nextBelow(pugi::xml_node node, pugi::xml_node top) {
  // Goes down first, and otherwise climbs until some node has a next sibling. In
  // <a><b><c/></b><d/></a> with top a, the step from c climbs to b and then crosses to d.
  if (node.first_child()) return node.first_child();
  while (node && node != top && !node.next_sibling()) node = node.parent();
  // Climbing back to top ends the walk, so the siblings of top are not visited.
  if (!node || node == top) return {};
  return node.next_sibling();
}

// The first element at or below `top` that repeats an attribute name.
std::optional<Problem> repeatedAttribute(pugi::xml_node top) {
  for (pugi::xml_node node = top; node; node = nextBelow(node, top)) {
    if (node.type() != pugi::node_element) continue;
    // Most elements have a few attributes: each is compared with the ones before it, which
    // allocates nothing; a long list goes through a set.
    constexpr size_t kFew = 8;
    // The views point at names inside the tree, which must not change during the walk.
    std::string_view few[kFew];
    size_t count = 0;
    std::set<std::string_view> many;
    for (pugi::xml_attribute a : node.attributes()) {
      const std::string_view name = a.name();
      bool repeated;
      if (count < kFew) {
        repeated = std::find(few, few + count, name) != few + count;
        few[count++] = name;
      } else {
        // Reached first at the ninth attribute: the eight names compared so far seed the set. It
        // is not empty after that, so the seeding happens once per element.
        if (many.empty()) many.insert(few, few + kFew);
        repeated = !many.insert(name).second;
      }
      // The offset is that of the element, not of the repeated attribute.
      if (repeated) return Problem{fmt::format("Attribute '{}' repeated", a.name()), node.offset_debug()};
    }
  }
  return std::nullopt;
}

// What pugixml lets through but a well-formed document may not have. Returns the
// reason and the offset of the first offender, or nothing when the document is fine.
std::optional<Problem> structureProblem(const pugi::xml_document& doc) {
  int elements = 0;
  // Set after the first top-level node of whatever kind, so a second declaration is refused as
  // well as one after the root.
  bool seenOther = false;
  std::optional<Problem> problem;
  // Only the first problem is kept, but the loop runs on to count the elements, because a missing
  // root is reported ahead of other problems: plain text "abc" gives "No document element found",
  // not "Text outside the root element".
  for (pugi::xml_node n : doc.children()) {
    switch (n.type()) {
      case pugi::node_element:
        // pugixml's offset for an element is that of its name, after the "<": for "<a/><b/>" the
        // second root is reported at offset 5.
        if (++elements > 1 && !problem) problem = Problem{"More than one root element", n.offset_debug()};
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        if (!isBlank(n.value()) && !problem) problem = Problem{"Text outside the root element", n.offset_debug()};
        break;
      case pugi::node_declaration:
        if (seenOther && !problem) problem = Problem{"Declaration after the start of the document", n.offset_debug()};
        break;
      default:
        break;
    }
    seenOther = true;
  }
  if (elements == 0) return Problem{"No document element found", 0};
  if (problem) return problem;
  // Runs last, when the top level is known to hold exactly one element, so walking from it covers
  // the attributes of the whole document.
  return repeatedAttribute(doc.document_element());
}

pugi::xml_node declarationOf(const pugi::xml_document& doc) {
  for (pugi::xml_node n : doc.children())
    if (n.type() == pugi::node_declaration) return n;
  return {};
}

}  // namespace

// --- XmlElement ------------------------------------------------------------------

std::string XmlElement::name() const { return nodeOf(node_).name(); }

bool XmlElement::hasAttribute(const std::string& name) const {
  return bool(nodeOf(node_).attribute(name.c_str()));
}

// An attribute that is present but empty gives "", not def.
std::string XmlElement::attribute(const std::string& name, const std::string& def) const {
  pugi::xml_attribute a = nodeOf(node_).attribute(name.c_str());
  return a ? std::string(a.value()) : def;
}

int XmlElement::intAttribute(const std::string& name, int def) const {
  pugi::xml_attribute a = nodeOf(node_).attribute(name.c_str());
  if (!a) return def;
  // Text that is refused gives def just as a missing attribute does; a caller who must tell the
  // two apart needs hasAttribute.
  return parseWholeInt(a.value()).value_or(def);
}

void XmlElement::setAttribute(const std::string& name, const std::string& value) {
  pugi::xml_node n = nodeOf(node_);
  if (!n) return;
  pugi::xml_attribute a = n.attribute(name.c_str());
  // An existing attribute is changed in place, which keeps its position.
  if (!a) a = n.append_attribute(name.c_str());
  a.set_value(value.c_str());
}

// The list is a snapshot, so a caller may remove elements while going through it; the handle of a
// removed element must not be used again.
std::vector<XmlElement> XmlElement::children(const std::string& name) const {
  std::vector<XmlElement> out;
  for (pugi::xml_node c : nodeOf(node_).children())
    if (c.type() == pugi::node_element && (name.empty() || name == c.name()))
      out.push_back(XmlElement(c.internal_object()));
  return out;
}

XmlElement XmlElement::child(const std::string& name) const {
  return XmlElement(nodeOf(node_).child(name.c_str()).internal_object());
}

XmlElement XmlElement::firstChild() const {
  pugi::xml_node c = nodeOf(node_).first_child();
  while (c && c.type() != pugi::node_element) c = c.next_sibling();
  return XmlElement(c.internal_object());
}

XmlElement XmlElement::nextSibling() const {
  pugi::xml_node c = nodeOf(node_).next_sibling();
  while (c && c.type() != pugi::node_element) c = c.next_sibling();
  return XmlElement(c.internal_object());
}

// Gives only the first text or CDATA child: for <a>x<b/>y</a> this is "x", while innerText gives
// "xy".
std::string XmlElement::text() const { return nodeOf(node_).text().get(); }

std::string XmlElement::innerText() const {
  std::string out;
  pugi::xml_node top = nodeOf(node_);
  // Starting from top itself steps to its first child; an element without children ends the loop
  // at once.
  for (pugi::xml_node node = nextBelow(top, top); node; node = nextBelow(node, top))
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) out += node.value();
  return out;
}

std::vector<XmlElement> XmlElement::childrenUntilNonElement(bool* allElements) const {
  std::vector<XmlElement> out;
  bool all = true;
  for (pugi::xml_node c : nodeOf(node_).children()) {
    if (c.type() != pugi::node_element) {
      all = false;
      break;
    }
    out.push_back(XmlElement(c.internal_object()));
  }
  // An element with no child nodes at all counts as all elements, with an empty list.
  if (allElements) *allElements = all;
  return out;
}

XmlElement XmlElement::appendChild(const std::string& name) {
  return XmlElement(nodeOf(node_).append_child(name.c_str()).internal_object());
}

bool XmlElement::removeChild(const XmlElement& child) {
  pugi::xml_node n = nodeOf(node_);
  pugi::xml_node c = nodeOf(child.node_);
  // Only a direct child can be removed; a deeper descendant or an element of another document
  // gives false.
  if (!n || !c || c.parent() != n) return false;
  // This frees the child and everything below it, so handles to any of those nodes are dead
  // afterwards.
  return n.remove_child(c);
}

// --- XmlDocument -----------------------------------------------------------------

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// Defined here because the header only declares pugi::xml_document, and unique_ptr needs the full
// type to delete it.
XmlDocument::~XmlDocument() = default;

XmlDocument::XmlDocument(const XmlDocument& other) : doc_(std::make_unique<pugi::xml_document>()) {
  if (other.doc_) doc_->reset(*other.doc_);
}

XmlDocument& XmlDocument::operator=(const XmlDocument& other) {
  // pugixml's reset clears the target before copying, so assigning a document to itself would
  // empty it without this test.
  if (this == &other) return *this;
  if (!doc_) doc_ = std::make_unique<pugi::xml_document>();
  // The old tree is freed here, which ends the handles into it; handles into the source still
  // refer to the source.
  if (other.doc_) doc_->reset(*other.doc_);
  else doc_->reset();
  return *this;
}

// A moved-from document is left empty (and stays usable) rather than null.
XmlDocument::XmlDocument(XmlDocument&& other) noexcept : doc_(std::move(other.doc_)) {}
XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
  // Only the pointer changes hands, so handles into the moved tree stay valid under the new owner.
  if (this != &other) doc_ = std::move(other.doc_);
  return *this;
}

XmlDocument XmlDocument::WithDeclaration(const std::string& version, const std::string& encoding,
                                         const std::string& standalone) {
  XmlDocument d;
  d.setDeclaration(version, encoding, standalone);
  return d;
}

std::optional<XmlDocument> XmlDocument::Parse(const std::string& text, std::string* error) {
  return ParseWithFlags(text, error, 0);
}

std::optional<XmlDocument> XmlDocument::ParseKeepingAllNodes(const std::string& text, std::string* error) {
  return ParseWithFlags(text, error, pugi::parse_comments | pugi::parse_pi);
}

std::optional<XmlDocument> XmlDocument::ParseWithFlags(const std::string& text, std::string* error,
                                                       unsigned extraFlags) {
  XmlDocument d;
  pugi::xml_parse_result result =
      // As a fragment, so that text outside the root stays in the tree and can be refused.
      d.doc_->load_buffer(text.data(), text.size(),
                          pugi::parse_default | pugi::parse_declaration | pugi::parse_fragment | extraFlags);
  std::optional<Problem> problem;
  // The structure is checked only after pugixml accepted the text; error is written only on
  // failure and otherwise keeps its old content.
  if (!result) problem = Problem{std::string(result.description()), result.offset};
  else problem = structureProblem(*d.doc_);
  if (problem) {
    if (error) *error = fmt::format("{} at offset {}", problem->first, problem->second);
    return std::nullopt;
  }
  return d;
}

void XmlDocument::setDeclaration(const std::string& version, const std::string& encoding,
                                 const std::string& standalone) {
  if (!doc_) doc_ = std::make_unique<pugi::xml_document>();
  pugi::xml_node decl = declarationOf(*doc_);
  // Prepended, so the declaration comes first even when the root was added earlier.
  if (!decl) decl = doc_->prepend_child(pugi::node_declaration);
  auto set = [&](const char* name, const std::string& value) {
    // Reusing an attribute that is already there lets a second call change the values without
    // doubling the names.
    pugi::xml_attribute a = decl.attribute(name);
    if (!a) a = decl.append_attribute(name);
    a.set_value(value.c_str());
  };
  set("version", version);
  set("encoding", encoding);
  set("standalone", standalone);
}

XmlElement XmlDocument::root() const {
  if (!doc_) return {};
  return XmlElement(doc_->document_element().internal_object());
}

XmlElement XmlDocument::appendRoot(const std::string& name) {
  if (!doc_) doc_ = std::make_unique<pugi::xml_document>();
  if (doc_->document_element()) return {};
  return XmlElement(doc_->append_child(name.c_str()).internal_object());
}

std::string XmlDocument::text() const {
  if (!doc_) return "";
  // xml_document::save writes a declaration node that the document holds even with
  // format_no_declaration, so print the other top-level nodes one by one; that is the
  // same text save gives for them.
  std::ostringstream out;
  for (pugi::xml_node n : doc_->children())
    if (n.type() != pugi::node_declaration) n.print(out, "\t", pugi::format_default);
  return out.str();
}

std::string XmlDocument::declarationAttribute(const std::string& name) const {
  if (!doc_) return "";
  // Without a declaration this asks a null node, whose null attribute has the value "".
  return declarationOf(*doc_).attribute(name.c_str()).value();
}

}  // namespace platform
