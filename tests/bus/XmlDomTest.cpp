// The tolerant XML parser: tree shape, error codes, entities, clears,
// lookups and the lifetime of handles.
#include <gtest/gtest.h>

#include <QStringList>

#include "bus/XmlDom.h"

namespace {

// These tests feed short XML strings to ParseXmlDocument and check the node handles, texts and
// error codes that come back. Most go through Parse, which drops the error position; the position
// test calls the parser directly. The results are then read with lookup helpers that take a handle
// and an index or a name, and answer with an empty handle or an empty optional when nothing fits.
// Several cases pin down leniency, where an error code arrives together with a usable tree.
const QString kProlog = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n");

// Hands back the root and, when asked, the error code. Passing first makes the parser look for
// that element instead of returning the topmost node.
XmlNode Parse(const QString& text, int* error = nullptr, const QString* first = nullptr) {
    XmlParseResult r;
    XmlNode root = ParseXmlDocument(text, first, &r);
    if (error) *error = r.error;
    return root;
}

QString FirstText(const XmlNode& n) { return TextAt(n, 0).value_or(QStringLiteral("<none>")); }

TEST(XmlDomTest, DeclarationHoldsTheRootElement) {
    int error = -1;
    const XmlNode root = Parse(kProlog + "<read>\n<input num=\"1\">\n</input>\n</read>\n", &error);
    EXPECT_EQ(error, XeNone);
    ASSERT_FALSE(root.IsEmpty());
    EXPECT_TRUE(root.IsDeclaration());
    EXPECT_EQ(root.Name(), "xml");
    // The "?" of "?>" belongs to no attribute.
    ASSERT_EQ(root.AttributeCount(), 3);
    EXPECT_EQ(*root.AttributeName(2), "standalone");
    EXPECT_EQ(*AttributeValueAt(root, 2), "yes");
    const XmlNode read = ChildAt(root, 0);
    EXPECT_EQ(read.Name(), "read");
    const QString one = QStringLiteral("1");
    // Names are given in upper case on purpose: element and attribute lookups ignore case.
    const XmlNode input = FindChildWithAttribute(read, "INPUT", "NUM", &one);
    ASSERT_FALSE(input.IsEmpty());
    // The line break between the input tags is white space only, so it must not appear as a text.
    EXPECT_EQ(input.ChildCount(), 0);
    EXPECT_EQ(input.TextCount(), 0);
}

TEST(XmlDomTest, RootWithoutDeclarationIsTheElementItself) {
    int error = -1;
    const XmlNode root = Parse("<read><input num='2'/></read>", &error);
    EXPECT_EQ(error, XeNone);
    EXPECT_EQ(root.Name(), "read");
    EXPECT_FALSE(root.IsDeclaration());
    // FindChild searches only below the node it is given, so the root does not find itself.
    EXPECT_TRUE(FindChild(root, "read").IsEmpty());
    // A comment beside the root makes the document node the root.
    const XmlNode doc = Parse("<!-- c --><read/>", &error);
    EXPECT_EQ(error, XeNone);
    EXPECT_TRUE(doc.Name().isEmpty());
    EXPECT_EQ(FindChild(doc, "read").Name(), "read");
    EXPECT_EQ(doc.ClearCount(), 1);
}

TEST(XmlDomTest, FirstElementIsLookedUpBelowAnotherRoot) {
    const QString write = QStringLiteral("write"), read = QStringLiteral("read");
    int error = -1;
    // With a first element named, the result is that element and not the declaration above it.
    EXPECT_EQ(Parse(kProlog + "<write><a/></write>", &error, &write).Name(), "write");
    EXPECT_EQ(error, XeNone);
    // The root itself may be the element sought. Case is ignored in the match, yet the node keeps
    // the spelling of the source.
    EXPECT_EQ(Parse("<READ/>", &error, &read).Name(), "READ");
    EXPECT_TRUE(Parse(kProlog + "<write/>", &error, &read).IsEmpty());
    EXPECT_EQ(error, XeFirstElementMissing);
}

// One malformed input with its expected code. The tree flag tells whether a non-empty root still
// comes back: a missing end tag or a document without elements keeps the tree, the other errors in
// the table yield an empty handle.
struct ErrorCase {
    const char* text;
    int error;
    bool tree;
};

TEST(XmlDomTest, ErrorCodes) {
    const ErrorCase cases[] = {
        {"<a><b>x</a>", XeMissingEndTag, true},
        {"<a><b>", XeMissingEndTag, true},
        {"<a", XeMissingEndTag, true},
        {"   just text  ", XeNoElement, true},
        {"<a>< </a>", XeNoName, false},
        {"<a><?=x></a>", XeNoName, false},
        {"<a></>", XeBadEndTag, false},
        {"<a></a", XeBadEndTag, false},
        {"<a></b>", XeUnmatchedEndTag, false},
        {"</a>", XeUnmatchedEndTag, false},
        {"<a><!-- open</a>", XeUnclosedClear, false},
        {"<a><![CDATA[ x </a>", XeUnclosedClear, false},
        {"<a \"x\">", XeUnexpectedToken, false},
        {"<a b=>", XeUnexpectedToken, false},
        {"<a = b>", XeUnexpectedToken, false},
        {"<a <b>", XeUnexpectedToken, false},
        {"", XeNoText, false},
        {"<a>&nbsp;</a>", XeBadEntity, false},
        {"<a>A & B</a>", XeBadEntity, false},
        {"<a>&#;</a>", XeBadEntity, false},
        {"<a>&#x41</a>", XeBadEntity, false},
        {"<a b='&bogus;'/>", XeBadEntity, false},
    };
    for (const ErrorCase& c : cases) {
        int error = -1;
        const XmlNode root = Parse(QString::fromUtf8(c.text), &error);
        // The input is streamed into the message because all rows share this line; EXPECT lets the
        // remaining rows run after a failure.
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(!root.IsEmpty(), c.tree) << c.text;
    }
}

TEST(XmlDomTest, InnerElementLeftOpenIsClosedByTheOuterEndTag) {
    int error = -1;
    const XmlNode a = Parse("<a><b><c>t</a>", &error);
    EXPECT_EQ(error, XeMissingEndTag);
    const XmlNode b = FindChild(a, "b");
    // The end tag of a closes b and c as well, and the text already read stays with c, the
    // innermost element.
    EXPECT_EQ(FirstText(FindChild(b, "c")), "t");
    // Parsing goes on behind the element the end tag closed.
    const XmlNode doc = Parse("<r><a><b></a><c/></r>", &error);
    EXPECT_EQ(error, XeMissingEndTag);
    // Only b was left open inside a, so c becomes the second child of r and not a child of a or b.
    EXPECT_EQ(doc.ChildCount(), 2);
    EXPECT_EQ(ChildAt(doc, 1).Name(), "c");
}

TEST(XmlDomTest, ErrorPositionCountsLinesAndColumns) {
    XmlParseResult r;
    ParseXmlDocument("<a>\n  <b>\n </c>", nullptr, &r);
    EXPECT_EQ(r.error, XeUnmatchedEndTag);
    // Both numbers count from 1: the "<" of the unmatched end tag is the second character of the
    // third line.
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.column, 2);
}

TEST(XmlDomTest, EntitiesAndCharacterReferences) {
    const XmlNode a = Parse("<a v=\"&QUOT;x&Amp;\">&lt;&#x41;&#65;&#X42;&apos;&gt; &#x10041;</a>");
    // A numeric reference above 16 bits keeps its low 16 bits: 0x10041 becomes 0x0041, the final
    // "A". Entity names and the x of hexadecimal references are accepted in either case.
    EXPECT_EQ(FirstText(a), QString("<AAB'> A"));
    EXPECT_EQ(*AttributeValueAt(a, 0), "\"x&");
}

TEST(XmlDomTest, TextsAreTrimmedAndJoinedAcrossComments) {
    const XmlNode a = Parse("<a>\n  one <!-- skip --> two\r\n<b/>  three\t<!--kept--><c/></a>");
    ASSERT_EQ(a.TextCount(), 2);
    // Each piece is trimmed before joining, so the blanks around the dropped comment vanish too:
    // "one" and "two" give "onetwo". The element b ends this text and starts a new one.
    EXPECT_EQ(*TextAt(a, 0), "onetwo");
    EXPECT_EQ(*TextAt(a, 1), "three");
    // Only a comment with text on both sides is dropped. The second one stands between a text and
    // an element, so it stays as a clear.
    ASSERT_EQ(a.ClearCount(), 1);
    EXPECT_EQ(a.ClearAt(0)->content, "kept");
    EXPECT_EQ(a.ClearAt(0)->opening, "<!--");
    // Two comments between the same two pieces both go.
    EXPECT_EQ(FirstText(Parse("<a>x<!--1--><!--2-->y</a>")), "xy");
    // One joined text is the only item left; neither comment is counted.
    EXPECT_EQ(ItemCount(Parse("<a>x<!--1--><!--2-->y</a>")), 1);
}

TEST(XmlDomTest, ClearsKeepTheirRawContent) {
    const XmlNode a = Parse(
        "<a><![CDATA[ &nbsp; <x> ]]><!DOCTYPE note [<!ELEMENT note (b)>]><!DOCTYPE plain><PRE> &x </PRE></a>");
    ASSERT_EQ(a.ClearCount(), 4);
    // Clears are taken raw: no trimming, no tags and no entity decoding. As ordinary text, &nbsp;
    // would end in XeBadEntity.
    EXPECT_EQ(a.ClearAt(0)->content, " &nbsp; <x> ");
    // A document type with a bracketed part runs to "]>", so the ">" of the inner ELEMENT does not
    // end it. The opening bracket stays in the content, the closing one belongs to the closing
    // mark.
    EXPECT_EQ(a.ClearAt(1)->content, " note [<!ELEMENT note (b)>");
    EXPECT_EQ(a.ClearAt(1)->closing, "]>");
    EXPECT_EQ(a.ClearAt(2)->content, " plain");
    EXPECT_EQ(a.ClearAt(3)->content, " &x ");
    EXPECT_EQ(a.ChildCount(), 0);
}

TEST(XmlDomTest, AttributeForms) {
    const XmlNode a = Parse("<a one='1' two=2 flag three=\"x y\"/>");
    ASSERT_EQ(a.AttributeCount(), 4);
    EXPECT_EQ(*AttributeValueAt(a, 0), "1");
    EXPECT_EQ(*AttributeValueAt(a, 1), "2");
    EXPECT_EQ(*a.AttributeName(2), "flag");
    // An attribute without "=" exists but has no value, which differs from an empty string;
    // HasAttribute still finds it.
    EXPECT_FALSE(AttributeValueAt(a, 2).has_value());
    EXPECT_EQ(*AttributeValueAt(a, 3), "x y");
    EXPECT_TRUE(HasAttribute(a, "FLAG"));
    EXPECT_EQ(AttributeValue(a, "TWO").value_or(""), "2");
    // Attributes count as items, so an element without texts or children has four here.
    EXPECT_EQ(ItemCount(a), 4);
    // A quote without its partner before markup is plain text.
    EXPECT_EQ(FirstText(Parse("<a>it's 'x</a>")), "it's 'x");
}

TEST(XmlDomTest, FindChildEnumeratesInOrderWithoutRegardToCase) {
    const XmlNode r = Parse("<r><Serv num='1'/><x/><SERV num='2'/><serv num='3' a/></r>");
    int position = 0;
    QStringList nums;
    // The position carries the search from one call to the next. Without it each call would find
    // the first match again and the loop would never end.
    for (XmlNode s; !(s = FindChild(r, "serv", &position)).IsEmpty();) nums << AttributeValue(s, "num").value_or("");
    EXPECT_EQ(nums, QStringList({"1", "2", "3"}));
    // The position counts children of any name, not matches: the x element is included, so it ends
    // at 4 after three hits.
    EXPECT_EQ(position, 4);
    const QString two = QStringLiteral("2");
    EXPECT_EQ(*AttributeValue(FindChildWithAttribute(r, "serv", "num", &two), "num"), "2");
    // Without a value to compare, the mere presence of the attribute is enough, even one that has
    // no value itself.
    EXPECT_EQ(*AttributeValue(FindChildWithAttribute(r, "serv", "a"), "num"), "3");
    EXPECT_TRUE(ChildAt(r, 4).IsEmpty());
    EXPECT_TRUE(ChildAt(r, -1).IsEmpty());
}

TEST(XmlDomTest, LookupsOnTheEmptyHandleFail) {
    const XmlNode none;
    // An empty handle is valid input for the lookups, so calls can be chained without testing each
    // step.
    EXPECT_TRUE(FindChild(FindChild(none, "a"), "b").IsEmpty());
    EXPECT_FALSE(TextAt(none, 0).has_value());
    EXPECT_FALSE(AttributeValueAt(none, 0).has_value());
    EXPECT_EQ(ItemCount(none), 0);
    EXPECT_TRUE(none.Parent().IsEmpty());
}

TEST(XmlDomTest, DeclarationInsideAnElementIsClosedByItsEnd) {
    int error = -1;
    const XmlNode a = Parse("<a><?pi x=1?><b>t</b></a>", &error);
    EXPECT_EQ(error, XeNone);
    // Within an element the declaration ends at "?>", so b becomes its sibling. At the top of a
    // document the declaration holds the root element instead.
    ASSERT_EQ(a.ChildCount(), 2);
    EXPECT_TRUE(ChildAt(a, 0).IsDeclaration());
    // The unquoted value stops before "?>", giving "1" and not "1?".
    EXPECT_EQ(*AttributeValueAt(ChildAt(a, 0), 0), "1");
    EXPECT_EQ(FirstText(ChildAt(a, 1)), "t");
}

TEST(XmlDomTest, NestingDepthIsLimited) {
    const auto nested = [](int depth) {
        QString s;
        for (int i = 0; i < depth; ++i) s += "<e>";
        for (int i = 0; i < depth; ++i) s += "</e>";
        return s;
    };
    int error = -1;
    // The limit is inclusive: exactly kXmlMaxDepth levels parse, one more gives an error and no
    // tree.
    EXPECT_FALSE(Parse(nested(kXmlMaxDepth), &error).IsEmpty());
    EXPECT_EQ(error, XeNone);
    EXPECT_TRUE(Parse(nested(kXmlMaxDepth + 1), &error).IsEmpty());
    EXPECT_EQ(error, XeTooDeep);
    // With no end tags at all the code is still XeTooDeep and not XeMissingEndTag, so the depth
    // check has to strike before the end of the text is reached.
    EXPECT_TRUE(Parse(QString("<e>").repeated(100000), &error).IsEmpty());
    EXPECT_EQ(error, XeTooDeep);
}

TEST(XmlDomTest, HeldChildOutlivesItsTree) {
    XmlNode child;
    {
        const XmlNode root = Parse("<r><c>kept</c></r>");
        child = FindChild(root, "c");
        // The parent can be reached only while the tree is alive, so this is checked before root
        // leaves its scope.
        EXPECT_EQ(child.Parent().Name(), "r");
    }
    EXPECT_EQ(FirstText(child), "kept");
    // A held child keeps its own content but not its parent; Parent then gives an empty handle.
    EXPECT_TRUE(child.Parent().IsEmpty());
}

}  // namespace
