/*
 * Parses XML text into a tree of shared nodes and looks up children, texts and attributes in it,
 * comparing names without regard to case. The parser makes one pass: Next cuts the text at pos
 * into tokens, StartTag collects attributes, and Content gathers text, comments and children,
 * going back through ParseElement for each child. A fatal error stops the parse and yields no
 * tree, while a tolerated one is recorded and parsing goes on. ParseXmlDocument then picks the
 * node to return. Nodes own their children, but a child does not keep its parent alive.
 */
#include "bus/XmlDom.h"

#include <QStringView>
#include <array>
#include <utility>
#include <vector>

// Nodes have to be created with make_shared: XmlNode::Parent turns the raw parent pointer back
// into a handle with shared_from_this, which needs an existing owner.
struct XmlNodeData : std::enable_shared_from_this<XmlNodeData> {
    enum class Item { Child, Text, Clear, Attribute };
    struct Attribute {
        QString name;
        // Unset for an attribute without "=", set but empty for one written with empty quotes.
        std::optional<QString> value;
    };

    QString name;
    bool declaration = false;
    XmlNodeData* parent = nullptr;   // the parent's link is the reference, not this pointer
    std::vector<std::shared_ptr<XmlNodeData>> children;
    std::vector<QString> texts;
    std::vector<XmlNode::Clear> clears;
    std::vector<Attribute> attributes;
    // The number is the index in the list of that kind: <a>x<b/>y</a> gives text 0, child 0, text
    // 1. Attributes are not entered here.
    std::vector<std::pair<Item, int>> order;   // document order of children, texts and clears

    // Without this reset a surviving child would keep a dangling pointer, which XmlNode::Parent
    // would follow.
    ~XmlNodeData() {
        // Children that a handle still holds live on as detached nodes.
        for (auto& child : children) child->parent = nullptr;
    }
    // ParseXmlDocument uses this total to see whether the document node holds nothing besides a
    // single child.
    int Items() const {
        return static_cast<int>(children.size() + texts.size() + clears.size() + attributes.size());
    }
    // Lists grow while the element is read and keep their exact size once it is closed.
    void Trim() {
        children.shrink_to_fit();
        texts.shrink_to_fit();
        clears.shrink_to_fit();
        attributes.shrink_to_fit();
        order.shrink_to_fit();
    }
};

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

QStringView TrimBlanks(QStringView s) {
    qsizetype from = 0, to = s.size();
    while (from < to && IsBlank(s[from])) ++from;
    while (to > from && IsBlank(s[to - 1])) --to;
    return s.mid(from, to - from);
}

struct ClearKind {
    const char16_t* opening;
    const char16_t* closing;
};
// kDoctype and kComment are positions in this table, so a reordering has to change them too. The
// openings are matched with case: "<PRE>" starts a verbatim block, "<pre>" an ordinary element.
constexpr std::array<ClearKind, 4> kClearKinds = {{
    {u"<![CDATA[", u"]]>"},
    {u"<!DOCTYPE", u">"},
    {u"<!--", u"-->"},
    {u"<PRE>", u"</PRE>"},
}};
constexpr int kDoctype = 1;
constexpr int kComment = 2;

struct Entity {
    const char16_t* name;
    char16_t character;
};
constexpr std::array<Entity, 5> kEntities = {{
    {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''},
}};

// Gives -1 for a character that is no digit in this base. Letters count as 10 to 15 first, so base
// 10 refuses them in the final comparison.
int DigitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= u'0' && u <= u'9') d = u - u'0';
    else if (u >= u'a' && u <= u'f') d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F') d = u - u'A' + 10;
    return d < base ? d : -1;
}

// Replaces the entities and character references of s; false on an unknown
// entity or a malformed reference.
bool DecodeEntities(QStringView s, QString& out) {
    out.clear();
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'&') {
            out.append(s[i]);
            continue;
        }
        qsizetype j = i + 1;
        if (j < s.size() && s[j] == u'#') {
            ++j;
            int base = 10;
            if (j < s.size() && (s[j] == u'x' || s[j] == u'X')) {
                base = 16;
                ++j;
            }
            const qsizetype digitsFrom = j;
            // Builds up digit by digit: "&#65;" gives 6, then 65, and appends "A"; "&#x41;" gives
            // the same character in base 16.
            uint32_t value = 0;
            for (int d; j < s.size() && (d = DigitValue(s[j], base)) >= 0; ++j)
                value = (value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d)) & 0xFFFF;
            // j stands on the first character that is no digit. At least one digit must come
            // before it, and it must be the semicolon itself.
            if (j == digitsFrom || j >= s.size() || s[j] != u';') return false;
            out.append(QChar(static_cast<char16_t>(value)));
            // Leaves i on the semicolon; the loop's own step moves past it.
            i = j;
            continue;
        }
        // The name reaches to the next semicolon, however far away. A bare "&" therefore fails as
        // well: in "a & b; c" the name is " b", which matches no entity.
        const qsizetype semicolon = s.indexOf(u';', j);
        if (semicolon < 0) return false;
        const QStringView name = s.mid(j, semicolon - j);
        bool found = false;
        for (const Entity& e : kEntities) {
            if (name.compare(QStringView(e.name), Qt::CaseInsensitive) == 0) {
                out.append(QChar(e.character));
                found = true;
                break;
            }
        }
        if (!found) return false;
        i = semicolon;
    }
    return true;
}

enum class Tok { End, Clear, Quoted, EmptyClose, EndOpen, DeclOpen, Open, Equals, Close, Text };

struct Token {
    Tok kind = Tok::End;
    qsizetype start = 0;   // where the token begins, after the skipped blanks
    QString text;          // plain or quoted text (quotes removed)
    // Index into kClearKinds, -1 for tokens of other kinds.
    int clearKind = -1;
};

class Parser {
public:
    explicit Parser(const QString& text) : t_(text) {}

    // Reads the element's start tag (not for the document node) and content.
    // depth 0 is the document node, whose content starts at once.
    void ParseElement(XmlNodeData& node, int depth);

    int error = XeNone;
    // Stays -1 without an error; ParseXmlDocument then reports the place where parsing ended.
    qsizetype errorPos = -1;
    // Tells the two sorts of error apart: after a tolerated one error is set but this stays false.
    // Code that called something able to fail has to test this flag before it goes on.
    bool fatal = false;
    qsizetype pos = 0;

private:
    Token Next();
    // Restoring pos is enough to undo the read, as Next changes no other member.
    Token Peek() {
        const qsizetype saved = pos;
        Token tok = Next();
        pos = saved;
        return tok;
    }
    bool StartTag(XmlNodeData& node, bool topLevel);
    void Content(XmlNodeData& node, int depth);
    // The first fatal error stays, but it replaces a tolerated one recorded earlier.
    void Fail(int code, qsizetype at) {
        if (fatal) return;
        error = code;
        errorPos = at;
        fatal = true;
    }
    // Lets StartTag fail in one statement. False is also its normal result for an element without
    // content, so Content looks at fatal afterwards.
    bool Refuse(int code, qsizetype at) {
        Fail(code, at);
        return false;
    }
    // Keeps the earliest error: one missing end tag can lead to reports from several open
    // elements, and the first place is the useful one.
    void Tolerate(int code, qsizetype at) {
        if (error != XeNone) return;
        error = code;
        errorPos = at;
    }
    // A declaration's name or last attribute loses the "?" of its "?>".
    QString DeclarationWord(const Token& tok, bool declaration) {
        QString s = tok.text;
        // In <?xml version=1.0?> the last word is "1.0?" and becomes "1.0". After a quoted value
        // the "?" is a word of its own and becomes empty, which StartTag skips.
        if (declaration && tok.kind == Tok::Text && s.endsWith(u'?') && Peek().kind == Tok::Close) s.chop(1);
        return s;
    }
    void AddText(XmlNodeData& node, const QString& piece, qsizetype at);
    void FlushText(XmlNodeData& node, qsizetype rawFrom, qsizetype rawTo);
    void AddClear(XmlNodeData& node, XmlNode::Clear clear) {
        node.clears.push_back(std::move(clear));
        node.order.emplace_back(XmlNodeData::Item::Clear, static_cast<int>(node.clears.size()) - 1);
    }

    // A reference, so the string given to the constructor has to outlive the parser.
    const QString& t_;
    // Text of the open element collected around comments that stand between text pieces.
    QString joined_;
    // Like joined_, this serves the whole parser and not one element. FlushText empties both, so
    // it has to run before a child is parsed, or the child would take over its parent's text.
    std::vector<XmlNode::Clear> heldComments_;
    // Name from an end tag that was read inside a deeper element but belongs to an outer one.
    // While it is set, each Content call returns to its caller until the owner clears it.
    QString pendingEndTag_;
};

Token Parser::Next() {
    const qsizetype n = t_.size();
    while (pos < n && IsBlank(t_[pos])) ++pos;
    Token tok;
    tok.start = pos;
    if (pos >= n) return tok;

    const QStringView rest = QStringView(t_).mid(pos);
    // These go first, since "<!--" would otherwise be read as a plain "<". pos moves past the
    // opening alone; Content looks for the matching end.
    for (int k = 0; k < static_cast<int>(kClearKinds.size()); ++k) {
        const QStringView opening(kClearKinds[static_cast<size_t>(k)].opening);
        if (rest.startsWith(opening)) {
            tok.kind = Tok::Clear;
            tok.clearKind = k;
            pos += opening.size();
            return tok;
        }
    }
    const QChar c = t_[pos];
    if (c == u'"' || c == u'\'') {
        // The search stops at "<", so an opening quote in running text can't swallow the markup
        // after it.
        for (qsizetype j = pos + 1; j < n && t_[j] != u'<'; ++j) {
            if (t_[j] == c) {
                tok.kind = Tok::Quoted;
                tok.text = t_.mid(pos + 1, j - pos - 1);
                pos = j + 1;
                return tok;
            }
        }
        // No closing quote before markup: the quote starts plain text.
    } else if (rest.startsWith(u"/>")) {
        tok.kind = Tok::EmptyClose;
        pos += 2;
        return tok;
    } else if (rest.startsWith(u"</")) {
        tok.kind = Tok::EndOpen;
        pos += 2;
        return tok;
    } else if (rest.startsWith(u"<?")) {
        tok.kind = Tok::DeclOpen;
        pos += 2;
        return tok;
    } else if (c == u'<' || c == u'=' || c == u'>') {
        tok.kind = c == u'<' ? Tok::Open : c == u'=' ? Tok::Equals : Tok::Close;
        pos += 1;
        return tok;
    }
    // The first character is taken without a test, so a lone "/" or an unclosed quote still moves
    // pos forward. Later quotes don't end the word, and neither does a "/" unless ">" follows: x/y
    // stays whole.
    qsizetype j = pos + 1;
    while (j < n) {
        const QChar d = t_[j];
        if (IsBlank(d) || d == u'<' || d == u'>' || d == u'=' || (d == u'/' && j + 1 < n && t_[j + 1] == u'>'))
            break;
        ++j;
    }
    tok.kind = Tok::Text;
    tok.text = t_.mid(pos, j - pos);
    pos = j;
    return tok;
}

void Parser::ParseElement(XmlNodeData& node, int depth) {
    if (depth > 0) {
        // False means that the element ended with its start tag or that a fatal error occurred; in
        // both cases there is no content to read.
        if (!StartTag(node, depth == 1)) {
            node.Trim();
            return;
        }
    }
    Content(node, depth);
    node.Trim();
}

// Attributes up to ">" (then true: content follows) or to the element's end.
bool Parser::StartTag(XmlNodeData& node, bool topLevel) {
    // afterName says that a name was just read and "=" may follow; expectValue says that "=" was
    // read and a value must follow. expectValue is set only after a name was stored, so
    // attributes.back() below always exists.
    bool afterName = false;
    bool expectValue = false;
    for (;;) {
        const Token tok = Next();
        switch (tok.kind) {
        case Tok::Text: {
            QString word = DeclarationWord(tok, node.declaration);
            if (expectValue) {
                QString value;
                if (!DecodeEntities(word, value)) return Refuse(XeBadEntity, tok.start);
                node.attributes.back().value = std::move(value);
                expectValue = false;
                afterName = false;
            } else if (!word.isEmpty()) {
                node.attributes.push_back({std::move(word), std::nullopt});
                afterName = true;
            }
            break;
        }
        case Tok::Quoted: {
            if (!expectValue) return Refuse(XeUnexpectedToken, tok.start);
            QString value;
            if (!DecodeEntities(tok.text, value)) return Refuse(XeBadEntity, tok.start);
            node.attributes.back().value = std::move(value);
            expectValue = false;
            break;
        }
        case Tok::Equals:
            if (!afterName) return Refuse(XeUnexpectedToken, tok.start);
            afterName = false;
            expectValue = true;
            break;
        // The true result for the leading declaration makes Content read the rest of the document
        // as its children: in <?xml?><a/> the element a hangs below the xml node.
        case Tok::Close:
            if (expectValue) return Refuse(XeUnexpectedToken, tok.start);
            // Only the declaration that opens the document holds the rest of it.
            return !(node.declaration && !topLevel);
        case Tok::EmptyClose:
            if (expectValue) return Refuse(XeUnexpectedToken, tok.start);
            return false;
        // Text that ends within a start tag is tolerated: the element stays in the tree with the
        // attributes read so far.
        case Tok::End:
            if (!node.declaration) Tolerate(XeMissingEndTag, tok.start);
            return false;
        default:
            return Refuse(XeUnexpectedToken, tok.start);
        }
    }
}

void Parser::AddText(XmlNodeData& node, const QString& piece, qsizetype at) {
    if (piece.isEmpty()) return;
    // Decoding comes after the blanks were trimmed and the pieces joined, so a blank written as
    // "&#32;" survives at either end. An entity can't introduce markup either, as the tokens were
    // cut from the raw text.
    QString decoded;
    if (!DecodeEntities(piece, decoded)) return Fail(XeBadEntity, at);
    node.texts.push_back(std::move(decoded));
    node.order.emplace_back(XmlNodeData::Item::Text, static_cast<int>(node.texts.size()) - 1);
}

// Ends the text that ran up to a structural token. Comments held since the
// last text piece are dropped when text follows them, else kept as clears.
void Parser::FlushText(XmlNodeData& node, qsizetype rawFrom, qsizetype rawTo) {
    // Blanks and line breaks inside the piece are kept; just its ends are trimmed.
    const QString piece = TrimBlanks(QStringView(t_).mid(rawFrom, rawTo - rawFrom)).toString();
    // In <a>x<!--c-->y</a> the piece "y" follows a held comment: the result is the single text
    // "xy" and the comment is dropped. In <a>x<!--c--></a> nothing follows, so the text "x" is
    // stored and then the comment as a clear.
    if (!heldComments_.empty() && !piece.isEmpty()) {
        AddText(node, joined_ + piece, rawFrom);
    } else {
        AddText(node, heldComments_.empty() ? piece : joined_, rawFrom);
        for (auto& c : heldComments_) AddClear(node, std::move(c));
    }
    heldComments_.clear();
    joined_.clear();
}

void Parser::Content(XmlNodeData& node, int depth) {
    // Start of the raw text not yet stored. Word tokens are ignored in this loop, as they merely
    // lead to the next structural token; FlushText then takes the source between the two places,
    // with its inner blanks.
    qsizetype textFrom = pos;
    for (;;) {
        const Token tok = Next();
        switch (tok.kind) {
        case Tok::Open: case Tok::DeclOpen: {
            // Has to come before the child is added, so that order lists the text ahead of it.
            FlushText(node, textFrom, tok.start);
            if (fatal) return;
            const bool declaration = tok.kind == Tok::DeclOpen;
            const Token name = Next();
            if (name.kind != Tok::Text) return Fail(XeNoName, name.start);
            // Each level adds a nested ParseElement and Content call, so this also bounds the use
            // of the stack.
            if (depth + 1 > kXmlMaxDepth) return Fail(XeTooDeep, tok.start);
            auto child = std::make_shared<XmlNodeData>();
            child->name = DeclarationWord(name, declaration);
            child->declaration = declaration;
            child->parent = &node;
            node.children.push_back(child);
            node.order.emplace_back(XmlNodeData::Item::Child, static_cast<int>(node.children.size()) - 1);
            ParseElement(*child, depth + 1);
            if (fatal) return;
            if (!pendingEndTag_.isEmpty()) {
                // An outer end tag closed the child; it may be this element's own.
                if (depth > 0 && SameName(pendingEndTag_, node.name)) pendingEndTag_.clear();
                return;
            }
            textFrom = pos;
            break;
        }
        case Tok::EndOpen: {
            FlushText(node, textFrom, tok.start);
            if (fatal) return;
            const Token name = Next();
            if (name.kind != Tok::Text) return Fail(XeBadEndTag, name.start);
            const Token close = Next();
            if (close.kind != Tok::Close) return Fail(XeBadEndTag, close.start);
            // The normal end of an element. The document node at depth 0 has no name and can't be
            // closed by a tag.
            if (depth > 0 && SameName(name.text, node.name)) return;
            // Looks for an open outer element with this name, leaving out the document node, the
            // one without a parent. In <a><b></a> the tag is read inside b and matches a: b
            // returns with the name pending, and a's Content clears it and returns too, so both
            // are closed with one tolerated error.
            for (const XmlNodeData* up = node.parent; up && up->parent; up = up->parent) {
                if (SameName(name.text, up->name)) {
                    Tolerate(XeMissingEndTag, tok.start);
                    pendingEndTag_ = name.text;
                    return;
                }
            }
            return Fail(XeUnmatchedEndTag, tok.start);
        }
        case Tok::Clear: {
            const ClearKind& kind = kClearKinds[static_cast<size_t>(tok.clearKind)];
            QString closing = QString::fromUtf16(kind.closing);
            // A "<" before the first ">" means that declarations are nested in the DOCTYPE. In
            // <!DOCTYPE a [<!ENTITY b "c">]> the first ">" ends the entity, so the search goes for
            // "]>" instead.
            if (tok.clearKind == kDoctype) {
                const qsizetype gt = t_.indexOf(u'>', pos);
                const qsizetype lt = t_.indexOf(u'<', pos);
                if (lt >= 0 && (gt < 0 || lt < gt)) closing = QStringLiteral("]>");
            }
            const qsizetype end = t_.indexOf(closing, pos);
            if (end < 0) return Fail(XeUnclosedClear, tok.start);
            // The content is kept raw: neither trimmed nor decoded.
            XmlNode::Clear clear{t_.mid(pos, end - pos), QString::fromUtf16(kind.opening), closing};
            const qsizetype before = tok.start;
            pos = end + closing.size();
            // A comment doesn't end the text around it, so it is held back when text came before
            // it; with no text yet it is stored at once. The other kinds do end the text, which is
            // stored ahead of them.
            if (tok.clearKind == kComment) {
                const QString piece = TrimBlanks(QStringView(t_).mid(textFrom, before - textFrom)).toString();
                if (!piece.isEmpty()) {
                    // Comments held before this piece stood between two texts.
                    joined_ += piece;
                    heldComments_.clear();
                    heldComments_.push_back(std::move(clear));
                } else if (!heldComments_.empty()) {
                    heldComments_.push_back(std::move(clear));
                } else {
                    AddClear(node, std::move(clear));
                }
            } else {
                FlushText(node, textFrom, before);
                if (fatal) return;
                AddClear(node, std::move(clear));
            }
            textFrom = pos;
            break;
        }
        // A declaration has no end tag, so the end of the text closes it without an error.
        case Tok::End:
            FlushText(node, textFrom, tok.start);
            if (!fatal && !node.declaration && depth > 0) Tolerate(XeMissingEndTag, tok.start);
            return;
        default:
            break;   // anything else in content is part of the text
        }
    }
}

void LineAndColumn(const QString& text, qsizetype at, XmlParseResult& r) {
    r.line = 1;
    r.column = 1;
    for (qsizetype i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == u'\n') {
            ++r.line;
            r.column = 1;
        } else {
            ++r.column;
        }
    }
}

// The pointer leads into the node's own list, so it is valid no longer than the node. Null for an
// empty handle or an index out of range.
const XmlNodeData::Attribute* AttributeOf(const XmlNode& node, int index) {
    const XmlNodeData* d = node.Data();
    if (!d || index < 0 || index >= static_cast<int>(d->attributes.size())) return nullptr;
    return &d->attributes[static_cast<size_t>(index)];
}

}  // namespace

// --- XmlNode ---------------------------------------------------------------------

QString XmlNode::Name() const { return data_ ? data_->name : QString(); }
bool XmlNode::IsDeclaration() const { return data_ && data_->declaration; }
// Empty for a top node, and also for a node whose parent has been destroyed, even if it had one
// when parsed.
XmlNode XmlNode::Parent() const {
    return data_ && data_->parent ? XmlNode(data_->parent->shared_from_this()) : XmlNode();
}
int XmlNode::ChildCount() const { return data_ ? static_cast<int>(data_->children.size()) : 0; }
int XmlNode::TextCount() const { return data_ ? static_cast<int>(data_->texts.size()) : 0; }
int XmlNode::ClearCount() const { return data_ ? static_cast<int>(data_->clears.size()) : 0; }
int XmlNode::AttributeCount() const { return data_ ? static_cast<int>(data_->attributes.size()) : 0; }

std::optional<QString> XmlNode::AttributeName(int index) const {
    const auto* a = AttributeOf(*this, index);
    return a ? std::optional<QString>(a->name) : std::nullopt;
}

std::optional<XmlNode::Clear> XmlNode::ClearAt(int index) const {
    if (!data_ || index < 0 || index >= ClearCount()) return std::nullopt;
    return data_->clears[static_cast<size_t>(index)];
}

// --- Parsing and lookups -------------------------------------------------------------

XmlNode ParseXmlDocument(const QString& text, const QString* firstElement, XmlParseResult* result) {
    XmlParseResult r;
    // Reported apart from XeNoElement, which stands for text that holds no element.
    if (text.isEmpty()) {
        r.error = XeNoText;
        LineAndColumn(text, 0, r);
        if (result) *result = r;
        return XmlNode();
    }
    auto document = std::make_shared<XmlNodeData>();
    Parser parser(text);
    parser.ParseElement(*document, 0);
    r.error = parser.error;
    LineAndColumn(text, parser.errorPos >= 0 ? parser.errorPos : parser.pos, r);

    XmlNode root;
    // After a fatal error the root stays empty. After a tolerated one the caller gets the tree
    // together with an error code, so a set error alone doesn't mean that there is no result.
    if (!parser.fatal) {
        if (document->children.empty()) r.error = XeNoElement;
        // A single child is returned in place of the document node, which is destroyed on return,
        // so such a root has no parent. With more than one item at the top the nameless document
        // node itself is returned.
        root = document->children.size() == 1 && document->Items() == 1 ? XmlNode(document->children.front())
                                                                          : XmlNode(document);
        // With a leading declaration the root is the xml node, whose name differs from the wanted
        // one, so the element is looked for among its children. The search goes one level deep.
        if (firstElement && !root.IsEmpty() && !SameName(root.Name(), *firstElement)) {
            root = FindChild(root, *firstElement);
            if (root.IsEmpty()) r.error = XeFirstElementMissing;
        }
    }
    if (result) *result = r;
    return root;
}

XmlNode FindChildWithAttribute(const XmlNode& node, const QString& name, const QString& attributeName,
                               const QString* attributeValue, int* position) {
    const XmlNodeData* d = node.Data();
    if (!d) return XmlNode();
    const int count = static_cast<int>(d->children.size());
    // position is the index to start from and is set to one past a match, so repeated calls walk
    // through the matches. For children a, b, a a search for a sets it to 1, then to 3; the third
    // call finds nothing and leaves it at 3.
    for (int i = position ? std::max(*position, 0) : 0; i < count; ++i) {
        const auto& child = d->children[static_cast<size_t>(i)];
        if (!SameName(child->name, name)) continue;
        // A null name, as passed by FindChild, sets no condition on attributes. An empty but
        // non-null name is still looked for.
        bool match = attributeName.isNull();
        for (const auto& a : child->attributes) {
            if (match) break;
            // Values are compared without regard to case too. An attribute without a value can't
            // match when one is asked for.
            match = SameName(a.name, attributeName) &&
                    (!attributeValue || (a.value && SameName(*a.value, *attributeValue)));
        }
        if (!match) continue;
        if (position) *position = i + 1;
        return XmlNode(child);
    }
    return XmlNode();
}

XmlNode FindChild(const XmlNode& node, const QString& name, int* position) {
    return FindChildWithAttribute(node, name, QString(), nullptr, position);
}

XmlNode ChildAt(const XmlNode& node, int index) {
    const XmlNodeData* d = node.Data();
    if (!d || index < 0 || index >= static_cast<int>(d->children.size())) return XmlNode();
    return XmlNode(d->children[static_cast<size_t>(index)]);
}

// The index counts texts alone; children and clears between them don't matter.
std::optional<QString> TextAt(const XmlNode& node, int index) {
    const XmlNodeData* d = node.Data();
    if (!d || index < 0 || index >= static_cast<int>(d->texts.size())) return std::nullopt;
    return d->texts[static_cast<size_t>(index)];
}

// No value can mean a bad index or an attribute written without one.
std::optional<QString> AttributeValueAt(const XmlNode& node, int index) {
    const auto* a = AttributeOf(node, index);
    return a ? a->value : std::nullopt;
}

std::optional<QString> AttributeValue(const XmlNode& node, const QString& name, int* position) {
    for (int i = position ? std::max(*position, 0) : 0; i < node.AttributeCount(); ++i) {
        const auto* a = AttributeOf(node, i);
        if (!SameName(a->name, name)) continue;
        // Moves on even when the attribute found has no value, so a caller can tell that case from
        // no match by the changed position.
        if (position) *position = i + 1;
        return a->value;
    }
    return std::nullopt;
}

// Also true for an attribute without a value, for which AttributeValue returns nothing.
bool HasAttribute(const XmlNode& node, const QString& name) {
    for (int i = 0; i < node.AttributeCount(); ++i)
        if (SameName(AttributeOf(node, i)->name, name)) return true;
    return false;
}

// Adds up children, texts, clears and attributes; an empty handle counts 0.
int ItemCount(const XmlNode& node) { return node.Data() ? node.Data()->Items() : 0; }
