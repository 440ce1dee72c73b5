#pragma once
// A small XML document model over pugixml, for the saved-game document and the promotion
// catalogue: create with a declaration, parse, walk child elements and attributes, add and
// remove elements, and the text form without the declaration.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace platform {

class XmlDocument;

// A handle onto an element of a document; null when it refers to nothing. Handles stay
// valid while their document lives and the element is not removed.
class XmlElement {
 public:
  XmlElement() = default;
  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const XmlElement& o) const { return node_ == o.node_; }

  std::string name() const;
  bool hasAttribute(const std::string& name) const;
  // The attribute's text, or `def` when it is missing.
  std::string attribute(const std::string& name, const std::string& def = "") const;
  // The attribute as a decimal integer; `def` when missing or not a whole number.
  int intAttribute(const std::string& name, int def = 0) const;
  // Sets (or adds, keeping the order of first setting) an attribute.
  void setAttribute(const std::string& name, const std::string& value);

  // Child elements (text and comment nodes are skipped), optionally only those named `name`.
  std::vector<XmlElement> children(const std::string& name = "") const;
  XmlElement child(const std::string& name) const;  // first child element with that name
  XmlElement firstChild() const;                    // first child element of any name
  XmlElement nextSibling() const;                   // next sibling element of any name
  // The text content of the element.
  std::string text() const;
  // The text of every text and CDATA node below the element, joined in document order.
  std::string innerText() const;
  // Child elements in document order up to the first child node that is not an element
  // (text, CDATA, or a comment or processing instruction that ParseKeepingAllNodes kept).
  // `allElements` (optional) tells whether every child node was an element.
  std::vector<XmlElement> childrenUntilNonElement(bool* allElements = nullptr) const;

  XmlElement appendChild(const std::string& name);
  bool removeChild(const XmlElement& child);

 private:
  friend class XmlDocument;
  explicit XmlElement(void* node) : node_(node) {}
  void* node_ = nullptr;  // pugi::xml_node_struct*
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument& other);  // deep copy
  XmlDocument& operator=(const XmlDocument& other);
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  // An empty document with the declaration <?xml version=.. encoding=.. standalone=..?>.
  static XmlDocument WithDeclaration(const std::string& version, const std::string& encoding,
                                     const std::string& standalone);
  // Parses text; nullopt (with the parser's reason and byte offset in `error`) when it is
  // not well-formed. Besides the parser's own checks, a document needs exactly one root
  // element, no text outside it, a declaration only at the start and no repeated
  // attribute. Comments and processing instructions are dropped.
  static std::optional<XmlDocument> Parse(const std::string& text, std::string* error = nullptr);
  // As Parse, but comments and processing instructions stay in the tree as nodes, for
  // readers that must notice them (childrenUntilNonElement).
  static std::optional<XmlDocument> ParseKeepingAllNodes(const std::string& text, std::string* error = nullptr);

  // Sets the declaration, adding it before everything else when there is none.
  void setDeclaration(const std::string& version, const std::string& encoding,
                      const std::string& standalone);

  // The document element (the root), or null.
  XmlElement root() const;
  // Appends the root element (after the declaration); null when there already is one.
  XmlElement appendRoot(const std::string& name);

  // The text form: pugixml's default output, indented with tabs, one element per line,
  // without the declaration (even when the document has one).
  std::string text() const;
  // The declaration's attribute, or "" (for tests).
  std::string declarationAttribute(const std::string& name) const;

 private:
  // Parse with pugixml's flags beyond the default ones (comments, instructions).
  static std::optional<XmlDocument> ParseWithFlags(const std::string& text, std::string* error, unsigned extraFlags);
  std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace platform
