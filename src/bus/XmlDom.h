#pragma once
// A small, tolerant XML parser for the documents the transmodulator cards
// send and the project file keeps. It turns a whole wide text into a tree of
// reference-counted nodes and answers the few lookups the XML reader needs;
// it does not validate and rejects a document only on a few hard errors.
// Every lookup on the empty handle fails quietly, so lookups can be chained.
#include <QString>
#include <memory>
#include <optional>

struct XmlNodeData;

// A handle to a node; copies share the node, the last handle (or the parent's
// link) keeps it alive. A child still held by a handle outlives its tree as
// a detached node.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(std::shared_ptr<XmlNodeData> data) : data_(std::move(data)) {}

    bool IsEmpty() const { return !data_; }
    // The element name; empty for the document node and the empty handle.
    QString Name() const;
    bool IsDeclaration() const;
    XmlNode Parent() const;
    int ChildCount() const;
    int TextCount() const;
    int ClearCount() const;
    int AttributeCount() const;
    std::optional<QString> AttributeName(int index) const;
    // Raw content and markers of the index-th clear (CDATA, DOCTYPE, comment, PRE).
    struct Clear {
        QString content;
        QString opening;
        QString closing;
    };
    std::optional<Clear> ClearAt(int index) const;

    const XmlNodeData* Data() const { return data_.get(); }

private:
    std::shared_ptr<XmlNodeData> data_;
};

// Parse error codes; 1 and 2 still give a tree.
enum XmlError : int {
    XeNone = 0,
    XeMissingEndTag = 1,       // an element was still open at the end, or closed by an outer end tag
    XeNoElement = 2,           // the document holds no element
    XeNoName = 4,              // "<" or "<?" without a name
    XeBadEndTag = 5,           // "</" without a name and ">"
    XeUnmatchedEndTag = 6,     // an end tag that no open element takes
    XeUnclosedClear = 7,       // CDATA, DOCTYPE, comment or PRE without its closing marker
    XeUnexpectedToken = 8,     // a token that cannot stand where it stands
    XeNoText = 9,              // nothing to parse
    XeFirstElementMissing = 11,   // the requested first element was not found
    XeBadEntity = 12,          // an unknown entity or a malformed character reference
    XeTooDeep = 13,            // elements nested deeper than kXmlMaxDepth
};

// Deeper nesting than this is refused, so hostile input cannot exhaust the stack.
inline constexpr int kXmlMaxDepth = 256;

struct XmlParseResult {
    int error = XeNone;
    int line = 0;     // from 1: where the parser stopped or found the error
    int column = 0;
};

// Parses the whole text. A document that begins with its declaration gives
// the declaration node, which holds the root element; without one the root
// element itself. With firstElement, a root of another name gives its child
// of that name instead (or the empty handle and XeFirstElementMissing).
XmlNode ParseXmlDocument(const QString& text, const QString* firstElement = nullptr,
                         XmlParseResult* result = nullptr);

// The first child element named name (compared without regard to case),
// searching from *position (0 when none); on success *position is the index
// after the found child, so repeated calls enumerate all children of a name.
XmlNode FindChild(const XmlNode& node, const QString& name, int* position = nullptr);
// The same, limited to children with an attribute of that name, whose value
// equals attributeValue without regard to case when one is given.
XmlNode FindChildWithAttribute(const XmlNode& node, const QString& name, const QString& attributeName,
                               const QString* attributeValue = nullptr, int* position = nullptr);
XmlNode ChildAt(const XmlNode& node, int index);
std::optional<QString> TextAt(const XmlNode& node, int index);
// The value of the index-th attribute; none when it has no value.
std::optional<QString> AttributeValueAt(const XmlNode& node, int index);
// The value of the first attribute named name from attribute *position on;
// *position then points behind it.
std::optional<QString> AttributeValue(const XmlNode& node, const QString& name, int* position = nullptr);
bool HasAttribute(const XmlNode& node, const QString& name);
// Children, texts, clears and attributes together.
int ItemCount(const XmlNode& node);
inline bool IsEmpty(const XmlNode& node) { return node.IsEmpty(); }
